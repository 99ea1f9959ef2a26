#pragma once
// A one-line text entry: tap to focus (the text is selected), type, and leave with Enter or a tap
// elsewhere (end-edit). Content types restrict what may be typed; a character limit caps the length.
// Shows its text in a Text child and a placeholder while empty; draws the caret and selection.
#include <string>

#include "engine/object/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace eng {

class InputFieldCaret;

class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
public:
    enum class ContentType {
        Standard,
        Autocorrected,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        Name,
        EmailAddress,
        Password,
        Pin,
        Custom
    };

    const std::string& GetText() const { return m_text; }
    /// Sets the text as given (the character limit still applies); sends value-changed when it changes.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    ContentType GetContentType() const { return m_contentType; }
    void SetContentType(ContentType t) { m_contentType = t; }
    /// 0: no limit. Counts characters, not bytes.
    int CharacterLimit() const { return m_characterLimit; }
    void SetCharacterLimit(int n);
    Text* TextComponent() const { return m_textComponent.Get(); }
    void SetTextComponent(Text* t) { m_textComponent = t; }
    Graphic* Placeholder() const { return m_placeholder.Get(); }
    void SetPlaceholder(Graphic* g) { m_placeholder = g; }
    Color SelectionColor() const { return m_selectionColor; }
    void SetSelectionColor(Color c) { m_selectionColor = c; }
    Color CaretColor() const { return m_caretColor; }
    void SetCaretColor(Color c) { m_caretColor = c; }
    float CaretBlinkRate() const { return m_caretBlinkRate; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on) { m_readOnly = on; }
    bool IsFocused() const { return m_focused; }
    /// Gets the focus (selected object, keyboard text on); DeactivateInputField ends editing.
    void ActivateInputField();
    void DeactivateInputField();
    UIEvent<const std::string&>& OnValueChanged() { return m_onValueChanged; }
    UIEvent<const std::string&>& OnEndEdit() { return m_onEndEdit; }

    /// Whether `c` may be inserted at code-point index `pos` of `text` (content type and validation).
    static bool IsValidChar(ContentType type, const std::u32string& text, size_t pos, char32_t c);
    /// Types text as the keyboard would: invalid characters are dropped, the limit applies.
    void TypeText(const std::string& utf8);
    /// Caret (code-point index) and selection anchor; equal when nothing is selected.
    int CaretPosition() const { return m_caret; }
    int SelectionAnchor() const { return m_anchor; }

    void OnPointerClick(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnUpdateSelected() override;
    void OnDeselect() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Reflect(FieldVisitor& v) override;

private:
    friend class InputFieldCaret;
    /// The caret's graphic is made on first focus, beside the text.
    void EnsureCaret();
    std::u32string Codepoints() const;
    void Insert(char32_t c);
    void DeleteSelection();
    void Backspace();
    void Delete();
    void Changed(const std::u32string& text);
    void UpdateLabel();
    std::string DisplayText() const;

    std::string m_text;
    ContentType m_contentType = ContentType::Standard;
    int m_characterLimit = 0;
    Ref<Text> m_textComponent;
    Ref<Graphic> m_placeholder;
    Color m_selectionColor{168 / 255.0f, 206 / 255.0f, 1.0f, 192 / 255.0f};
    Color m_caretColor{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};
    float m_caretBlinkRate = 0.85f;
    bool m_readOnly = false;
    UIEvent<const std::string&> m_onValueChanged, m_onEndEdit;

    bool m_focused = false;
    int m_caret = 0, m_anchor = 0;
    double m_blinkStart = 0;
    Ref<InputFieldCaret> m_caretGraphic;
};

/// Draws an input field's caret and selection over its text (made by the field; not for content).
class InputFieldCaret : public Graphic {
public:
    void SetField(InputField* f) { m_field = f; }
    void PopulateMesh(UIMeshBuilder& mesh, const UIDrawContext& ctx) override;

private:
    Ref<InputField> m_field;
};

}  // namespace eng

ZD_ENUM(eng::InputField::ContentType, Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric,
        Name, EmailAddress, Password, Pin, Custom)
