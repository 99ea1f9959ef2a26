#pragma once
// The few building steps shared by the code-built developer UI (the frame-rate overlay and the
// debug menu): rect transforms placed by size, anchors, positions and pivot, and texts in the
// built-in font.
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Vector2.h"
#include "engine/ui/TextAnchor.h"

namespace eng {
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace eng

namespace ZDDebug::Ui {

/// Sets size delta, anchors, local position, anchored position and pivot, in that order. The
/// defaults stretch the object over its parent.
eng::RectTransform* AddRectTransform(eng::GameObject* obj, float sizeDeltaX = 0, float sizeDeltaY = 0,
                                     float anchorMinX = 0, float anchorMinY = 0, float anchorMaxX = 1,
                                     float anchorMaxY = 1, float localPositionX = 0, float localPositionY = 0,
                                     float localPositionZ = 0, float anchoredPositionX = 0,
                                     float anchoredPositionY = 0, float pivotX = 0.5f, float pivotY = 0.5f);
/// A middle-centre text in the built-in font at `fontSize`, not a raycast target; best fit from 5
/// up to `maxSize` when asked.
eng::Text* AddTextComponent(eng::GameObject* obj, const std::string& textValue, eng::Color colour, int maxSize = 100,
                            bool autoResizeTextForBestFit = true, int fontSize = 60);
/// A new stretched child named `name` carrying such a text.
eng::Text* CreateFillParentText(eng::Transform* parent, const std::string& name, const std::string& textValue,
                                eng::Color colour, int maxSize = 100, bool autoResizeText = true, int fontSize = 60);
/// A screen-space overlay canvas object drawn at `sortingOrder`, scaled from the 1242 x 2208
/// reference screen (expand), with a raycaster.
eng::GameObject* CreateRootCanvas(const std::string& name, int sortingOrder);
/// 8-bit RGBA.
inline eng::Color Rgba(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}
/// The label reduced to letters and digits ("Give Money" -> "GiveMoney"): widget objects are named
/// after their label so that input scripts and tests can tap them by name.
std::string NameFromLabel(const std::string& label);

}  // namespace ZDDebug::Ui
