/*
 * Tracks how a control is being used and tints its target graphic to match. Pointer and selection
 * events only set flags; CurrentSelectionState turns these into one state, and DoStateTransition
 * fades to that state's colour when it differs from the last one applied. Update repeats the check
 * to catch changes that send no event. Enabled instances are also kept in the shared list
 * s_enabled, where each one's m_enabledIndex must match its position.
 */
#include "engine/ui/Selectable.h"

#include "engine/object/GameObject.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace eng {

void ColorBlock::Reflect(FieldVisitor& v) {
    v.Field("m_NormalColor", normalColor);
    v.Field("m_HighlightedColor", highlightedColor);
    v.Field("m_PressedColor", pressedColor);
    v.Field("m_SelectedColor", selectedColor);
    v.Field("m_DisabledColor", disabledColor);
    v.Field("m_ColorMultiplier", colorMultiplier);
    v.Field("m_FadeDuration", fadeDuration);
}

void Selectable::Awake() {
    // A graphic assigned beforehand is kept; otherwise one on the same object is used.
    if (!m_targetGraphic) m_targetGraphic = GetComponent<Graphic>();
}

Selectable::~Selectable() {
    // Gone without its OnDisable (an engine torn down at once): never left listed.
    if (m_enabledIndex >= 0) {
        s_enabled.erase(s_enabled.begin() + m_enabledIndex);
        for (size_t i = size_t(m_enabledIndex); i < s_enabled.size(); ++i) s_enabled[i]->m_enabledIndex = int(i);
    }
}

void Selectable::OnEnable() {
    // A negative index means not listed, so enabling twice cannot add a second entry.
    if (m_enabledIndex < 0) {
        m_enabledIndex = static_cast<int>(s_enabled.size());
        s_enabled.push_back(this);
    }
    DoStateTransition(true);
}

void Selectable::OnDisable() {
    if (m_enabledIndex >= 0) {
        // Order kept (the list is short): the first enabled of a name stays the first found.
        s_enabled.erase(s_enabled.begin() + m_enabledIndex);
        // Everything behind the removed entry moved down one place. Removing index 1 of 4 leaves
        // the former 2 and 3 at 1 and 2, so renumbering starts at 1.
        for (size_t i = size_t(m_enabledIndex); i < s_enabled.size(); ++i) s_enabled[i]->m_enabledIndex = int(i);
        m_enabledIndex = -1;
    }
    // A press or hover from before disabling must not show when the object is enabled again.
    m_pointerDown = m_pointerInside = false;
    if (Graphic* g = m_targetGraphic.Get()) g->CrossFadeColor(Color::white(), 0, true, true);
    // Makes the next OnEnable tint again even if the state is the same as before.
    m_stateApplied = false;
}

bool Selectable::IsInteractable() const {
    return m_interactable && CanvasGroup::GroupsAllowInteraction(GetGameObject());
}

void Selectable::SetInteractable(bool on) {
    if (m_interactable == on) return;
    m_interactable = on;
    if (!on) {
        m_pointerDown = false;
        // The selection is cleared only if this object holds it; another object's selection stays.
        if (Engine* e = Engine::Current())
            if (UISystem* ui = e->GetSystem<UISystem>(); ui && ui->SelectedGameObject() == GetGameObject())
                ui->SetSelectedGameObject(nullptr);
    }
    DoStateTransition(false);
}

void Selectable::SetTransition(Transition t) {
    m_transition = t;
    if (t == Transition::None)
        if (Graphic* g = m_targetGraphic.Get()) g->CrossFadeColor(Color::white(), 0, true, true);
    // The next DoStateTransition then applies the new mode even though the state itself has not
    // changed.
    m_stateApplied = false;
}

void Selectable::SetColors(const ColorBlock& c) {
    m_colors = c;
    // Without this reset the unchanged state would return early from DoStateTransition and the new
    // colours would not show.
    m_stateApplied = false;
    DoStateTransition(true);
}

void Selectable::SetTargetGraphic(Graphic* g) {
    m_targetGraphic = g;
    m_stateApplied = false;
    DoStateTransition(true);
}

Selectable::SelectionState Selectable::CurrentSelectionState() const {
    // The order sets the priority: a selected control under the pointer is Selected, not
    // Highlighted, and one that is not interactable is Disabled whatever its other flags say.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (IsPressed()) return SelectionState::Pressed;
    if (m_hasSelection) return SelectionState::Selected;
    if (m_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::DoStateTransition(bool instant) {
    if (!IsActiveAndEnabled()) return;
    SelectionState state = CurrentSelectionState();
    // Lets Update call this every frame without restarting a running fade.
    if (m_stateApplied && state == m_lastState) return;
    m_lastState = state;
    // Recorded before the checks below, so a state counts as applied even with no tint or no
    // graphic; setters that change either clear the flag.
    m_stateApplied = true;
    if (m_transition != Transition::ColorTint) return;
    Graphic* g = m_targetGraphic.Get();
    if (!g) return;
    Color c;
    switch (state) {
        case SelectionState::Normal:
            c = m_colors.normalColor;
            break;
        case SelectionState::Highlighted:
            c = m_colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = m_colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = m_colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = m_colors.disabledColor;
            break;
    }
    g->CrossFadeColor(c * m_colors.colorMultiplier, instant ? 0.0f : m_colors.fadeDuration, true, true);
}

void Selectable::Update() {
    // Canvas groups above can change interactability without telling us.
    DoStateTransition(false);
}

void Selectable::Select() {
    if (Engine* e = Engine::Current())
        if (UISystem* ui = e->GetSystem<UISystem>()) ui->SetSelectedGameObject(GetGameObject());
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    Select();
    m_pointerDown = true;
    m_pointerInside = true;
    DoStateTransition(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Cleared without asking IsInteractable, so a control that stops being interactable during a
    // press does not stay pressed.
    m_pointerDown = false;
    DoStateTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_pointerInside = true;
    DoStateTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    m_pointerInside = false;
    DoStateTransition(false);
}

void Selectable::OnSelect() {
    m_hasSelection = true;
    DoStateTransition(false);
}

void Selectable::OnDeselect() {
    m_hasSelection = false;
    DoStateTransition(false);
}

// Only the settings are listed; pointer flags, selection and list index are runtime state.
void Selectable::Reflect(FieldVisitor& v) {
    v.Field("m_Interactable", m_interactable);
    v.Field("m_Transition", m_transition);
    v.Field("m_Colors", m_colors);
    v.Field("m_TargetGraphic", m_targetGraphic);
}

}  // namespace eng
