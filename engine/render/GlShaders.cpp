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

// Screen-space UI: positions in pixels, a straight-alpha vertex colour times the texture. The SDF
// variant reads a glyph's distance field from the texture's alpha (0.5 on the edge, more inside),
// antialiased over one pixel whatever the size it is drawn at, with an optional outline growing
// outwards from the edge and a shadow: the same field sampled at an offset, drawn beneath.
const char* const GlShaders::kUIVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const GlShaders::kUIFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
#ifdef SDF
uniform vec4 uOutlineColor;
uniform float uOutlineWidth;
uniform vec4 uShadowColor;
uniform vec2 uShadowOffset;
uniform float uShadowSoftness;
uniform int uShadow;
#endif
out vec4 fragColor;
void main() {
#ifdef SDF
    float d = texture(uTex, vUV).a;
    float w = max(fwidth(d) * 0.5, 1e-4);
    float face = smoothstep(0.5 - w, 0.5 + w, d);
    float outerEdge = 0.5 - uOutlineWidth;
    float outer = uOutlineWidth > 0.0 ? smoothstep(outerEdge - w, outerEdge + w, d) : face;
    vec3 rgb = mix(uOutlineColor.rgb, vColor.rgb, uOutlineWidth > 0.0 ? face : 1.0);
    float a = outer * mix(uOutlineColor.a, 1.0, uOutlineWidth > 0.0 ? face : 1.0);
    vec4 top = vec4(rgb, a * vColor.a);
    if (uShadow != 0) {
        float sd = texture(uTex, vUV - uShadowOffset).a;
        float sw = w + uShadowSoftness;
        float sa = smoothstep(outerEdge - sw, outerEdge + sw, sd) * uShadowColor.a * vColor.a;
        float outA = top.a + sa * (1.0 - top.a);
        vec3 outRgb = outA > 0.0 ? (top.rgb * top.a + uShadowColor.rgb * sa * (1.0 - top.a)) / outA : top.rgb;
        top = vec4(outRgb, outA);
    }
    fragColor = top;
#else
    fragColor = vColor * texture(uTex, vUV);
#endif
}
)";

}  // namespace lapline
