#pragma once
// A pool of copies of a template component: elements are handed out active and come back
// deactivated under the pool's default parent, so that frequent spawns reuse objects.
#include <deque>
#include <string>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/content/Instantiate.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"

namespace ZDGameplay {

template <typename T>
class Pool {
    static_assert(std::is_base_of_v<eng::Component, T>, "a pool holds components");

public:
    /// Makes `initialSize` copies of the template, named like it, under `defaultParent` (keeping
    /// their local layout), inactive. A pool with `dynamicSize` makes more copies when it runs dry.
    Pool(bool dynamicSize, T* templateComponent, int initialSize, eng::Transform* defaultParent = nullptr)
        : m_template(templateComponent), m_dynamicSize(dynamicSize), m_defaultParent(defaultParent) {
        if (!templateComponent) eng::Log::Error("Pool: no template component; the pool stays empty");
        for (int i = 0; i < initialSize && templateComponent; ++i)
            if (T* c = MakeCopy()) {
                c->GetGameObject()->SetActive(false);
                m_elements.push_back(c);
            }
    }

    /// GetElement(default parent, true).
    T* GetElement() { return GetElement(nullptr, true); }
    /// The oldest queued element (or a new copy when the pool may grow), under `newParent` (null:
    /// the default parent) and active; null when the pool is empty and may not grow.
    T* GetElement(eng::Transform* newParent, bool worldPositionStays) {
        if (!newParent) newParent = m_defaultParent.Get();
        T* element = nullptr;
        while (!element && !m_elements.empty()) {
            // Elements destroyed while they sat in the queue are dropped, never handed out.
            element = m_elements.front().Get();
            m_elements.pop_front();
            if (element && element->IsDestroyPending()) element = nullptr;
        }
        if (!element && m_dynamicSize) element = MakeCopy();
        if (!element) return nullptr;
        element->GetTransform()->SetParent(newParent, worldPositionStays);
        element->GetGameObject()->SetActive(true);
        return element;
    }
    /// Takes an element back: under the default parent (keeping its world pose), queued, inactive.
    /// Null and elements already queued are ignored.
    void ReturnElement(T* component) {
        if (!component) return;
        for (const eng::Ref<T>& queued : m_elements)
            if (queued == component) {
                eng::Log::Warning("Pool: '" + component->GetGameObject()->Name() + "' was returned twice");
                return;
            }
        component->GetTransform()->SetParent(m_defaultParent.Get(), true);
        m_elements.push_back(component);
        component->GetGameObject()->SetActive(false);
    }
    /// Destroys the objects of every queued element (at the end of the frame) and empties the queue.
    /// Elements handed out are left alone.
    void Clear() {
        for (const eng::Ref<T>& queued : m_elements)
            if (T* c = queued.Get()) eng::Object::Destroy(c->GetGameObject());
        m_elements.clear();
    }

    /// Elements waiting in the queue (destroyed ones included until they come up).
    size_t Count() const { return m_elements.size(); }
    bool DynamicSize() const { return m_dynamicSize; }
    T* Template() const { return m_template.Get(); }
    eng::Transform* DefaultParent() const { return m_defaultParent.Get(); }

private:
    T* MakeCopy() {
        T* templ = m_template.Get();
        if (!templ) {
            eng::Log::Warning("Pool: the template was destroyed; no new element can be made");
            return nullptr;
        }
        T* c = eng::Instantiate(templ, m_defaultParent.Get(), false);
        if (!c) return nullptr;
        c->GetGameObject()->SetName(templ->GetGameObject()->Name());
        return c;
    }

    std::deque<eng::Ref<T>> m_elements;
    eng::Ref<T> m_template;
    bool m_dynamicSize = false;
    eng::Ref<eng::Transform> m_defaultParent;
};

}  // namespace ZDGameplay
