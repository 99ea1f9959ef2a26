#pragma once
// The base of every scene manager: one live instance per class, found or created on first use,
// kept across scene loads, with Init called exactly once per class.
#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/runtime/Application.h"
#include "game/core/BaseBehaviour.h"
#include "game/util/Registered.h"

namespace ZDCore::Utils {

/// Set when the application quits, so late Instance calls never create objects.
struct ApplicationQuitting {
    bool quitting = false;
};

/// "ZDCore.Utils.Foo" style name of a C++ type (namespaces joined by dots).
std::string FullTypeName(const std::type_info& type);

template <typename T>
class SceneSingleton : public BaseBehaviour, public Registered<T> {
public:
    /// The live instance, found in the loaded scenes or created on first use; none while quitting.
    static T* Instance() {
        if (T* t = s_instance.Get()) return t;
        if (Quitting()) return s_instance.Get();
        // One placed in a scene that has not woken yet (its Awake would set it): the instances are
        // listed, so no search of every object.
        if (T* found = Registered<T>::FirstOnActiveObject()) s_instance = found;
        if (!s_instance) {
            isTemporaryInstance = true;
            eng::GameObject* go = eng::GameObject::Create(FullTypeName(typeid(T)));
            if (!go) return nullptr;
            go->AddComponent<T>();  // its Awake stores it (and runs Init)
            if (!s_instance) s_instance = go->GetComponent<T>();
        }
        if (!s_isInitialized) {
            T* t = s_instance.Get();
            eng::Object::DontDestroyOnLoad(t->GetGameObject());
            s_isInitialized = true;
            t->Init();
        }
        return s_instance.Get();
    }
    /// True when a live instance exists; never creates one.
    static bool Exist() { return static_cast<bool>(s_instance); }
    static inline bool isTemporaryInstance = false;

    /// The manager's one-time set-up.
    virtual void Init() {}

    void Awake() override {
        if (!s_instance) {
            s_instance = static_cast<T*>(this);
        } else if (s_instance.Get() != this) {
            // A duplicate removes itself (only the component) and never sets up.
            eng::Object::DestroyImmediate(this);
            return;
        }
        if (s_isInitialized) return;
        eng::Object::DontDestroyOnLoad(GetGameObject());
        s_isInitialized = true;
        s_instance->Init();
    }
    void OnApplicationQuit() override { QuittingHolder().quitting = true; }

    /// Tests only: forget the class-wide values, as a fresh process would have them.
    static void ResetForTests() {
        s_instance.Reset();
        s_isInitialized = false;
        isTemporaryInstance = false;
        QuittingHolder().quitting = false;
    }

protected:
    static bool Quitting() { return QuittingHolder().quitting || eng::Application::IsQuitting(); }
    static ApplicationQuitting& QuittingHolder() {
        static ApplicationQuitting holder;  // made when the class is first used
        return holder;
    }
    static inline eng::Ref<T> s_instance;
    static inline bool s_isInitialized = false;
};

}  // namespace ZDCore::Utils
