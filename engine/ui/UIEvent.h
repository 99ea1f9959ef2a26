#pragma once
// The listener list of a UI control (a button's click, a slider's value): listeners are added and
// removed by comparable delegates, so a component removes exactly what it added.
#include "engine/base/Event.h"

namespace eng {

template <typename... Args>
class UIEvent {
public:
    using Listener = Delegate<Args...>;
    /// eng::Bind(this, &T::Method), a free function, or a lambda (removable only by its copy).
    void AddListener(Listener l) { m_event += std::move(l); }
    void RemoveListener(const Listener& l) { m_event -= l; }
    void RemoveAllListeners() { m_event.Clear(); }
    void Invoke(Args... args) const { m_event.Send(args...); }
    size_t ListenerCount() const { return m_event.Count(); }

private:
    Event<Args...> m_event;
};

}  // namespace eng
