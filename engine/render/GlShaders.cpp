#include "engine/render/GlShaders.h"

namespace lapline {

// Lighting is per vertex: the engine's look is flat-coloured low-poly surfaces, where a
// directional light gives the same result per vertex as per pixel, and software rasterisers
// (Mesa's llvmpipe here) spend their time in the fragment shader, which stays a multiply.
const char* const GlShaders::kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uTexST;
uniform vec4 uColor;
uniform int uFlags;
uniform vec3 uLightDir;    // towards the light
uniform vec3 uLightColor;  // colour times intensity
uniform vec3 uAmbient;
out vec2 vUV;
out vec4 vColor;
out vec3 vLitFront;
out vec3 vLitBack;
void main() {
    gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
    vUV = aUV * uTexST.xy + uTexST.zw;
    vColor = ((uFlags & 2) != 0) ? uColor * aColor : uColor;
    if ((uFlags & 1) != 0) {
        vec3 n = normalize(uNormalMatrix * aNormal);
        float d = dot(n, uLightDir);
        vLitFront = uAmbient + uLightColor * max(d, 0.0);
        vLitBack = uAmbient + uLightColor * max(-d, 0.0);
    } else {
        vLitFront = vec3(1.0);
        vLitBack = vec3(1.0);
    }
}
)";

const char* const GlShaders::kMeshFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
in vec3 vLitFront;
in vec3 vLitBack;
uniform int uFlags;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if ((uFlags & 4) != 0) c *= texture(uTex, vUV);
    // The back of a two-sided surface is lit as its own face.
    c.rgb *= gl_FrontFacing ? vLitFront : vLitBack;
    fragColor = c;
}
)";

// The sky: the part of the picture looking above the horizon, at the far plane, drawn after
// opaque geometry so the depth test keeps it to the pixels nothing covers. Its colour goes with
// the elevation of the view direction, from the horizon colour up to the zenith colour.
const char* const GlShaders::kSkyVertex = R"(#version 330 core
layout(location = 0) in vec2 aNdc;
layout(location = 1) in vec3 aDirection;
out vec3 vDirection;
void main() {
    vDirection = aDirection;
    gl_Position = vec4(aNdc, 1.0, 1.0);
}
)";

const char* const GlShaders::kSkyFragment = R"(#version 330 core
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
