/*
 * Types a message into a text component step by step from a frame task. SetText stops the previous
 * task, stores the message and starts Type, which appends what StepLength measures and then waits.
 * m_running and m_typing describe the task in progress and are cleared together, by StopTyping or
 * by Type at its end.
 */
#include "game/presentation/TextWriter.h"

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "game/presentation/ButtonSound.h"

namespace ZDGameplay {

void TextWriter::Awake() {
    if (!m_textComp) m_textComp = GetComponent<eng::Text>();
    ClearMessage();
}

void TextWriter::StopTyping() {
    if (m_typing) StopTask(m_typing);
    m_typing = {};
    m_running = false;
}

void TextWriter::SetText(const std::string& text, float typeSpeed, Callback callback) {
    StopTyping();
    ClearMessage();
    m_message = text;
    m_typeSpeed = typeSpeed;
    // Set before StartTask, because Type can reach its end inside that call and clear the flag.
    m_running = true;
    eng::TaskHandle handle = StartTask(Type(std::move(callback)));
    if (m_running) m_typing = handle;  // an empty message has already finished
}

void TextWriter::FinishMessage() {
    // The task must stop first, or its next step would replace the full message with a partial
    // one.
    StopTyping();
    if (eng::Text* text = m_textComp.Get()) text->SetText(m_message);
}

void TextWriter::ClearMessage() {
    if (eng::Text* text = m_textComp.Get()) text->SetText("");
}

size_t TextWriter::StepLength(const std::string& message, size_t index, bool richText) {
    if (index >= message.size()) return 0;
    // Only three-character opening tags match; a longer one such as "<color=red>" is typed
    // character by character.
    if (richText && message[index] == '<' && index + 2 < message.size() && message[index + 2] == '>') {
        // For "<b>ab</b>" at index 0 the closing tag is found at j = 5, giving 5 + 4 - 0 = 9
        // bytes. With no closing tag, the "<" is typed alone.
        const char letter = message[index + 1];
        // The closing tag: "<", "/", the same letter and one more character.
        for (size_t j = index + 3; j + 3 < message.size(); ++j)
            if (message[j] == '<' && message[j + 1] == '/' && message[j + 2] == letter) return j + 4 - index;
    }
    // One character: a whole UTF-8 sequence.
    size_t n = 1;
    while (index + n < message.size() && (static_cast<unsigned char>(message[index + n]) & 0xC0) == 0x80) ++n;
    // The count is in bytes: a two-byte character such as "é" gives 2.
    return n;
}

eng::FrameTask TextWriter::Type(Callback callback) {
    size_t index = 0;
    std::string shown;
    while (index < m_message.size()) {
        eng::Text* text = m_textComp.Get();
        const size_t n = StepLength(m_message, index, text && text->SupportRichText());
        shown.append(m_message, index, n);
        index += n;
        if (text) text->SetText(shown);
        if (m_sound) ZDCore::UI::PlayButtonSound(ZDCore::UI::ButtonSound::TALK);
        // Not reset by SetText, so after an odd number of steps the next message starts with the
        // opposite choice.
        m_sound = !m_sound;
        // The wait also follows the last step, so the callback comes one interval after the full
        // text appears.
        co_await eng::WaitSeconds(m_typeSpeed);
    }
    // Cleared before the callback, so that a callback which calls SetText does not stop this
    // finished task or have its new state wiped.
    m_typing = {};
    m_running = false;
    if (callback) callback();
}

void TextWriter::Reflect(eng::FieldVisitor& v) {
    v.Field("m_textComp", m_textComp);
    v.Field("m_sound", m_sound);
    v.Field("m_message", m_message);
    v.Field("m_typeSpeed", m_typeSpeed);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::TextWriter)
    .Method("FinishMessage", &ZDGameplay::TextWriter::FinishMessage)
    .Method("ClearMessage", &ZDGameplay::TextWriter::ClearMessage);
