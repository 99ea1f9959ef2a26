#pragma once
// A typewriter: shows a message one character per step, a one-letter rich-text tag span (such as
// "<b>ab</b>") in one step, with the Talk sound on every other character.
#include <functional>
#include <string>

#include "engine/object/Behaviour.h"
#include "engine/object/FrameTask.h"
#include "engine/object/Ref.h"

namespace eng {
class Text;
}

namespace ZDGameplay {

class TextWriter : public eng::Behaviour {
public:
    using Callback = std::function<void()>;

    /// Uses the text on this object when none is set, and clears it.
    void Awake() override;
    /// Stops any typing, clears the text and types `text` at `typeSpeed` seconds a step; the
    /// callback runs after the last step.
    void SetText(const std::string& text, float typeSpeed, Callback callback = {});
    /// Shows the whole message at once (the callback is not called).
    void FinishMessage();
    void ClearMessage();
    bool IsTyping() const { return m_running; }
    const std::string& Message() const { return m_message; }

    /// The length of the next step of `message` from `index`: 1, or a whole one-letter tag span.
    static size_t StepLength(const std::string& message, size_t index, bool richText);

    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::Text> m_textComp;
    bool m_sound = true;
    std::string m_message;
    float m_typeSpeed = 0.015f;

private:
    eng::FrameTask Type(Callback callback);
    void StopTyping();
    eng::TaskHandle m_typing;
    bool m_running = false;
};

}  // namespace ZDGameplay
