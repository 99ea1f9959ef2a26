/*
 * Holds the GPU programs as GLSL text, in stages for surfaces, depth and sky. MESH_VS and
 * PARTICLE_VS write the same four varyings (world position, normal, uv, colour), so either links
 * with MESH_FS, and a change to one of those names or types has to be made in all three. Material
 * and sky colours arrive as display values, are raised to the power 2.2 for the lighting sums and
 * brought back at the end; light, ambient and fog colours are used as they arrive. The strings
 * begin with #version right at the opening parenthesis because GLSL ES 3.00 wants it first, so
 * defines have to be inserted after that line.
 */
#include "engine/render/BuiltinShaders.h"

namespace eng::BuiltinShaders {

// Attribute locations shared by every mesh program: 0 position, 1 normal, 2 uv, 3 colour,
// 4..7 the instance's model matrix, 8 the instance's tint, 9 whether the tint takes the place of the
// material's colour (1) or multiplies it (0).
const char* const MESH_VS = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;
layout(location = 8) in vec4 a_tint;
layout(location = 9) in float a_colorMode;
uniform mat4 u_viewProj;
uniform vec4 u_mainTexST;
uniform vec4 u_color;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 wp = model * vec4(a_position, 1.0);
    mat3 m = mat3(model);
    // Cofactor matrix: the inverse transpose up to a positive scale, exact under non-uniform scale.
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float det = dot(m[0], cross(m[1], m[2]));
    v_normal = cof * a_normal * sign(det);
    v_worldPos = wp.xyz;
    v_uv = a_uv * u_mainTexST.xy + u_mainTexST.zw;
    v_color = a_color * a_tint * mix(u_color, vec4(1.0), a_colorMode);
    gl_Position = u_viewProj * wp;
}
)";

// 0 the corner of a unit square, 2 its uv; per instance 4 centre and size, 5 rotation, 8 colour.
const char* const PARTICLE_VS = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 4) in vec4 a_center;
layout(location = 5) in float a_rotation;
layout(location = 8) in vec4 a_tint;
uniform mat4 u_viewProj;
uniform vec4 u_mainTexST;
uniform vec4 u_color;
uniform vec3 u_cameraRight;
uniform vec3 u_cameraUp;
uniform vec3 u_cameraForward;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    float c = cos(a_rotation), s = sin(a_rotation);
    vec3 ax = u_cameraRight * c + u_cameraUp * s;
    vec3 ay = u_cameraUp * c - u_cameraRight * s;
    vec3 wp = a_center.xyz + (ax * a_position.x + ay * a_position.y) * a_center.w;
    v_worldPos = wp;
    v_normal = -u_cameraForward;
    v_uv = a_uv * u_mainTexST.xy + u_mainTexST.zw;
    v_color = a_tint * u_color;
    gl_Position = u_viewProj * vec4(wp, 1.0);
}
)";

// Texture and tint multiply as display values, then turn linear; fog is mixed in before the way
// back. Shadow takes the first cascade whose far depth reaches the pixel, so those depths have to
// ascend, and clamps its taps to the tile less 1.5 texels, or filtering would read a neighbouring
// tile. The slope bias follows the tangent of the light's angle, capped at 4: ndl 0.5 gives about
// 1.73, ndl 0.1 would give 9.95 and gets 4. With fade start 40 and shadow distance 50, depth 45
// halves the effect, so strength 0.8 darkens the direct light by at most 0.4.
const char* const MESH_FS = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_mainTex;
uniform float u_smoothness;
uniform vec3 u_cameraPos;
uniform vec3 u_cameraForward;
uniform vec3 u_lightDir;      // towards the light
uniform vec3 u_lightColor;    // linear, times intensity
uniform vec3 u_ambientSky;
uniform vec3 u_ambientEquator;
uniform vec3 u_ambientGround;
uniform vec3 u_fogColor;
uniform vec4 u_fogParams;     // mode (0 off, 1 linear, 2 exp, 3 exp2), start, end, density
uniform int u_cascadeCount;   // 0: no shadows
uniform mat4 u_shadowMatrix[4];
uniform vec4 u_cascadeRect[4];  // atlas tile: min uv, max uv
uniform vec4 u_cascadeFar;      // view depth where each cascade ends
uniform vec4 u_cascadeBias[4];  // x depth bias, y normal offset (world units), z slope depth bias
uniform vec4 u_shadowParams;    // strength, filter radius in texels, fade start, shadow distance
uniform vec2 u_shadowTexel;
uniform float u_receiveShadows;
uniform sampler2DShadow u_shadowMap;
out vec4 o_color;

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 ToDisplay(vec3 c) { return pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2)); }

