#include "engine/render/GlShaders.h"

namespace lapline {

// Lighting is per vertex: the engine's look is flat-coloured low-poly surfaces, where a
// directional light gives the same result per vertex as per pixel, and software rasterisers
// (Mesa's llvmpipe here) spend their time in the fragment shader, which stays as small as the
// variant allows: TEXTURED samples the material's texture, TWO_SIDED lights back faces as faces
// of their own.
const char* const GlShaders::kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uTexST;
uniform vec4 uColor;
uniform int uFlags;        // 1: lit, 2: times the vertex colours
uniform vec3 uLightDir;    // towards the light
uniform vec3 uLightColor;  // colour times intensity
uniform vec3 uAmbient;
out vec4 vColor;
#ifdef TWO_SIDED
out vec4 vBackColor;
#endif
#ifdef TEXTURED
out vec2 vUV;
#endif
void main() {
    gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
    vec4 c = ((uFlags & 2) != 0) ? uColor * aColor : uColor;
    vec3 front = vec3(1.0), back = vec3(1.0);
    if ((uFlags & 1) != 0) {
        float d = dot(normalize(uNormalMatrix * aNormal), uLightDir);
        front = uAmbient + uLightColor * max(d, 0.0);
        back = uAmbient + uLightColor * max(-d, 0.0);
    }
    vColor = vec4(c.rgb * front, c.a);
#ifdef TWO_SIDED
    vBackColor = vec4(c.rgb * back, c.a);
#endif
#ifdef TEXTURED
    vUV = aUV * uTexST.xy + uTexST.zw;
#endif
}
)";

const char* const GlShaders::kMeshFragment = R"(
in vec4 vColor;
#ifdef TWO_SIDED
in vec4 vBackColor;
#endif
#ifdef TEXTURED
in vec2 vUV;
uniform sampler2D uTex;
#endif
out vec4 fragColor;
void main() {
#ifdef TWO_SIDED
    vec4 c = gl_FrontFacing ? vColor : vBackColor;
#else
    vec4 c = vColor;
#endif
#ifdef TEXTURED
    c *= texture(uTex, vUV);
#endif
    fragColor = c;
}
)";

// The sky: the part of the picture looking above the horizon, at the far plane, drawn after
// opaque geometry so the depth test keeps it to the pixels nothing covers. Its colour goes with
// the elevation of the view direction, from the horizon colour up to the zenith colour.
const char* const GlShaders::kSkyVertex = R"(
layout(location = 0) in vec2 aNdc;
layout(location = 1) in vec3 aDirection;
out vec3 vDirection;
void main() {
    vDirection = aDirection;
    gl_Position = vec4(aNdc, 1.0, 1.0);
}
)";

const char* const GlShaders::kSkyFragment = R"(
in vec3 vDirection;
uniform vec4 uTop;
uniform vec4 uBottom;
uniform float uFullAt;  // sine of the elevation where the zenith colour is reached
out vec4 fragColor;
void main() {
    float s = normalize(vDirection).y;
    fragColor = mix(uBottom, uTop, clamp(s / uFullAt, 0.0, 1.0));
}
)";

}  // namespace lapline
