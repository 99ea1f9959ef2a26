/*
 * Builds UI objects in code for the developer overlays. Each object is created first, then placed
 * by AddRectTransform, then given its text. CreateFillParentText chains those steps for a child
 * that fills its parent, and CreateRootCanvas makes the top object the others hang under. Nothing
 * is kept between calls, so the caller holds on to the returned pointers it needs.
 */
#include "game/debug/DebugUi.h"

#include <cctype>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Font.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ZDDebug::Ui {

eng::RectTransform* AddRectTransform(eng::GameObject* obj, float sizeDeltaX, float sizeDeltaY, float anchorMinX,
                                     float anchorMinY, float anchorMaxX, float anchorMaxY, float localPositionX,
                                     float localPositionY, float localPositionZ, float anchoredPositionX,
                                     float anchoredPositionY, float pivotX, float pivotY) {
    // A rect transform already on the object is reused, so a second call places the object anew
    // instead of adding another component.
    auto* rt = obj->GetComponent<eng::RectTransform>();
    if (!rt) rt = obj->AddComponent<eng::RectTransform>();
    rt->SetSizeDelta({sizeDeltaX, sizeDeltaY});
    rt->SetAnchors({anchorMinX, anchorMinY}, {anchorMaxX, anchorMaxY});
    obj->GetTransform()->SetLocalPosition({localPositionX, localPositionY, localPositionZ});
    // Set after the local position, so where both place the object in x and y, the anchored
    // position has the last word.
    rt->SetAnchoredPosition({anchoredPositionX, anchoredPositionY});
    rt->SetPivot({pivotX, pivotY});
    return rt;
}

eng::Text* AddTextComponent(eng::GameObject* obj, const std::string& textValue, eng::Color colour, int maxSize,
                            bool autoResizeTextForBestFit, int fontSize) {
    auto* t = obj->AddComponent<eng::Text>();
    t->SetText(textValue);
    t->SetAlignment(eng::TextAnchor::MiddleCenter);
    t->SetColor(colour);
    t->SetRaycastTarget(false);
    t->SetFontName(eng::Font::BUILTIN_NAME);
    t->SetFontSize(fontSize);
    t->SetResizeTextForBestFit(autoResizeTextForBestFit);
    // The range from 5 to maxSize is set even with best fit off, when fontSize alone decides the
    // size.
    t->SetResizeTextMinSize(5);
    t->SetResizeTextMaxSize(maxSize);
    return t;
}

eng::Text* CreateFillParentText(eng::Transform* parent, const std::string& name, const std::string& textValue,
                                eng::Color colour, int maxSize, bool autoResizeText, int fontSize) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    AddRectTransform(go);
    return AddTextComponent(go, textValue, colour, maxSize, autoResizeText, fontSize);
}

eng::GameObject* CreateRootCanvas(const std::string& name, int sortingOrder) {
    eng::GameObject* root = eng::GameObject::Create(name);
    root->AddComponent<eng::Canvas>()->SetSortingOrder(sortingOrder);
    auto* scaler = root->AddComponent<eng::CanvasScaler>();
    scaler->SetUiScaleMode(eng::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // Sizes and positions below this root are in units of the reference screen, not pixels. Code
    // that needs pixels multiplies by the canvas's scale factor, as InGameFPS does for its glyphs.
    scaler->SetReferenceResolution({1242, 2208});
    scaler->SetScreenMatchMode(eng::CanvasScaler::ScreenMatchMode::Expand);
    root->AddComponent<eng::GraphicRaycaster>();
    return root;
}

std::string NameFromLabel(const std::string& label) {
    std::string out;
    // The bytes are read as unsigned because std::isalnum is undefined for negative values. A
    // label without letters or digits gives an empty name, and "Give Money" and "GiveMoney" give
    // the same one.
    for (unsigned char c : label)
        if (std::isalnum(c)) out += static_cast<char>(c);
    return out;
}

}  // namespace ZDDebug::Ui
