#pragma once
// Base of everything the engine can destroy: game objects, components and assets.
#include <cstdint>
#include <string>

#include "engine/base/DelegateOwner.h"

namespace eng {

class Object {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique for the life of the process; never reused.
    int GetInstanceID() const { return m_instanceId; }
    const std::string& Name() const { return m_name ? m_name->text : NoName(); }
    void SetName(std::string name);
    /// Takes `other`'s name without a copy of its own (copies and cut pieces of one object share
    /// it); a later SetName gives this object its own again.
    void ShareName(const Object& other);

    /// Destroys at the end of the frame (game objects take their children and components with them).
    /// Refs to the object read null from then on, not before. `delaySeconds` > 0 waits that much game time.
    static void Destroy(Object* obj, float delaySeconds = 0.0f);
    /// Destroys now; for tools and tests.
    static void DestroyImmediate(Object* obj);
    /// Keeps a root game object (or a component's object) alive across scene loads.
    static void DontDestroyOnLoad(Object* obj);
    /// True once Destroy was called (the object still exists until the end of the frame).
    bool IsDestroyPending() const { return m_destroyPending; }

    /// Handle parts for Ref<T>.
    uint32_t Slot() const { return m_slot; }
    uint32_t Generation() const { return m_generation; }
    /// The live object in a slot with the given generation, or null.
    static Object* Resolve(uint32_t slot, uint32_t generation);
    /// Number of live engine objects (leak and bench reports).
    static size_t LiveCount();

protected:
    /// Called by Destroy/DestroyImmediate; game objects and components override to tear down.
    virtual void OnDestroyRequested(bool immediate);
    friend class ObjectWorld;
    friend class GameObject;

private:
    static const std::string& NoName();
    // Most objects are components, which go by their game object's name: a name is held only once
    // one is given, and copies share it (an object costs 32 bytes, a town has a few hundred
    // thousand). Objects live on the main thread, so the count needs no atomics.
    struct SharedName {
        std::string text;
        uint32_t users = 1;
    };
    void DropName();
    SharedName* m_name = nullptr;
    int m_instanceId = 0;
    uint32_t m_slot = 0;
    uint32_t m_generation = 0;

protected:
    bool m_destroyPending = false;
};

/// The name messages about `obj` carry (engine/base/Log.h): an object's own, a component's object's;
/// empty for none.
std::string LogName(const Object* obj);

/// Delegates bound to an engine object (engine/base/Event.h) are skipped once it is destroyed.
DelegateOwner DelegateOwnerOf(const Object* obj);

}  // namespace eng
