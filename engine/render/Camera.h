#pragma once
// A perspective (or orthographic) camera drawing into a rectangle of the screen, with conversions
// between world, viewport (0..1, origin bottom-left) and screen (pixels, origin bottom-left) points.
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Matrix4x4.h"
#include "engine/base/Ray.h"
#include "engine/base/Rect.h"
#include "engine/object/Component.h"
#include "engine/render/DrawItem.h"

namespace eng {

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    /// The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* Main();
    /// Enabled cameras on active objects, in ascending Depth (the order they draw). Transient.
    static const std::vector<Camera*>& AllCameras();

    /// Vertical field of view in degrees.
    float FieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float deg) { m_fieldOfView = deg < 0.01f ? 0.01f : (deg > 179.0f ? 179.0f : deg); }
    float NearClipPlane() const { return m_near; }
    void SetNearClipPlane(float d) { m_near = d; }
    float FarClipPlane() const { return m_far; }
    void SetFarClipPlane(float d) { m_far = d; }
    bool Orthographic() const { return m_orthographic; }
    void SetOrthographic(bool o) { m_orthographic = o; }
    /// Half the view's height in world units, for orthographic cameras.
    float OrthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float s) { m_orthographicSize = s; }

    CameraClearFlags ClearFlags() const { return m_clearFlags; }
    void SetClearFlags(CameraClearFlags f) { m_clearFlags = f; }
    /// The colour a SolidColor camera clears to.
    Color BackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(Color c) { m_backgroundColor = c; }
    /// Normalised viewport rectangle (0..1 of the screen, origin bottom-left).
    Rect GetRect() const { return m_rect; }
    void SetRect(Rect r) { m_rect = r; }
    /// The viewport in screen pixels.
    Rect PixelRect() const;
    int PixelWidth() const;
    int PixelHeight() const;
    /// Layers drawn: bit n set draws layer n.
    uint32_t CullingMask() const { return m_cullingMask; }
    void SetCullingMask(uint32_t mask) { m_cullingMask = mask; }
    /// Cameras draw in ascending depth; later ones draw over earlier ones.
    float Depth() const { return m_depth; }
    void SetDepth(float d) { m_depth = d; }
    /// Width over height of the viewport.
    float Aspect() const;

    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 ProjectionMatrix() const;

    /// x, y in 0..1 over the viewport; z the distance in front of the camera in world units.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    /// x, y in screen pixels; z the distance in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// The world point at viewport (x, y) and distance z in front of the camera.
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    /// From the near plane through the screen point.
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    /// Everything the renderer needs to know about this camera for a framebuffer of w x h pixels.
    ViewState BuildViewState(int framebufferWidth, int framebufferHeight) const;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Matrix4x4 ProjectionFor(float aspect) const;

    float m_fieldOfView = 60.0f;
    float m_near = 0.3f;
    float m_far = 1000.0f;
    bool m_orthographic = false;
    float m_orthographicSize = 5.0f;
    CameraClearFlags m_clearFlags = CameraClearFlags::SolidColor;
    Color m_backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    Rect m_rect{0, 0, 1, 1};
    uint32_t m_cullingMask = 0xFFFFFFFFu;
    float m_depth = 0.0f;
    bool m_registered = false;
};

}  // namespace eng

ZD_ENUM(eng::CameraClearFlags, Skybox, SolidColor, Depth, Nothing)
