#pragma once
// An event configured in content: an ordered list of calls, each a target object, the name of a
// method its type registered (TypeBuilder::Method) and an optional argument. Invoke runs the calls,
// then the listeners added in code.
//
//   PersistentEvent<> m_onClick;              // calls that take nothing or a value from content
//   PersistentEvent<std::string> m_event;     // calls may also take the string Invoke passes
//
// In content: "m_onClick": [{"target": 12, "method": "ResetGame"},
//                           {"target": 7, "method": "SetActive", "argument": false}]
// A call without an argument to a method that takes one passes the event's own argument.
// A target that is a game object means the first of its components that has the method.
#include <string>
#include <tuple>
#include <typeindex>
#include <vector>

#include "engine/base/Event.h"
#include "engine/object/Ref.h"
#include "engine/object/Reflect.h"

namespace eng {

struct PersistentCall {
    Ref<Object> target;
    std::string method;
    ContentValue argument;  ///< monostate: none given

    void Reflect(FieldVisitor& v) {
        v.Field("target", target);
        v.Field("method", method);
        v.Variant("argument", argument);
    }
};

namespace detail {
/// Runs one call; `dynamicArg` points at a `dynamicType` value, or is null. Problems are logged.
void InvokePersistentCall(const PersistentCall& call, const void* dynamicArg, std::type_index dynamicType);
/// Why the call cannot run (empty when it can).
std::string CheckPersistentCall(const PersistentCall& call, std::type_index dynamicType);
}  // namespace detail

template <typename... Args>
class PersistentEvent {
    static_assert(sizeof...(Args) <= 1, "persistent events pass at most one argument");

public:
    /// The configured calls in order, then the runtime listeners.
    void Invoke(Args... args) const {
        // A copy: a call may reconfigure this event or destroy its owner.
        const std::vector<PersistentCall> calls = m_calls;
        if constexpr (sizeof...(Args) == 0) {
            for (const auto& c : calls) detail::InvokePersistentCall(c, nullptr, typeid(void));
        } else {
            auto call = [&](const auto& arg) {
                using D = std::decay_t<decltype(arg)>;
                for (const auto& c : calls) detail::InvokePersistentCall(c, &arg, typeid(D));
            };
            (call(args), ...);
        }
        m_listeners.Send(args...);
    }

    void AddListener(Delegate<Args...> listener) { m_listeners += std::move(listener); }
    void RemoveListener(const Delegate<Args...>& listener) { m_listeners -= listener; }
    /// Removes the runtime listeners; the configured calls stay.
    void RemoveAllListeners() { m_listeners.Clear(); }
    size_t ListenerCount() const { return m_listeners.Count(); }

    /// Configures a call from code (tools and tests), as content would.
    void AddCall(Object* target, std::string method, ContentValue argument = {}) {
        m_calls.push_back({Ref<Object>(target), std::move(method), std::move(argument)});
    }
    const std::vector<PersistentCall>& Calls() const { return m_calls; }
    size_t CallCount() const { return m_calls.size(); }

    void ReflectValue(FieldVisitor& v, const char* name) {
        size_t n = v.BeginList(name, m_calls.size());
        if (v.AssignsFields()) m_calls.resize(n);
        for (size_t i = 0; i < n && i < m_calls.size(); ++i) {
            v.Field(nullptr, m_calls[i]);
            if (v.Validates()) {
                std::string problem = detail::CheckPersistentCall(m_calls[i], DynamicType());
                if (!problem.empty()) v.Problem(problem);
            }
        }
        v.EndList();
    }

private:
    static std::type_index DynamicType() {
        if constexpr (sizeof...(Args) == 0)
            return typeid(void);
        else
            return typeid(std::decay_t<std::tuple_element_t<0, std::tuple<Args...>>>);
    }
    std::vector<PersistentCall> m_calls;
    Event<Args...> m_listeners;
};

}  // namespace eng
