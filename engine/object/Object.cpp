/*
 * Gives each engine object a slot and generation that weak handles are checked against, stores
 * shared names, and routes destroy requests. The constructor claims a slot and the destructor
 * frees it, so Resolve answers null for a handle whose object is gone. Destroy and
 * DestroyImmediate go through the current ObjectWorld when there is one, and otherwise straight to
 * the object's OnDestroyRequested.
 */
#include "engine/object/Object.h"

#include <vector>

#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

#include "engine/object/ObjectWorld.h"

namespace eng {
namespace {

// The slot table behind Ref<T>: a slot keeps its generation when freed and bumps it, so stale
// handles never resolve to a newer object in the same slot.
struct SlotEntry {
    Object* object = nullptr;
    // Raised both when the slot is taken and when it is freed: a first object gets 1, its release
    // makes it 2, and the next object gets 3, so a handle holding 1 no longer matches.
    uint32_t generation = 0;
};

struct SlotTable {
    // A handle of slot 0 and generation 0 matches this entry and so resolves to null.
    std::vector<SlotEntry> slots{SlotEntry{}};  // slot 0 is never used
    std::vector<uint32_t> freeList;
    size_t live = 0;
    int nextInstanceId = 1;
};

// Built on first use, so objects constructed during static initialization find it ready.
SlotTable& Table() {
    static SlotTable t;
    return t;
}

}  // namespace

Object::Object() : Object(std::string()) {}

Object::Object(std::string name) {
    if (!name.empty()) m_name = new SharedName{std::move(name)};
    SlotTable& t = Table();
    m_instanceId = t.nextInstanceId++;
    if (!t.freeList.empty()) {
        m_slot = t.freeList.back();
        t.freeList.pop_back();
    } else {
        m_slot = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    // The reference is taken after push_back, which may move the entries.
    SlotEntry& s = t.slots[m_slot];
    // Zero is skipped when the counter wraps, so no live object has generation 0.
    if (++s.generation == 0) s.generation = 1;
    s.object = this;
    m_generation = s.generation;
    ++t.live;
}

// Runs after the derived destructors, so handles still resolve while those execute.
Object::~Object() {
    DropName();
    SlotTable& t = Table();
    SlotEntry& s = t.slots[m_slot];
    s.object = nullptr;
    if (++s.generation == 0) s.generation = 1;
    t.freeList.push_back(m_slot);
    --t.live;
}

const std::string& Object::NoName() {
    static const std::string none;
    return none;
}

void Object::SetName(std::string name) {
    // A sole user changes the text in place. Otherwise the object leaves the shared block and
    // makes its own: if three share a name and one is renamed, the other two keep the old text.
    if (m_name && m_name->users == 1) {
        m_name->text = std::move(name);
        return;
    }
    DropName();
    if (!name.empty()) m_name = new SharedName{std::move(name)};
}

void Object::ShareName(const Object& other) {
    // Without this check, sharing with itself would drop the name and then read back null.
    if (other.m_name == m_name) return;
    DropName();
    m_name = other.m_name;
    if (m_name) ++m_name->users;
}

void Object::DropName() {
    if (m_name && --m_name->users == 0) delete m_name;
    m_name = nullptr;
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
    SlotTable& t = Table();
    if (slot >= t.slots.size()) return nullptr;
    const SlotEntry& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

size_t Object::LiveCount() { return Table().live; }

void Object::OnDestroyRequested(bool immediate) {
    (void)immediate;
    // Plain objects (assets) are owned by whoever created them; destroying one releases it there.
}

void Object::Destroy(Object* obj, float delaySeconds) {
    if (!obj) return;
    if (ObjectWorld* e = ObjectWorld::Current()) {
        e->QueueDestroy(obj, delaySeconds);
    } else {
        // With no world there is no queue or clock, so the delay is ignored.
        DestroyImmediate(obj);
    }
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj) return;
    if (ObjectWorld* e = ObjectWorld::Current())
        e->DestroyNow(obj);
    else
        obj->OnDestroyRequested(true);
}

void Object::DontDestroyOnLoad(Object* obj) {
    if (ObjectWorld* e = ObjectWorld::Current()) e->MarkPersistent(obj);
}

std::string LogName(const Object* obj) {
    if (!obj) return {};
    if (auto* c = dynamic_cast<const Component*>(obj))
        if (const GameObject* go = c->GetGameObject()) return go->Name();
    return obj->Name();
}

namespace {
bool ObjectAlive(unsigned slot, unsigned generation) { return Object::Resolve(slot, generation) != nullptr; }
}  // namespace

// Keeps the slot and generation instead of the pointer, so the check can be made after the object
// is gone.
DelegateOwner DelegateOwnerOf(const Object* obj) {
    if (!obj) return {};
    return {&ObjectAlive, obj->Slot(), obj->Generation()};
}

}  // namespace eng