#ifdef SURFACE_PATTERN
// A pattern drawn from the UVs read as metres on the surface's plane (v up the wall on its sides).
uniform vec4 u_surface;     // x kind (1 brick, 2 plaster, 3 stone), y block edge in metres (0: none)
uniform vec3 u_jointColor;  // mortar, or the cracks between stones

float Hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}
float ValueNoise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash12(i), Hash12(i + vec2(1.0, 0.0)), f.x), mix(Hash12(i + vec2(0.0, 1.0)), Hash12(i + vec2(1.0, 1.0)), f.x), f.y);
}
// How much of a pixel a groove of half width w covers at distance d from its middle (aa: metres a pixel).
float Groove(float d, float w, float aa) { return 1.0 - smoothstep(w - aa, w + aa, d); }

struct SurfaceSample {
    vec3 albedo;    // times the material colour
    float joint;    // 0..1, how much of the joint colour shows
    vec2 tilt;      // the bevel's slope along u and v, -1..1
    float cavity;   // ambient occlusion of grooves and edges, 0..1
};

// Rows of units `size` long, each row shifted by `shift` of a unit: the unit, and where in it p lies.
vec2 Course(vec2 p, vec2 size, float shift, out vec2 cell) {
    vec2 q = vec2(p.x / size.x + shift, p.y / size.y);
    cell = floor(q);
    return (q - cell) * size;
}

SurfaceSample SampleSurface(vec2 uv, float aa) {
    SurfaceSample s;
    s.albedo = vec3(1.0);
    s.joint = 0.0;
    s.tilt = vec2(0.0);
    s.cavity = 1.0;
    // The pattern fades into its mean colour where a pixel spans too much of it to draw it cleanly.
    float detail = 1.0 - smoothstep(0.06, 0.14, aa);
    int kind = int(u_surface.x + 0.5);
    if (kind == 1) {
        const vec2 BRICK = vec2(0.75, 0.375);
        float row = floor(uv.y / BRICK.y);
        vec2 cell;
        vec2 l = Course(uv, BRICK, mod(row, 2.0) * 0.5, cell);
        vec2 toEdge = min(l, BRICK - l);
        float joint = Groove(min(toEdge.x, toEdge.y), 0.03, aa);
        float tone = 0.86 + 0.2 * Hash12(cell * vec2(1.0, 7.13) + 3.1);
        float grain = 0.93 + 0.07 * ValueNoise(uv * 9.0);
        s.albedo = mix(vec3(0.97), vec3(tone * grain, tone * grain * 0.97 + 0.03, tone * grain * 0.95 + 0.05), detail);
        s.joint = joint * detail;
        s.cavity = 1.0 - 0.25 * joint * detail;
    } else if (kind == 2) {
        float grain = 0.6 * ValueNoise(uv * 2.2) + 0.4 * ValueNoise(uv * 13.0);
        s.albedo = vec3(0.95 + 0.07 * mix(0.5, grain, detail));
    } else if (kind == 3) {
        const vec2 STONE = vec2(0.9, 0.5);
        float row = floor(uv.y / STONE.y);
        vec2 cell;
        vec2 l = Course(uv, STONE, Hash12(vec2(row, 5.7)), cell);
        vec2 toEdge = min(l, STONE - l);
        float joint = Groove(min(toEdge.x, toEdge.y), 0.035, aa);
        float tone = 0.8 + 0.28 * Hash12(cell * vec2(1.0, 3.7) + 11.0);
        float grain = 0.88 + 0.12 * ValueNoise(uv * 6.0 + cell * 1.7);
        s.albedo = vec3(mix(0.95, tone * grain, detail));
        s.joint = joint * detail;
        s.cavity = 1.0 - 0.3 * joint * detail;
    }
    float blockEdge = u_surface.y;
    // A bevel narrower than a few pixels would alias into moire (walls seen edge on): it fades first.
    float bevelDetail = 1.0 - smoothstep(0.08, 0.16, aa);
    if (blockEdge > 0.0 && bevelDetail > 0.0) {
        // Every block's edges are bevelled: the slope tilts the normal, the rim lies in shade.
        const float BEVEL = 0.16;
        vec2 e = mod(uv, blockEdge);
        vec2 lo = e, hi = vec2(blockEdge) - e;
        vec2 inLo = 1.0 - smoothstep(vec2(0.0), vec2(BEVEL), lo);
        vec2 inHi = 1.0 - smoothstep(vec2(0.0), vec2(BEVEL), hi);
        s.tilt = (inHi - inLo) * bevelDetail;
        float rim = min(min(lo.x, hi.x), min(lo.y, hi.y));
        s.cavity *= mix(1.0, mix(0.62, 1.0, smoothstep(0.0, BEVEL * 1.4, rim)), bevelDetail);
    }
    return s;
}
#endif

