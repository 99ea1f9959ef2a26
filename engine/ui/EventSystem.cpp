/*
 * Forwards selection and pointer queries to the engine's UISystem, which holds the selected
 * object. Without a running engine or UI system, queries return null or false and selecting does
 * nothing.
 */
#include "engine/ui/EventSystem.h"

#include "engine/object/GameObject.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/UISystem.h"

namespace eng {

namespace {
UISystem* System() {
    return Engine::Current() ? Engine::Current()->GetSystem<UISystem>() : nullptr;
}
}  // namespace

EventSystem* EventSystem::Current() {
    return s_current;
}

void EventSystem::OnEnable() {
    // The first one enabled stays current; enabling a second does not replace it.
    if (!s_current) s_current = this;
    if (m_firstSelected)
        if (UISystem* ui = System()) ui->SetSelectedGameObject(m_firstSelected.Get());
}

void EventSystem::OnDisable() {
    // Only the current event system clears the slot, so disabling another one leaves it in place.
    if (s_current == this) s_current = nullptr;
}

GameObject* EventSystem::CurrentSelectedGameObject() const {
    UISystem* ui = System();
    return ui ? ui->SelectedGameObject() : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (UISystem* ui = System()) ui->SetSelectedGameObject(go);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    UISystem* ui = System();
    return ui && ui->IsPointerOverGameObject(pointerId);
}

void EventSystem::Reflect(FieldVisitor& v) {
    v.Field("m_FirstSelected", m_firstSelected);
    v.Field("m_DragThreshold", m_pixelDragThreshold);
}

}  // namespace eng
