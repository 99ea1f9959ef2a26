#pragma once
// Handlers on events, each taken off again together: by Clear (from OnDestroy or OnDisable) or
// when the holder goes. For events that outlive their subscriber: the class-wide ones (the hub,
// the managers' change events, the touch areas' input).
//
//   void Start() override {
//       m_subscriptions.Add(GameplayEvents::BlockReleasedEvent, eng::Bind(this, &Creature::OnBlockReleased));
//   }
//   void OnDestroy() override { m_subscriptions.Clear(); }
//
// Button clicks too (AddClick): the button may go first, and its listener goes with it.
#include <functional>
#include <utility>
#include <vector>

#include "engine/base/Event.h"

namespace eng {
class Button;
}

namespace ZDGameplay {

class Subscriptions {
public:
    Subscriptions() = default;
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;
    ~Subscriptions() { Clear(); }

    template <typename... Args>
    void Add(eng::Event<Args...>& event, typename eng::Event<Args...>::Handler handler) {
        event += handler;
        m_undo.emplace_back([&event, handler] { event -= handler; });
    }
    /// A click listener on a button; taken off again only while the button still exists.
    void AddClick(eng::Button* button, eng::Delegate<> handler);
    /// Takes every handler off, the last added first.
    void Clear() {
        std::vector<std::function<void()>> undo = std::move(m_undo);
        m_undo.clear();
        for (auto it = undo.rbegin(); it != undo.rend(); ++it) (*it)();
    }
    bool Empty() const { return m_undo.empty(); }
    size_t Count() const { return m_undo.size(); }

private:
    std::vector<std::function<void()>> m_undo;
};

}  // namespace ZDGameplay
