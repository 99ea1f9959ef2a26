/*
 * Keeps a list of the enabled cameras and turns a camera's settings and transform into matrices,
 * points, rays and the ViewState the renderer draws from. OnEnable and OnDisable add and remove
 * the camera in a registry of raw pointers, which Main searches and AllCameras sorts. World and
 * screen points convert by way of viewport space, where the screen step only rescales by PixelRect
 * and passes z through. BuildViewState repeats the rectangle arithmetic in framebuffer pixels, so
 * its aspect can differ slightly from Aspect().
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Screen.h"
#include "engine/object/GameObject.h"

namespace eng {
namespace {

// The vector is built on first use, so it exists however early a camera is enabled. It does not
// own the cameras.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

Camera::Camera() = default;

// A camera destroyed while registered would leave a dangling pointer behind. The call is qualified
// because virtual dispatch no longer reaches a derived override from here.
Camera::~Camera() {
    if (m_registered) Camera::OnDisable();
}

void Camera::OnEnable() {
    if (m_registered) return;
    Registry().push_back(this);
    m_registered = true;
}

void Camera::OnDisable() {
    if (!m_registered) return;
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    m_registered = false;
}

// Searches in the registry's present order, which is the order of enabling until AllCameras sorts
// the same vector by depth.
Camera* Camera::Main() {
    for (Camera* c : Registry())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

// Returns the sorted registry itself, not a copy, so enabling or disabling a camera while
// iterating over the result invalidates the iterators. The stable sort keeps cameras of equal
// depth in their relative order.
const std::vector<Camera*>& Camera::AllCameras() {
    auto& r = Registry();
    std::stable_sort(r.begin(), r.end(), [](const Camera* a, const Camera* b) { return a->m_depth < b->m_depth; });
    return r;
}

Rect Camera::PixelRect() const {
    const float w = float(Screen::Width()), h = float(Screen::Height());
    // The rectangle is clipped to the screen, as a viewport cannot reach outside it.
    float x0 = std::clamp(m_rect.x, 0.0f, 1.0f), y0 = std::clamp(m_rect.y, 0.0f, 1.0f);
    float x1 = std::clamp(m_rect.XMax(), 0.0f, 1.0f), y1 = std::clamp(m_rect.YMax(), 0.0f, 1.0f);
    // On a screen 800 pixels wide, a rect with x 0.5 and width 1 has its right edge clamped from
    // 1.5 to 1, which gives x 400 and width 400. A negative size becomes zero.
    return Rect(x0 * w, y0 * h, std::max(x1 - x0, 0.0f) * w, std::max(y1 - y0, 0.0f) * h);
}

int Camera::PixelWidth() const { return int(std::lround(PixelRect().width)); }
int Camera::PixelHeight() const { return int(std::lround(PixelRect().height)); }

float Camera::Aspect() const {
    Rect r = PixelRect();
    // A viewport without height reports 1, which avoids a division by zero in the projection's
    // input.
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform* t = GetTransform();
    Quaternion q = t->Rotation();
    return Matrix4x4::LookAt(t->Position(), q * Vector3::forward(), q * Vector3::up());
}

Matrix4x4 Camera::ProjectionMatrix() const { return ProjectionFor(Aspect()); }

// The aspect is a parameter so that BuildViewState can pass the framebuffer's ratio. Orthographic
// size 5 at aspect 2 spans -10..10 across and -5..5 up.
Matrix4x4 Camera::ProjectionFor(float aspect) const {
    if (m_orthographic) {
        float h = m_orthographicSize, w = h * aspect;
        return Matrix4x4::Ortho(-w, w, -h, h, m_near, m_far);
    }
    return Matrix4x4::Perspective(m_fieldOfView, aspect, m_near, m_far);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 v = WorldToCameraMatrix().MultiplyPoint3x4(world);
    Vector4 clip = ProjectionMatrix() * Vector4(v, 1.0f);
    // Keeps the division finite when w is close to zero.
    float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    // The divide yields -1..1 across the view, remapped here to 0..1. z comes from camera space,
    // before projection, so that ViewportToWorldPoint can take it back as a distance.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    const float nx = vp.x * 2.0f - 1.0f, ny = vp.y * 2.0f - 1.0f;
    Vector3 local;
    if (m_orthographic) {
        local = Vector3(nx * m_orthographicSize * Aspect(), ny * m_orthographicSize, vp.z);
    } else {
        // Half the view's height at distance 1. With a 60 degree field of view t is about 0.577,
        // so the top edge at z = 10 lies about 5.77 units above the axis.
        const float t = std::tan(m_fieldOfView * 0.5f * Mathf::Deg2Rad);
        local = Vector3(nx * vp.z * t * Aspect(), ny * vp.z * t, vp.z);
    }
    const Transform* tr = GetTransform();
    return tr->Position() + tr->Rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = PixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

// Two points one unit apart in depth give the direction under both projections: diverging rays in
// perspective, parallel ones in orthographic.
Ray Camera::ViewportPointToRay(Vector3 vp) const {
    Vector3 a = ViewportToWorldPoint(Vector3(vp.x, vp.y, m_near));
    Vector3 b = ViewportToWorldPoint(Vector3(vp.x, vp.y, m_near + 1.0f));
    return Ray(a, b - a);
}

Ray Camera::ScreenPointToRay(Vector3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

ViewState Camera::BuildViewState(int fbWidth, int fbHeight) const {
    ViewState v;
    // The screen may be a different size from the framebuffer (high-DPI); map through the rect.
    float x0 = std::clamp(m_rect.x, 0.0f, 1.0f), y0 = std::clamp(m_rect.y, 0.0f, 1.0f);
    float x1 = std::clamp(m_rect.XMax(), 0.0f, 1.0f), y1 = std::clamp(m_rect.YMax(), 0.0f, 1.0f);
    v.pixelX = int(std::lround(x0 * fbWidth));
    v.pixelY = int(std::lround(y0 * fbHeight));
    // Both edges are rounded and then subtracted, so viewports that share an edge neither overlap
    // nor leave a gap. At width 801, halves meeting at 0.5 both round that edge to 401 and get 401
    // and 400 pixels.
    v.pixelWidth = std::max(int(std::lround(x1 * fbWidth)) - v.pixelX, 0);
    v.pixelHeight = std::max(int(std::lround(y1 * fbHeight)) - v.pixelY, 0);
    v.aspect = v.pixelHeight > 0 ? float(v.pixelWidth) / float(v.pixelHeight) : 1.0f;
    v.view = WorldToCameraMatrix();
    // Uses the aspect of the rounded pixel viewport, so the projection matches the pixels really
    // drawn.
    v.projection = ProjectionFor(v.aspect);
    v.viewProjection = v.projection * v.view;
    const Transform* t = GetTransform();
    v.position = t->Position();
    v.forward = t->Rotation() * Vector3::forward();
    v.right = t->Rotation() * Vector3::right();
    v.up = t->Rotation() * Vector3::up();
    v.nearClip = m_near;
    v.farClip = m_far;
    v.fieldOfView = m_fieldOfView;
    v.orthographic = m_orthographic;
    v.orthographicSize = m_orthographicSize;
    v.clearFlags = m_clearFlags;
    v.clearColor = m_backgroundColor;
    return v;
}

// m_registered is left out because it is runtime state that follows OnEnable and OnDisable.
void Camera::Reflect(FieldVisitor& v) {
    v.Field("m_fieldOfView", m_fieldOfView);
    v.Field("m_nearClipPlane", m_near);
    v.Field("m_farClipPlane", m_far);
    v.Field("m_orthographic", m_orthographic);
    v.Field("m_orthographicSize", m_orthographicSize);
    v.Field("m_clearFlags", m_clearFlags);
    v.Field("m_backgroundColor", m_backgroundColor);
    v.Field("m_rect", m_rect);
    v.Field("m_cullingMask", m_cullingMask);
    v.Field("m_depth", m_depth);
}

}  // namespace eng