float Shadow(vec3 n, float ndl, float viewDepth) {
    if (u_cascadeCount == 0 || u_receiveShadows < 0.5 || viewDepth > u_shadowParams.w) return 1.0;
    int ci = -1;
    for (int i = 0; i < 4; ++i) {
        if (i < u_cascadeCount && viewDepth <= u_cascadeFar[i]) { ci = i; break; }
    }
    if (ci < 0) return 1.0;
    vec3 p = v_worldPos + n * u_cascadeBias[ci].y;
    vec4 sc = u_shadowMatrix[ci] * vec4(p, 1.0);
    vec3 c = sc.xyz / sc.w;
    if (c.z >= 1.0) return 1.0;
    vec4 tile = u_cascadeRect[ci];
    vec2 lo = tile.xy + u_shadowTexel * 1.5;
    vec2 hi = tile.zw - u_shadowTexel * 1.5;
    float tanTheta = clamp(sqrt(max(1.0 - ndl * ndl, 0.0)) / max(ndl, 0.001), 0.0, 4.0);
    float depth = c.z - u_cascadeBias[ci].x - u_cascadeBias[ci].z * tanTheta;
    float r = u_shadowParams.y;
    float sum = 0.0;
    if (r <= 0.0) {
        sum = texture(u_shadowMap, vec3(clamp(c.xy, lo, hi), depth));
    } else {
        // 4x4 bilinear taps: a wide, smooth penumbra for the cost of 16 lookups.
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                vec2 o = (vec2(float(x), float(y)) - 1.5) * u_shadowTexel * r;
                sum += texture(u_shadowMap, vec3(clamp(c.xy + o, lo, hi), depth));
            }
        }
        sum *= 1.0 / 16.0;
    }
    float fade = clamp((u_shadowParams.w - viewDepth) / max(u_shadowParams.w - u_shadowParams.z, 0.001), 0.0, 1.0);
    return mix(1.0, sum, u_shadowParams.x * fade);
}

void main() {
    vec4 tex = texture(u_mainTex, v_uv);
    vec3 albedo = v_color.rgb * tex.rgb;
#ifdef SURFACE_PATTERN
    vec2 uvWidth = fwidth(v_uv);
    SurfaceSample surface = SampleSurface(v_uv, max(uvWidth.x, uvWidth.y));
    albedo = mix(albedo * surface.albedo, u_jointColor, surface.joint);
#endif
    vec4 base = vec4(ToLinear(albedo), v_color.a * tex.a);
    vec3 color;
#ifdef LIT
    vec3 n = normalize(v_normal);
#ifdef SURFACE_PATTERN
    // The surface's axes in the world from the screen derivatives of position and UV (no tangents
    // in the mesh), to tilt the normal along the bevels.
    {
        vec3 dp1 = dFdx(v_worldPos), dp2 = dFdy(v_worldPos);
        vec2 duv1 = dFdx(v_uv), duv2 = dFdy(v_uv);
        vec3 dp2perp = cross(dp2, n), dp1perp = cross(n, dp1);
        vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
        vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
        float scale = inversesqrt(max(max(dot(t, t), dot(b, b)), 1e-20));
        n = normalize(n + (t * surface.tilt.x + b * surface.tilt.y) * (scale * 0.7));
    }
    // Ambient occlusion: the grooves and block edges, and the foot of a wall where it meets the ground.
    float ao = surface.cavity * mix(0.62, 1.0, smoothstep(0.0, 2.4, v_worldPos.y));
#else
    float ao = 1.0;
#endif
    vec3 v = normalize(u_cameraPos - v_worldPos);
    float viewDepth = dot(v_worldPos - u_cameraPos, u_cameraForward);
    float ndl = max(dot(n, u_lightDir), 0.0);
    float shadow = ndl > 0.0 ? Shadow(n, ndl, viewDepth) : 1.0;
    vec3 hemi = n.y >= 0.0 ? mix(u_ambientEquator, u_ambientSky, n.y) : mix(u_ambientEquator, u_ambientGround, -n.y);
    vec3 h = normalize(u_lightDir + v);
    float power = exp2(10.0 * u_smoothness + 1.0);
    float specular = pow(max(dot(n, h), 0.0), power) * u_smoothness * (power + 8.0) / 25.0;
    color = base.rgb * (hemi * ao + u_lightColor * ndl * shadow * mix(1.0, ao, 0.35)) +
            u_lightColor * specular * ndl * shadow * 0.04;
#else
    color = base.rgb;
#endif
    if (u_fogParams.x > 0.5) {
        float d = length(v_worldPos - u_cameraPos);
        float f;
        if (u_fogParams.x < 1.5) f = clamp((u_fogParams.z - d) / max(u_fogParams.z - u_fogParams.y, 0.0001), 0.0, 1.0);
        else if (u_fogParams.x < 2.5) f = exp(-u_fogParams.w * d);
        else f = exp(-(u_fogParams.w * d) * (u_fogParams.w * d));
        color = mix(u_fogColor, color, f);
    }
#ifdef ALPHA_BLEND
    o_color = vec4(ToDisplay(color), base.a);
#else
    o_color = vec4(ToDisplay(color), 1.0);
#endif
}
)";

