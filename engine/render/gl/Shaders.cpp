/*
 * Holds the GLSL ES 3.00 sources as raw strings, in vertex and fragment pairs that are compiled
 * and linked together. A vertex stage's outputs must match its fragment stage's inputs in name and
 * type, or the link fails. Uniforms are found by name from C++, so renaming one here without its
 * lookup yields location -1 and the value is silently dropped. Attribute locations are fixed in
 * the text and have to agree with the vertex array set-up, such as the one in
 * StaticBatcher::Upload. Each literal starts with its version directive because GLSL ES accepts
 * nothing before it, not even a blank line.
 */
#include "engine/render/gl/Shaders.h"

namespace engine::gl::shaders {

// An attribute holds at most four floats, so the model matrix arrives as four columns and the
// normal matrix as three. The normal is normalised after its matrix, since scaling changes its
// length and uShadowNormalOffset would otherwise move the shadow lookup by a varying distance.
// That offset touches vShadow alone; the drawn position stays where it is.
const char* const kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aEmission;
layout(location = 5) in vec4 aModel0;
layout(location = 6) in vec4 aModel1;
layout(location = 7) in vec4 aModel2;
layout(location = 8) in vec4 aModel3;
layout(location = 9) in vec3 aNormalMatrix0;
layout(location = 10) in vec3 aNormalMatrix1;
layout(location = 11) in vec3 aNormalMatrix2;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadow;
out vec4 vColor;
out vec3 vEmission;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    mat3 normalMatrix = mat3(aNormalMatrix0, aNormalMatrix1, aNormalMatrix2);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 normal = normalize(normalMatrix * aNormal);
    vWorld = world.xyz;
    vNormal = normal;
    vUv = aUv;
    vColor = aColor;
    vEmission = aEmission;
    // Looking the shadow up a little off the surface keeps it from shadowing itself.
    vShadow = uShadowMatrix * vec4(world.xyz + normal * uShadowNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// Its kMaxLights repeats the constant in Shaders.h, and the two must change together. Points
// outside the shadow map count as lit; inside, nine lookups are averaged, so 3 lit of 9 at
// strength 0.75 leaves half the sun. A light fades as (1 - d²w)²: with w 0.01 it gives 0.5625 at
// distance 5 and nothing from 10 on. A spot with edge cosine 0.5 reaches full strength at 0.65.
// KeepHue turns (2, 1, 0.5) into (1, 0.5, 0.25), and runs before the fog so that the fog blends
// with a colour already in range.
const char* const kLitFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
const int kMaxLights = 8;
uniform sampler2D uTexture;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uLightCount;
uniform vec4 uLightPosition[kMaxLights];
uniform vec4 uLightColor[kMaxLights];
uniform vec4 uLightSpot[kMaxLights];
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadow;
in vec4 vColor;
in vec3 vEmission;
out vec4 fragColor;

float SunVisibility() {
    if (uShadowStrength <= 0.0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z));
    return mix(1.0, lit / 9.0, uShadowStrength);
}

// A colour lit past white is scaled back as a whole instead of clipped channel by channel:
// clipping turns every brightly lit surface white (a bus roof under the street lamps),
// scaling keeps the colour of the paint and of the light on it. Colours within range stay.
vec3 KeepHue(vec3 color) {
    float peak = max(color.r, max(color.g, color.b));
    return peak > 1.0 ? color / peak : color;
}

void main() {
    vec4 albedo = vColor * texture(uTexture, vUv);
    vec3 n = normalize(vNormal);
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    float sun = max(dot(n, uSunDirection), 0.0);
    if (sun > 0.0) light += uSunColor * (sun * SunVisibility());
    for (int i = 0; i < kMaxLights; ++i) {
        if (i >= uLightCount) break;
        vec3 toLight = uLightPosition[i].xyz - vWorld;
        float d2 = max(dot(toLight, toLight), 1e-6);
        float fade = clamp(1.0 - d2 * uLightPosition[i].w, 0.0, 1.0);
        fade *= fade;
        vec3 l = toLight * inversesqrt(d2);
        if (uLightColor[i].w > 0.5) {
            float cosine = dot(-l, uLightSpot[i].xyz);
            fade *= smoothstep(uLightSpot[i].w, mix(uLightSpot[i].w, 1.0, 0.3), cosine);
        }
        light += uLightColor[i].rgb * (max(dot(n, l), 0.0) * fade);
    }
    vec3 color = KeepHue(albedo.rgb * light + vEmission);
    if (uFog.z > 0.5) {
        float f = clamp((distance(vWorld, uCameraPosition) - uFog.x) * uFog.y, 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(color, albedo.a);
}
)";

// Position and matrix columns sit at the same locations as in kLitVertex, so a vertex array laid
// out for the lit shader also works here. Moving a location in one means moving it in the other.
const char* const kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 5) in vec4 aModel0;
layout(location = 6) in vec4 aModel1;
layout(location = 7) in vec4 aModel2;
layout(location = 8) in vec4 aModel3;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

// Depth is written by the rasteriser without any shader output, but an OpenGL ES program still
// needs a fragment stage to link.
const char* const kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Needs no vertex buffer: gl_VertexID 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3), a
// triangle that covers the whole viewport. Each corner is carried back to the near and far planes,
// and the difference is the view ray, which does not depend on where the camera stands. The ray is
// left at its full length so that it interpolates linearly; the fragment stage normalises it.
const char* const kSkyVertex = R"(#version 300 es
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 farPoint = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vec4 nearPoint = uInverseViewProjection * vec4(p, -1.0, 1.0);
    vDirection = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Below the horizon the ground colour is reached at d.y = -1/6, while above it the power 0.6 makes
