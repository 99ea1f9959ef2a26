#pragma once
// The scene's handle on UI event handling: the selected object and the drag threshold. Pointer
// presses, clicks and drags go to the top-most raycast target (see UISystem); they are routed even
// when no EventSystem component exists, with the defaults below.
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"

namespace eng {

class GameObject;

class EventSystem : public Component {
public:
    /// The enabled event system of the scene, or null.
    static EventSystem* Current();

    /// The object that has the focus (set when a selectable is pressed); null when none.
    GameObject* CurrentSelectedGameObject() const;
    void SetSelectedGameObject(GameObject* go);
    /// Pixels a pointer must move before a press becomes a drag.
    int PixelDragThreshold() const { return m_pixelDragThreshold; }
    void SetPixelDragThreshold(int px) { m_pixelDragThreshold = px > 0 ? px : 0; }
    /// Whether a pointer is over a raycast target of any canvas (the mouse, or touch `pointerId`).
    bool IsPointerOverGameObject(int pointerId = -1) const;
    /// Selected when the event system starts.
    void SetFirstSelectedGameObject(GameObject* go) { m_firstSelected = go; }

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(FieldVisitor& v) override;

private:
    Ref<GameObject> m_firstSelected;
    int m_pixelDragThreshold = 10;
    static inline EventSystem* s_current = nullptr;
};

}  // namespace eng
