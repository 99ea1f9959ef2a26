#pragma once
// Base of the UI controls: whether it can be used, and how its target graphic shows its state
// (normal, highlighted, pressed, selected, disabled) by a colour tint, or not at all.
#include <vector>

#include "engine/base/Color.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace eng {

class Graphic;

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;  ///< seconds of unscaled time
    void Reflect(FieldVisitor& v);
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on);
    /// Interactable and not switched off by a canvas group above.
    bool IsInteractable() const;
    Transition GetTransition() const { return m_transition; }
    void SetTransition(Transition t);
    const ColorBlock& Colors() const { return m_colors; }
    void SetColors(const ColorBlock& c);
    Graphic* TargetGraphic() const { return m_targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* g);
    SelectionState CurrentSelectionState() const;
    bool IsPressed() const { return m_pointerDown && m_pointerInside; }
    /// Makes this the event system's selected object.
    void Select();
    /// The enabled controls of active objects, in the order they were enabled. Transient.
    static const std::vector<Selectable*>& AllSelectables() { return s_enabled; }
    ~Selectable() override;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Reflect(FieldVisitor& v) override;

protected:
    /// Applies the state's tint (instantly or faded).
    void DoStateTransition(bool instant);

private:
    static inline std::vector<Selectable*> s_enabled;
    int m_enabledIndex = -1;
    bool m_interactable = true;
    Transition m_transition = Transition::ColorTint;
    ColorBlock m_colors;
    Ref<Graphic> m_targetGraphic;
    bool m_pointerDown = false, m_pointerInside = false, m_hasSelection = false;
    SelectionState m_lastState = SelectionState::Normal;
    bool m_stateApplied = false;
};

}  // namespace eng

ZD_ENUM(eng::Selectable::Transition, None, ColorTint)