// the zenith colour come in quickly. The sun is a tight lobe (power 800) inside a wide faint one
// (power 16). For stars the direction is cut into cells and hashed, and a cell is bright when its
// hash exceeds 0.994: a hash of 0.997 gives 0.7 of uStars. They fade in between heights 0.02 and
// 0.2, so none sit on the horizon.
const char* const kSkyFragment = R"(#version 300 es
precision highp float;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uStars;
in vec3 vDirection;
out vec4 fragColor;

float Hash(vec3 p) {
    p = fract(p * vec3(0.1031, 0.1030, 0.0973));
    p += dot(p, p.yxz + 33.33);
    return fract((p.x + p.y) * p.z);
}

void main() {
    vec3 d = normalize(vDirection);
    vec3 color = d.y >= 0.0 ? mix(uHorizon, uZenith, pow(d.y, 0.6))
                            : mix(uHorizon, uGround, clamp(-d.y * 6.0, 0.0, 1.0));
    float toSun = max(dot(d, uSunDirection), 0.0);
    color += uSunColor * (pow(toSun, 800.0) * 2.0 + pow(toSun, 16.0) * 0.12);
    if (uStars > 0.0 && d.y > 0.02) {
        vec3 cell = floor(d * 300.0);
        float h = Hash(cell);
        if (h > 0.994) color += vec3(uStars * (0.4 + 0.6 * (h - 0.994) / 0.006) * smoothstep(0.02, 0.2, d.y));
    }
    fragColor = vec4(color, 1.0);
}
)";

// There is no model matrix, so positions must already be in world space. Colour is at location 1
// here but at 3 in the lit shader, so the two cannot share a vertex array.
const char* const kUnlitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Texture alpha multiplies the vertex alpha, so either can fade a fragment out. Fog is not applied
// here.
const char* const kUnlitFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

// uToClip holds a scale in xy and an offset in zw: with (0.0025, 0.005, -1, -1) the point (400,
// 200) lands at clip (0, 0). aFill and aShape pass through flat, taking one vertex's value for the
// whole triangle, so all corners of a quad must carry the same ones. The fragment stage decodes
// them by rounding: a fill w of 6 means origin 2 (6 & 3) and clockwise (6 >= 4).
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aFill;
layout(location = 5) in vec4 aShape;
uniform vec4 uToClip;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
flat out vec4 vFill;
flat out vec4 vShape;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    vFill = aFill;
    vShape = aShape;
    gl_Position = vec4(aPosition * uToClip.xy + uToClip.zw, 0.0, 1.0);
}
)";

// vFill: x the kind (0 image, 1 text, 2 bold text), y the fill (0 none, 1 horizontal,
// 2 vertical, 3 radial), z the amount, w the origin plus 4 when clockwise.
// vShape: x, y the rectangle's size and z its corner radius, in canvas units (radius 0: square).
const char* const kUiFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uSprite;
uniform sampler2D uFontRegular;
uniform sampler2D uFontBold;
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
flat in vec4 vFill;
flat in vec4 vShape;
out vec4 fragColor;

// Coverage of the rounded rectangle at the fragment: 1 inside, 0 outside, smooth across the edge.
float Rounded() {
    float r = min(vShape.z, 0.5 * min(vShape.x, vShape.y));
    if (r <= 0.0) return 1.0;
    vec2 p = (vLocal - 0.5) * vShape.xy;
    vec2 q = abs(p) - (0.5 * vShape.xy - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float w = max(fwidth(d), 1e-4);
    return 1.0 - smoothstep(-w, w, d);
}

bool Filled(vec2 p) {
    int method = int(vFill.y + 0.5);
    float amount = vFill.z;
    int origin = int(vFill.w + 0.5) & 3;
    bool clockwise = int(vFill.w + 0.5) >= 4;
    if (method == 0) return true;
    if (amount <= 0.0) return false;
    if (method == 1) return origin == 0 ? p.x <= amount : p.x >= 1.0 - amount;
    if (method == 2) return origin == 0 ? p.y <= amount : p.y >= 1.0 - amount;
    vec2 v = p - 0.5;
    float angle = degrees(atan(v.y, v.x));
    float start = origin == 0 ? -90.0 : origin == 1 ? 0.0 : origin == 2 ? 90.0 : 180.0;
    float turn = mod(clockwise ? start - angle : angle - start, 360.0);
    return turn <= amount * 360.0;
}

void main() {
    int kind = int(vFill.x + 0.5);
    if (kind == 0) {
        if (!Filled(vLocal)) discard;
        fragColor = vColor * texture(uSprite, vUv);
        fragColor.a *= Rounded();
        return;
    }
    float d = kind == 1 ? texture(uFontRegular, vUv).r : texture(uFontBold, vUv).r;
    float w = max(fwidth(d) * 0.7, 0.01);
    fragColor = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, d));
}
)";

}  // namespace engine::gl::shaders
