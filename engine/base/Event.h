#pragma once
// Event<Args...>: an ordered list of comparable delegates.
//   +=  appends (the same handler twice runs twice)      -=  removes one occurrence (absent: nothing)
//   Send calls the list as it was when the send began (copy-on-write), synchronously, in order.
//
//   m_onChanged += eng::Bind(this, &Widget::OnChanged);   ...   m_onChanged -= eng::Bind(this, &Widget::OnChanged);
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

class Object;
namespace detail {
/// Liveness of engine objects bound into delegates: a delegate whose object is destroyed is skipped.
bool ObjectAlive(unsigned slot, unsigned generation);
void ObjectIdentity(const Object* obj, unsigned& slot, unsigned& generation);
}  // namespace detail

template <typename... Args>
class Delegate {
public:
    Delegate() = default;

    /// A free function: compares equal to another delegate of the same function.
    Delegate(void (*fn)(Args...)) : m_kind(fn ? Kind::Free : Kind::None) {  // NOLINT: implicit on purpose
        static_assert(sizeof(fn) <= sizeof(m_key));
        std::memcpy(m_key, &fn, sizeof(fn));
        m_call = [](const Delegate& d, Args... args) {
            void (*f)(Args...);
            std::memcpy(&f, d.m_key, sizeof(f));
            f(std::forward<Args>(args)...);
        };
    }

    /// Object + member function: compares equal to another delegate of the same pair.
    template <typename T>
    Delegate(T* obj, void (T::*method)(Args...)) : m_kind(Kind::Member), m_obj(obj) {
        using M = void (T::*)(Args...);
        static_assert(sizeof(M) <= sizeof(m_key));
        std::memcpy(m_key, &method, sizeof(M));
        if constexpr (std::is_base_of_v<Object, T>) {
            m_isObject = true;
            detail::ObjectIdentity(obj, m_slot, m_generation);
        }
        m_call = [](const Delegate& d, Args... args) {
            M m;
            std::memcpy(&m, d.m_key, sizeof(M));
            (static_cast<T*>(d.m_obj)->*m)(std::forward<Args>(args)...);
        };
    }

    /// Any callable. Each such delegate is unique: only copies of it compare equal.
    template <typename F, typename = std::enable_if_t<std::is_invocable_v<F&, Args...> &&
                                                      !std::is_convertible_v<F, void (*)(Args...)>>>
    Delegate(F fn)  // NOLINT: implicit on purpose
        : m_kind(Kind::Callable), m_callable(std::make_shared<std::function<void(Args...)>>(std::move(fn))) {
        m_call = [](const Delegate& d, Args... args) { (*d.m_callable)(std::forward<Args>(args)...); };
    }

    explicit operator bool() const { return m_kind != Kind::None; }
    /// False once a bound engine object is destroyed.
    bool IsAlive() const { return !m_isObject || detail::ObjectAlive(m_slot, m_generation); }
    void operator()(Args... args) const {
        if (m_kind != Kind::None && IsAlive()) m_call(*this, std::forward<Args>(args)...);
    }
    const void* Target() const { return m_obj; }

    bool operator==(const Delegate& o) const {
        if (m_kind != o.m_kind) return false;
        switch (m_kind) {
            case Kind::None: return true;
            case Kind::Free: return std::memcmp(m_key, o.m_key, sizeof(void (*)())) == 0;
            case Kind::Member: return m_obj == o.m_obj && m_call == o.m_call && std::memcmp(m_key, o.m_key, sizeof m_key) == 0;
            case Kind::Callable: return m_callable == o.m_callable;
        }
        return false;
    }
    bool operator!=(const Delegate& o) const { return !(*this == o); }

private:
    enum class Kind : unsigned char { None, Free, Member, Callable };
    Kind m_kind = Kind::None;
    bool m_isObject = false;
    void* m_obj = nullptr;
    unsigned m_slot = 0, m_generation = 0;
    alignas(void*) unsigned char m_key[2 * sizeof(void*)] = {};
    std::shared_ptr<std::function<void(Args...)>> m_callable;
    void (*m_call)(const Delegate&, Args...) = nullptr;
};

/// Binds an object and one of its member functions into a comparable delegate.
template <typename T, typename... Args>
Delegate<Args...> Bind(T* obj, void (T::*method)(Args...)) {
    return Delegate<Args...>(obj, method);
}

template <typename... Args>
class Event {
public:
    using Handler = Delegate<Args...>;

    Event& operator+=(Handler h) {
        if (!h) return *this;
        auto next = m_handlers ? std::make_shared<List>(*m_handlers) : std::make_shared<List>();
        next->push_back(std::move(h));
        m_handlers = std::move(next);
        return *this;
    }
    Event& operator-=(const Handler& h) {
        if (!m_handlers) return *this;
        for (size_t i = 0; i < m_handlers->size(); ++i)
            if ((*m_handlers)[i] == h) {
                auto next = std::make_shared<List>(*m_handlers);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                m_handlers = std::move(next);
                return *this;
            }
        return *this;
    }
    /// Calls the handlers subscribed when the send began, in subscription order.
    void Send(Args... args) const {
        std::shared_ptr<const List> snapshot = m_handlers;
        if (!snapshot) return;
        for (const Handler& h : *snapshot) h(args...);
    }
    void operator()(Args... args) const { Send(args...); }
    void Clear() { m_handlers.reset(); }
    size_t Count() const { return m_handlers ? m_handlers->size() : 0; }
    bool Empty() const { return Count() == 0; }
    bool Contains(const Handler& h) const {
        if (!m_handlers) return false;
        for (const Handler& x : *m_handlers)
            if (x == h) return true;
        return false;
    }

private:
    using List = std::vector<Handler>;
    std::shared_ptr<const List> m_handlers;
};

}  // namespace eng
