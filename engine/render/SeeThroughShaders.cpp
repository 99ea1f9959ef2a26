/*
 * Holds the GLSL for the occluded silhouette and for the see-through opening, and computes the
 * opening's numbers on the CPU. WithOpening splices the opening's functions and uniforms into a
 * mesh fragment shader, where they run first and discard fragments. SeeThroughOpening returns
 * centre, inverse radius and depth in the layout u_seeThrough declares, so the two must change
 * together. A zero inverse radius is the off switch: the shader returns before discarding
 * anything.
 */
#include "engine/render/SeeThroughShaders.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/render/DrawItem.h"

namespace eng {
namespace SeeThroughShaders {

// Attribute locations as the mesh programs': 0 position, 1 normal, 4..7 the instance's model matrix,
// 8 the instance's tint (here the silhouette's colour).
const char* const SILHOUETTE_VS = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;
layout(location = 8) in vec4 a_tint;
uniform mat4 u_viewProj;
out vec3 v_worldPos;
out vec3 v_normal;
out vec4 v_color;
void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 wp = model * vec4(a_position, 1.0);
    mat3 m = mat3(model);
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    v_normal = cof * a_normal * sign(dot(m[0], cross(m[1], m[2])));
    v_worldPos = wp.xyz;
    v_color = a_tint;
    gl_Position = u_viewProj * wp;
}
)";

// Flat colour, brighter towards the outline so the shape reads as a body and not a hole.
const char* const SILHOUETTE_FS = R"(#version 300 es
precision highp float;
in vec3 v_worldPos;
in vec3 v_normal;
in vec4 v_color;
uniform vec3 u_cameraPos;
out vec4 o_color;
void main() {
    vec3 n = normalize(v_normal);
    vec3 v = normalize(u_cameraPos - v_worldPos);
    float rim = 1.0 - clamp(abs(dot(n, v)), 0.0, 1.0);
    vec3 c = v_color.rgb * (0.7 + 0.3 * rim) + vec3(0.35) * rim * rim;
    o_color = vec4(clamp(c, 0.0, 1.0), v_color.a);
}
)";

namespace {

// Needs v_worldPos, u_cameraPos and u_cameraForward of the mesh fragment shader. The opening is
// clear in its middle and dithered (4 x 4 ordered) towards its rim, so the surface stays opaque and
// batched: no sorting, no blending.
const char* const OPENING = R"(
uniform vec4 u_seeThrough;        // centre in framebuffer pixels, 1 / radius in pixels, the target's view depth
uniform vec4 u_seeThroughCentre;  // the target's world centre; w: how far past it, on the ground, a surface still opens
float SeeThroughThreshold(ivec2 p) {
    ivec2 q = p & 3;
    ivec2 h = q >> 1;
    int lo = ((q.x ^ q.y) & 1) * 2 + (q.y & 1);
    int hi = ((h.x ^ h.y) & 1) * 2 + (h.y & 1);
    return (float(lo * 4 + hi) + 0.5) / 16.0;
}
void SeeThroughOpen() {
    if (u_seeThrough.z <= 0.0) return;
    float viewDepth = dot(v_worldPos - u_cameraPos, u_cameraForward);
    if (viewDepth >= u_seeThrough.w) return;
    // A wall that stands beyond the target (seen above it from a camera looking down) hides nothing.
    vec2 flatForward = u_cameraForward.xz;
    float flatLength = length(flatForward);
    if (flatLength > 0.1 && dot(v_worldPos.xz - u_seeThroughCentre.xz, flatForward / flatLength) > u_seeThroughCentre.w) return;
    float d = length(gl_FragCoord.xy - u_seeThrough.xy) * u_seeThrough.z;
    float keep = smoothstep(0.55, 1.0, d);
    if (keep < SeeThroughThreshold(ivec2(gl_FragCoord.xy))) discard;
}
)";

}  // namespace

// Works on the source as text, so the shader must contain the exact spelling "void main() {".
// Without it the result is an empty string, not the unchanged shader.
std::string WithOpening(const char* meshFragmentShader) {
    std::string s(meshFragmentShader);
    const std::string mainDecl = "void main() {";
    const size_t at = s.find(mainDecl);
    if (at == std::string::npos) return std::string();
    // The call goes in first because it lies further along the string. Inserting OPENING first
    // would shift the text and leave the offset inside it.
    s.insert(at + mainDecl.size(), "\n    SeeThroughOpen();");
    s.insert(at, OPENING);
    return s;
}

}  // namespace SeeThroughShaders

Vector4 SeeThroughOpening(const ViewState& view, Vector3 centre, float radius) {
    // The negated comparison also turns away a NaN radius.
    if (!(radius > 0.0f)) return Vector4(0, 0, 0, 0);
    const float depth = Vector3::Dot(centre - view.position, view.forward);
    if (!(depth > view.nearClip)) return Vector4(0, 0, 0, 0);
    const Vector4 clip = view.viewProjection * Vector4(centre.x, centre.y, centre.z, 1.0f);
    if (!(clip.w > 0.0f)) return Vector4(0, 0, 0, 0);
    // Clip space runs from -1 to 1. A clip.x / clip.w of 0.5 in a view 540 pixels wide starting at
    // 0 gives 0.75 * 540 = 405, comparable with gl_FragCoord.
    const float x = view.pixelX + (clip.x / clip.w * 0.5f + 0.5f) * float(view.pixelWidth);
    const float y = view.pixelY + (clip.y / clip.w * 0.5f + 0.5f) * float(view.pixelHeight);
    const float halfHeight = 0.5f * float(view.pixelHeight);
    // Pixels per world unit at the target: half the view's height in pixels over half its height
    // in world units. Orthographic, a radius of 0.5, a size of 5 and 960 pixels give 0.5 * 480 / 5
    // = 48, which the scale below makes 81.6. In perspective the world height grows with depth.
    float pixels = view.orthographic ? radius * halfHeight / std::max(view.orthographicSize, 1e-4f)
                                     : radius * halfHeight / (depth * std::tan(view.fieldOfView * 0.5f * Mathf::Deg2Rad));
    pixels = std::max(pixels * SEE_THROUGH_SCALE, SEE_THROUGH_MIN_PIXELS);
    return Vector4(x, y, 1.0f / pixels, depth);
}

}  // namespace eng
