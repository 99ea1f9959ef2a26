#pragma once
// A rectangle of a UI texture, with the border that sliced images keep unstretched.
#include <memory>
#include <string>

#include "engine/base/Rect.h"
#include "engine/base/Vector4.h"
#include "engine/ui/UITexture.h"

namespace eng {

class Sprite {
public:
    /// `rect` and `border` (left, bottom, right, top) in texture pixels.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<UITexture> texture, Rect rect, Vector4 border = {},
                                          float pixelsPerUnit = 100.0f, std::string name = {});

    /// Built-in sprites drawn at start-up: a rounded rectangle for panels and buttons (sliced), a
    /// filled circle for knobs and a soft-edged background.
    static std::shared_ptr<Sprite> RoundedRect();
    static std::shared_ptr<Sprite> Knob();
    static std::shared_ptr<Sprite> Checkmark();

    const std::shared_ptr<UITexture>& Texture() const { return m_texture; }
    Rect TextureRect() const { return m_rect; }
    Vector4 Border() const { return m_border; }
    float PixelsPerUnit() const { return m_pixelsPerUnit; }
    const std::string& Name() const { return m_name; }
    bool HasBorder() const { return m_border.x > 0 || m_border.y > 0 || m_border.z > 0 || m_border.w > 0; }
    /// Normalised texture coordinates of the rect: xmin, ymin, xmax, ymax.
    Vector4 OuterUV() const;

private:
    std::shared_ptr<UITexture> m_texture;
    Rect m_rect;
    Vector4 m_border;
    float m_pixelsPerUnit = 100.0f;
    std::string m_name;
};

}  // namespace eng