// Reads the instance matrix from the same locations, 4 to 7, as MESH_VS, and places vertices by
// the same product; if the two differed, shadows would come loose from their meshes. The four
// vectors are columns, so the translation sits in a_model3: with no rotation or scale and a
// translation of (5, 0, 2), the vertex (1, 0, 0) lands at (6, 0, 2). The parentheses make it two
// matrix-by-vector products, where reading left to right would first multiply two whole matrices
// for every vertex. No bias is added in this stage; Shadow in MESH_FS shifts the receiving point
// and its compared depth instead.
const char* const SHADOW_VS = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;
uniform mat4 u_viewProj;
void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    gl_Position = u_viewProj * (model * vec4(a_position, 1.0));
}
)";

// The body is empty because the depth value comes from the rasteriser, not from the shader, yet an
// ES 3.00 program still needs a fragment stage to link. Nothing here reads a texture or discards a
// pixel, so a caster throws the shadow of its full geometry whatever the alpha of its texture.
// BatchMode::Shadow relies on that: it merges items by mesh and submesh alone and its batches
// carry a null material. A discard based on a material's texture would need the material back in
// that grouping.
const char* const SHADOW_FS = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Needs no vertex attributes: the corners come from gl_VertexID, so the draw has to be three
// vertices counted from 0. Id 0 gives (-1, -1), id 1 gives (3, -1) and id 2 gives (-1, 3); the
// long edge passes through (1, 1), so the whole viewport is covered, without the diagonal seam of
// two triangles. With z and w both 1 the depth is exactly 1 under the default depth range, which
// puts the sky behind all nearer geometry; against a buffer cleared to 1 the depth test has to
// accept equal values, as a strict less-than would reject every pixel. Since w is 1, v_ndc
// interpolates linearly.
const char* const SKY_VS = R"(#version 300 es
out vec2 v_ndc;
void main() {
    // One triangle covering the viewport, on the far plane.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel on the near and far planes and takes the difference as the view direction,
// so the camera's position cancels out. Both gradients start from the horizon colour at y 0 and
// meet without a seam; the ground colour is full from y -0.25 down, about 14.5 degrees below the
// horizon. The glow adds up to 0.37 of the sun colour and also shows below the horizon, while step
// cuts the disc off there. u_sunSize 1 lets the disc fade in between cosines 0.98 and 0.985,
// roughly 11.5 to 9.9 degrees from the centre; the size has to be above 0, because smoothstep is
// undefined for equal edges.
const char* const SKY_FS = R"(#version 300 es
precision highp float;
in vec2 v_ndc;
uniform mat4 u_invViewProj;
uniform vec3 u_skyTop;
uniform vec3 u_skyHorizon;
uniform vec3 u_skyGround;
uniform vec3 u_sunDir;      // towards the sun
uniform vec3 u_sunColor;
uniform float u_sunSize;
uniform float u_horizonSharpness;
out vec4 o_color;
vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
void main() {
    vec4 a = u_invViewProj * vec4(v_ndc, -1.0, 1.0);
    vec4 b = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float y = dir.y;
    vec3 top = ToLinear(u_skyTop), hor = ToLinear(u_skyHorizon), gnd = ToLinear(u_skyGround);
    vec3 col = y >= 0.0 ? mix(hor, top, pow(clamp(y, 0.0, 1.0), u_horizonSharpness))
                        : mix(hor, gnd, pow(clamp(-y * 4.0, 0.0, 1.0), 0.6));
    float s = max(dot(dir, normalize(u_sunDir)), 0.0);
    vec3 sun = ToLinear(u_sunColor);
    col += sun * (pow(s, 6.0) * 0.12 + pow(s, 64.0) * 0.25);
    float disc = smoothstep(1.0 - u_sunSize * 0.02, 1.0 - u_sunSize * 0.015, s);
    col = mix(col, sun * 1.4, disc * step(0.0, y));
    o_color = vec4(pow(clamp(col, 0.0, 1.0), vec3(1.0 / 2.2)), 1.0);
}
)";

}  // namespace eng::BuiltinShaders
