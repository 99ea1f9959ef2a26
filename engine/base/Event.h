#pragma once
// Event<Args...>: an ordered list of comparable delegates.
//   +=  appends (the same handler twice runs twice)      -=  removes one occurrence (absent: nothing)
//   Send calls the handlers subscribed when it began, synchronously, in order; one removed while the
//   send is under way is skipped from then on.
//
//   m_onChanged += eng::Bind(this, &Widget::OnChanged);   ...   m_onChanged -= eng::Bind(this, &Widget::OnChanged);
//   m_onChanged += eng::Bind(this, [this] { Refresh(); });   // skipped once this object is destroyed
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/DelegateOwner.h"

namespace eng {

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

    /// Object + member function: compares equal to another delegate of the same pair. Skipped once
    /// an engine object bound this way is destroyed.
    template <typename T>
    Delegate(T* obj, void (T::*method)(Args...)) : m_kind(Kind::Member), m_obj(obj), m_owner(DelegateOwnerOf(obj)) {
        using M = void (T::*)(Args...);
        static_assert(sizeof(M) <= sizeof(m_key));
        std::memcpy(m_key, &method, sizeof(M));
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

    /// A callable owned by an object (a lambda capturing `this`): unique like any callable, and
    /// skipped once the owner, an engine object, is destroyed.
    template <typename T, typename F,
              typename = std::enable_if_t<std::is_invocable_v<F&, Args...> && !std::is_member_function_pointer_v<F>>>
    Delegate(const T* owner, F fn) : Delegate(std::move(fn)) {
        m_obj = const_cast<T*>(owner);
        m_owner = DelegateOwnerOf(owner);
    }

    explicit operator bool() const { return m_kind != Kind::None; }
    /// False once a bound engine object is destroyed.
    bool IsAlive() const { return m_owner.Alive(); }
    void operator()(Args... args) const {
        if (m_kind != Kind::None && IsAlive()) m_call(*this, std::forward<Args>(args)...);
    }
    /// The bound object or owner, if any.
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
    void* m_obj = nullptr;
    DelegateOwner m_owner;
    alignas(void*) unsigned char m_key[2 * sizeof(void*)] = {};
    std::shared_ptr<std::function<void(Args...)>> m_callable;
    void (*m_call)(const Delegate&, Args...) = nullptr;
};

/// Binds an object and one of its member functions into a comparable delegate.
template <typename T, typename... Args>
Delegate<Args...> Bind(T* obj, void (T::*method)(Args...)) {
    return Delegate<Args...>(obj, method);
}

/// Binds a callable to its owner: `Bind<Args...>(this, [this](Args...) { ... })`; the delegate is
/// skipped once the owner is destroyed. Arguments default to none.
template <typename... Args, typename T, typename F,
          typename = std::enable_if_t<!std::is_member_function_pointer_v<F>>>
Delegate<Args...> Bind(const T* owner, F fn) {
    return Delegate<Args...>(owner, std::move(fn));
}

template <typename... Args>
class Event {
public:
    using Handler = Delegate<Args...>;

    Event() = default;
    // A copy gets entries of its own: removing from one event never marks the other's.
    Event(const Event& o) { CopyFrom(o); }
    Event& operator=(const Event& o) {
        if (this != &o) CopyFrom(o);
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    Event& operator+=(Handler h) {
        if (!h) return *this;
        auto next = m_handlers ? std::make_shared<List>(*m_handlers) : std::make_shared<List>();
        next->push_back(std::make_shared<Entry>(Entry{std::move(h), false}));
        m_handlers = std::move(next);
        return *this;
    }
    Event& operator-=(const Handler& h) {
        if (!m_handlers) return *this;
        for (size_t i = 0; i < m_handlers->size(); ++i)
            if ((*m_handlers)[i]->handler == h) {
                // A send under way holds the old list; the mark makes it skip the entry too.
                (*m_handlers)[i]->removed = true;
                auto next = std::make_shared<List>(*m_handlers);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                m_handlers = std::move(next);
                return *this;
            }
        return *this;
    }
    /// Calls the handlers subscribed when the send began, in subscription order, skipping those
    /// removed since.
    void Send(Args... args) const {
        std::shared_ptr<const List> snapshot = m_handlers;
        if (!snapshot) return;
        for (const auto& e : *snapshot)
            if (!e->removed) e->handler(args...);
    }
    void operator()(Args... args) const { Send(args...); }
    void Clear() {
        if (m_handlers)
            for (const auto& e : *m_handlers) e->removed = true;
        m_handlers.reset();
    }
    size_t Count() const { return m_handlers ? m_handlers->size() : 0; }
    bool Empty() const { return Count() == 0; }
    bool Contains(const Handler& h) const {
        if (!m_handlers) return false;
        for (const auto& e : *m_handlers)
            if (e->handler == h) return true;
        return false;
    }

private:
    struct Entry {
        Handler handler;
        bool removed;
    };
    using List = std::vector<std::shared_ptr<Entry>>;
    void CopyFrom(const Event& o) {
        if (!o.m_handlers) {
            m_handlers.reset();
            return;
        }
        auto next = std::make_shared<List>();
        next->reserve(o.m_handlers->size());
        for (const auto& e : *o.m_handlers) next->push_back(std::make_shared<Entry>(Entry{e->handler, false}));
        m_handlers = std::move(next);
    }
    std::shared_ptr<const List> m_handlers;
};

}  // namespace eng
