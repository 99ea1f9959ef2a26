/*
 * Edits a UTF-8 string by code point. Typing and deleting decode m_text, alter the copy and pass
 * it to Changed, which stores it, refreshes the label and notifies listeners. Caret and anchor are
 * code-point indices, and the selection is the range between them, in either order.
 * ActivateInputField starts an edit, OnUpdateSelected feeds it keys and then typed text, and
 * DeactivateInputField ends it. The caret graphic is a separate object that reads the field's
 * state while building its mesh.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/UIChanges.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Utf8.h"

namespace eng {

namespace {

// Null while no engine is current, so callers test the result before using it.
UISystem* System() {
    return Engine::Current() ? Engine::Current()->GetSystem<UISystem>() : nullptr;
}

bool IsAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
// Beyond ASCII this takes the accented Latin range, leaving out the multiplication and division
// signs that lie inside it.
bool IsLetter(char32_t c) {
    return IsAsciiLetter(c) || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}
// Changes ASCII only: an accented small letter at the start of a name stays small.
char32_t ToUpper(char32_t c) {
    return (c >= 'a' && c <= 'z') ? c - 32 : c;
}
char32_t ToLower(char32_t c) {
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

}  // namespace

// Judges one character against the text it would join, with any selection already taken out. Only
// insertion consults it, so text given to SetText may break these rules.
bool InputField::IsValidChar(ContentType type, const std::u32string& text, size_t pos, char32_t c) {
    if (c < 0x20 || c == 0x7F) return false;  // control characters, line breaks included
    switch (type) {
        case ContentType::Standard:
        case ContentType::Autocorrected:
        case ContentType::Password:
        case ContentType::Custom:
            return true;
        case ContentType::Pin:
            return IsDigit(c);
        case ContentType::IntegerNumber:
            // No digit may go in front of a leading minus: typing 3 at the start of "-5" would
            // give "3-5".
            if (IsDigit(c)) return !(pos == 0 && !text.empty() && text[0] == '-');
            return c == '-' && pos == 0 && (text.empty() || text[0] != '-');
        case ContentType::DecimalNumber:
            if (IsDigit(c)) return !(pos == 0 && !text.empty() && text[0] == '-');
            if (c == '-') return pos == 0 && (text.empty() || text[0] != '-');
            // Point and comma count as the same separator, and one is allowed in total: "1,5"
            // takes no further point.
            if (c == '.' || c == ',')
                return text.find(U'.') == std::u32string::npos && text.find(U',') == std::u32string::npos &&
                       !(pos == 0 && !text.empty() && text[0] == '-');
            return false;
        case ContentType::Alphanumeric:
            return IsAsciiLetter(c) || IsDigit(c);
        case ContentType::Name: {
            char32_t prev = pos > 0 ? text[pos - 1] : U' ';
            if (IsLetter(c)) return true;
            // A space may not come first, follow a space or an apostrophe, or be put right before
            // another space.
            if (c == ' ')
                return pos > 0 && prev != ' ' && prev != '\'' && (pos >= text.size() || text[pos] != ' ');
            // One apostrophe in the whole text, neither at the start nor after a space.
            if (c == '\'')
                return pos > 0 && prev != ' ' && prev != '\'' && text.find(U'\'') == std::u32string::npos;
            return false;
        }
        case ContentType::EmailAddress: {
            if (IsAsciiLetter(c) || IsDigit(c)) return true;
            if (c == '@') return text.find(U'@') == std::u32string::npos;
            if (c == '.') {
                // The start of the text reads as a dot, so a leading dot is refused by the same
                // test that refuses two in a row.
                char32_t prev = pos > 0 ? text[pos - 1] : U'.';
                char32_t next = pos < text.size() ? text[pos] : U'\0';
                return prev != '.' && next != '.';
            }
            static const std::u32string allowed = U"!#$%&'*+-/=?^_`{|}~";
            return allowed.find(c) != std::u32string::npos;
        }
    }
    return false;
}

std::u32string InputField::Codepoints() const {
    return Utf8::Decode(m_text);
}

// Negative limits become 0, meaning no limit. Text that is too long is cut through Changed, so
// listeners hear of the shortening.
void InputField::SetCharacterLimit(int n) {
    m_characterLimit = std::max(0, n);
    if (m_characterLimit > 0) {
        std::u32string t = Codepoints();
        if (static_cast<int>(t.size()) > m_characterLimit) {
            t.resize(m_characterLimit);
            Changed(t);
        }
    }
}

// Collapses any selection and pulls the caret back into the new text: a caret at 5 ends at 3 for
// "abc".
void InputField::SetTextWithoutNotify(const std::string& text) {
    std::u32string t = Utf8::Decode(text);
    if (m_characterLimit > 0 && static_cast<int>(t.size()) > m_characterLimit) t.resize(m_characterLimit);
    m_text = Utf8::Encode(t);
    m_caret = m_anchor = std::min(m_caret, static_cast<int>(t.size()));
    UpdateLabel();
}

// The old text is copied first because the call overwrites it; setting an equal text sends no
// event.
void InputField::SetText(const std::string& text) {
    std::string before = m_text;
    SetTextWithoutNotify(text);
    if (m_text != before) m_onValueChanged.Invoke(m_text);
}

// Callers move the caret before calling, and the clamps keep it within the new length even when
// the text turns out equal. The event goes last, so a listener sees the new text, caret and label.
void InputField::Changed(const std::u32string& t) {
    std::string next = Utf8::Encode(t);
    m_caret = std::min(m_caret, static_cast<int>(t.size()));
    m_anchor = std::min(m_anchor, static_cast<int>(t.size()));
    if (next == m_text) return;
    m_text = next;
    m_blinkStart = Time::UnscaledTimeAsDouble();
    UpdateLabel();
    m_onValueChanged.Invoke(m_text);
}

// Does not look at m_readOnly; Backspace and Delete check it before coming here.
void InputField::DeleteSelection() {
    if (m_caret == m_anchor) return;
    std::u32string t = Codepoints();
    int a = std::min(m_caret, m_anchor), b = std::max(m_caret, m_anchor);
    t.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
    m_caret = m_anchor = a;
    Changed(t);
}

// Works on a copy without the selection, so the limit and the content type are judged on the
// result: with limit 5 and "hello" fully selected, typing x yields "x". A refused character leaves
// both text and selection as they were.
void InputField::Insert(char32_t c) {
    if (m_readOnly) return;
    std::u32string t = Codepoints();
    int a = std::min(m_caret, m_anchor), b = std::max(m_caret, m_anchor);
    std::u32string without = t;
    without.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
    if (m_characterLimit > 0 && static_cast<int>(without.size()) >= m_characterLimit) return;
    char32_t ch = c;
    // Letters are recased before validation: typing "mARY" into an empty name field gives "Mary".
    if (m_contentType == ContentType::Name && IsLetter(c)) {
        bool wordStart = a == 0 || without[a - 1] == ' ';
        ch = wordStart ? ToUpper(c) : ToLower(c);
    }
    if (!IsValidChar(m_contentType, without, static_cast<size_t>(a), ch)) return;
    without.insert(without.begin() + a, ch);
    m_caret = m_anchor = a + 1;
    Changed(without);
}

// Removes the selection if there is one, otherwise the character before the caret; at index 0
// nothing happens.
void InputField::Backspace() {
    if (m_readOnly) return;
    if (m_caret != m_anchor) return DeleteSelection();
    if (m_caret == 0) return;
    std::u32string t = Codepoints();
    t.erase(static_cast<size_t>(m_caret - 1), 1);
    m_caret = m_anchor = m_caret - 1;
    Changed(t);
}

// The caret stays put, since the character after it is the one removed; at the end of the text
// nothing happens.
void InputField::Delete() {
    if (m_readOnly) return;
    if (m_caret != m_anchor) return DeleteSelection();
    std::u32string t = Codepoints();
    if (m_caret >= static_cast<int>(t.size())) return;
    t.erase(static_cast<size_t>(m_caret), 1);
    Changed(t);
}

// Goes one character at a time so each is checked against those already accepted: "1.2.3" typed
// into an empty decimal field leaves "1.23". Listeners are called once per accepted character.
void InputField::TypeText(const std::string& utf8) {
    for (char32_t c : Utf8::Decode(utf8)) Insert(c);
}

void InputField::EnsureCaret() {
    if (!m_caretGraphic && m_textComponent) {
        // The caret draws over the text: a sibling after it with the same rectangle.
        Transform* textT = m_textComponent->GetTransform();
        GameObject* go = GameObject::Create("Caret", textT->Parent());
        auto* rt = go->AddComponent<RectTransform>();
        auto* src = m_textComponent->GetRectTransform();
        rt->SetAnchors(src->AnchorMin(), src->AnchorMax());
        rt->SetPivot(src->Pivot());
        rt->SetSizeDelta(src->SizeDelta());
        rt->SetAnchoredPosition(src->AnchoredPosition());
        go->GetTransform()->SetSiblingIndex(textT->SiblingIndex() + 1);
        auto* caret = go->AddComponent<InputFieldCaret>();
        // The caret lies over the text, so it must not catch pointer hits meant for the field.
        caret->SetRaycastTarget(false);
        caret->SetField(this);
        m_caretGraphic = caret;
    }
}

// Does nothing on a disabled or non-interactable field. Calling it again during an edit, as a
// second click does, keeps the caret and selection and only restarts the blink.
void InputField::ActivateInputField() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    if (UISystem* ui = System()) {
        if (ui->SelectedGameObject() != GetGameObject()) ui->SetSelectedGameObject(GetGameObject());
        ui->InputSource()->SetTextInputActive(true);
    }
    EnsureCaret();
    if (!m_focused) {
        m_focused = true;
        // Focus selects everything, so typing replaces the old text.
        m_anchor = 0;
        m_caret = static_cast<int>(Codepoints().size());
    }
    m_blinkStart = Time::UnscaledTimeAsDouble();
    UpdateLabel();
}

// The focus flag is cleared before anything else, so a nested call, for instance from an end-edit
// listener, returns at once and end-edit is sent once per edit. It is sent even if the text did
// not change.
void InputField::DeactivateInputField() {
    if (!m_focused) return;
    m_focused = false;
    m_anchor = m_caret;
    if (UISystem* ui = System()) ui->InputSource()->SetTextInputActive(false);
    UpdateLabel();
    m_onEndEdit.Invoke(m_text);
}

void InputField::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
    Selectable::OnDeselect();
}

// Keys are handled before typed text, so a Backspace and a letter arriving together delete first
// and insert second.
void InputField::OnUpdateSelected() {
    if (!m_focused) return;
    UISystem* ui = System();
    if (!ui) return;
    std::vector<UIKey> keys;
    ui->InputSource()->GetKeysDown(keys);
    int length = static_cast<int>(Codepoints().size());
    for (UIKey k : keys) {
        switch (k) {
            case UIKey::Backspace:
                Backspace();
                break;
            case UIKey::Delete:
                Delete();
                break;
            case UIKey::Left:
                // With a selection the arrow only collapses it to its left end: caret 5 and anchor
                // 2 give 2. Without one it steps back by one, stopping at 0. Right mirrors this
                // toward the end.
                m_caret = m_anchor = std::max(0, std::min(m_caret, m_anchor) - (m_caret == m_anchor ? 1 : 0));
                break;
            case UIKey::Right:
                m_caret = m_anchor =
                    std::min(length, std::max(m_caret, m_anchor) + (m_caret == m_anchor ? 1 : 0));
                break;
            case UIKey::Home:
                m_caret = m_anchor = 0;
                break;
            case UIKey::End:
                m_caret = m_anchor = length;
                break;
            case UIKey::Enter:
            case UIKey::Escape:
            case UIKey::Tab:
                // The return drops the remaining keys and the text typed in the same update, so
                // nothing is entered after the edit ends.
                ui->SetSelectedGameObject(nullptr);  // deselect ends the edit
                return;
        }
        // Backspace and Delete may have shortened the text, and a listener may have replaced it,
        // so the bound for the next key is read afresh.
        length = static_cast<int>(Codepoints().size());
        m_blinkStart = Time::UnscaledTimeAsDouble();
    }
    std::string typed = ui->InputSource()->TextInput();
    if (!typed.empty()) TypeText(typed);
}

// A text component that is already assigned is kept; the search among the children is only a
// fallback.
void InputField::OnEnable() {
    Selectable::OnEnable();
    if (!m_textComponent) m_textComponent = GetComponentInChildren<Text>(true);
    UpdateLabel();
}

// Disabling during an edit still sends end-edit and turns keyboard text off.
void InputField::OnDisable() {
    if (m_focused) DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Update() {
    Selectable::Update();
    // Keep the caret's rectangle on the text's, which layouts may move.
    if (InputFieldCaret* c = m_caretGraphic.Get())
        if (Text* t = m_textComponent.Get()) {
            RectTransform *dst = c->GetRectTransform(), *src = t->GetRectTransform();
            // Each value is compared first, so a caret already in place is not written again on
            // every update.
            if (dst->AnchorMin() != src->AnchorMin() || dst->AnchorMax() != src->AnchorMax())
                dst->SetAnchors(src->AnchorMin(), src->AnchorMax());
            if (dst->SizeDelta() != src->SizeDelta()) dst->SetSizeDelta(src->SizeDelta());
            if (dst->Pivot() != src->Pivot()) dst->SetPivot(src->Pivot());
            if (dst->AnchoredPosition() != src->AnchoredPosition())
                dst->SetAnchoredPosition(src->AnchoredPosition());
        }
}

// One star for each character, not each byte, so caret indices still match the displayed glyphs.
std::string InputField::DisplayText() const {
    if (m_contentType == ContentType::Password || m_contentType == ContentType::Pin)
        return std::string(Utf8::Length(m_text), '*');
    return m_text;
}

void InputField::UpdateLabel() {
    if (Text* t = m_textComponent.Get()) {
        // With rich text off, typed tags appear as plain characters, and glyphs keep matching the
        // caret's indices.
        t->SetSupportRichText(false);
        t->SetText(DisplayText());
    }
    if (Graphic* p = m_placeholder.Get()) p->SetEnabled(m_text.empty());
}

// Draws either the selection or the caret, and nothing unless the field is focused and its text
// has a font.
void InputFieldCaret::PopulateMesh(UIMeshBuilder& mesh, const UIDrawContext& ctx) {
    InputField* f = m_field.Get();
    if (!f || !f->IsFocused()) return;
    Text* text = f->TextComponent();
    if (!text || !text->GetFont()) return;
    const TextGenerator& gen = text->CachedTextGenerator();
    Rect r = text->GetRectTransform()->GetRect();
    float lineHeight = text->FontSize() * text->GetFont()->LineHeight();
    // x of the caret before character i of the first line.
    auto xAt = [&](int i) {
        // Uses the first glyph at or after index i, so a character without a glyph falls to the
        // next one. Past the last glyph the caret stands at that glyph's far edge; with no glyphs
        // it follows the text's alignment.
        const auto& glyphs = gen.Glyphs();
        if (glyphs.empty()) {
            float hf = HorizontalFraction(text->Alignment());
            return r.x + r.width * hf;
        }
        for (const TextGlyph& g : glyphs)
            if (static_cast<int>(g.charIndex) >= i) return r.x + g.origin.x;
        const TextGlyph& last = glyphs.back();
        return r.x + last.origin.x + last.advance;
    };
    float top, bottom;
    if (!gen.Lines().empty()) {
        top = r.y + gen.Lines()[0].topY;
        bottom = top - gen.Lines()[0].height;
    } else {
        // Without lines, one line height is placed by the alignment: in a rectangle 60 high with a
        // line of 20 and fraction 0.5, the caret spans 20 to 40 above r.y.
        float vf = VerticalFraction(text->Alignment());
        top = r.y + lineHeight + (r.height - lineHeight) * vf;
        bottom = top - lineHeight;
    }
    // Trims 12% of the line at the top and at the bottom: 6 each for a line of 50.
    float inset = (top - bottom) * 0.12f;
    if (f->CaretPosition() != f->SelectionAnchor()) {
        float x0 = xAt(std::min(f->CaretPosition(), f->SelectionAnchor()));
        float x1 = xAt(std::max(f->CaretPosition(), f->SelectionAnchor()));
        Color c = f->SelectionColor();
        c.a *= ctx.alpha;
        AddLocalQuad(mesh, ctx, Rect::MinMax(x0, bottom + inset, x1, top - inset), Rect(0, 0, 1, 1),
                     ToVertexColor(c), UIVertexMode::Solid, nullptr);
        return;
    }
    // A blinking caret changes the canvas by itself: keep it being rebuilt while it shows.
    UIChanges::AnimateUntil(this, Time::UnscaledTimeAsDouble(), true);
    double t = Time::UnscaledTimeAsDouble() - f->m_blinkStart;
    // The rate counts blinks per second: 0.85 gives a period of about 1.18 s, shown for the first
    // half. A rate of 0 or less gives a steady caret.
    float period = f->CaretBlinkRate() > 0 ? 1.0f / f->CaretBlinkRate() : 0;
    // The animation request comes before this return, so rebuilding goes on through the hidden
    // half and the caret can reappear.
    if (period > 0 && std::fmod(t, period) > period * 0.5) return;
    float x = xAt(f->CaretPosition());
    // 6% of the font size, but at least 2: size 50 gives 3, size 20 would give 1.2 and gets 2.
    float w = std::max(2.0f, text->FontSize() * 0.06f);
    Color c = f->CaretColor();
    c.a *= ctx.alpha;
    AddLocalQuad(mesh, ctx, Rect::MinMax(x, bottom + inset, x + w, top - inset), Rect(0, 0, 1, 1),
                 ToVertexColor(c), UIVertexMode::Solid, nullptr);
}

// Focus, caret, anchor and blink start are left out: they belong to a running edit, not to the
// field's settings.
void InputField::Reflect(FieldVisitor& v) {
    Selectable::Reflect(v);
    v.Field("m_Text", m_text);
    v.Field("m_ContentType", m_contentType);
    v.Field("m_CharacterLimit", m_characterLimit);
    v.Field("m_TextComponent", m_textComponent);
    v.Field("m_Placeholder", m_placeholder);
    v.Field("m_SelectionColor", m_selectionColor);
    v.Field("m_CaretColor", m_caretColor);
    v.Field("m_CaretBlinkRate", m_caretBlinkRate);
    v.Field("m_ReadOnly", m_readOnly);
    v.Field("m_OnValueChanged", m_onValueChanged);
    v.Field("m_OnEndEdit", m_onEndEdit);
}

}  // namespace eng
