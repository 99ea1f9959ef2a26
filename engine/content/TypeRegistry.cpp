/*
 * Keeps one process-wide table of content types, looked up by registered name or by C++ type.
 * Registrations enter through Add, usually from static initializers, and entries are never
 * removed, so the TypeInfo pointers handed out stay valid. AddComponent goes from a name to the
 * type's addTo factory, which comes back through AttachComponent to label the new component and
 * give it to its game object.
 */
#include "engine/content/TypeRegistry.h"

#include <deque>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/object/GameObject.h"

namespace eng {

namespace {

struct Registry {
    std::deque<TypeInfo> types;  // deque: TypeInfo addresses stay valid as types are added
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};

// Built on first call, so static initializers in other source files can register whatever order
// they run in.
Registry& State() {
    static Registry r;
    return r;
}

}  // namespace

// Game objects are not content types, but content may bind their methods.
ZD_REGISTER_TYPE(GameObject).Method("SetActive", &GameObject::SetActive);
// Every object has its one Transform: known by name, never added by content.
[[maybe_unused]] static const bool s_transformRegistered = [] {
    // With addTo cleared, AddComponent refuses the name while Find still returns the type.
    if (const TypeInfo* t = TypeRegistry::Register<Transform>("Transform").Info()) const_cast<TypeInfo*>(t)->addTo = nullptr;
    return true;
}();

const TypeInfo* TypeInfo::Base() const {
    return baseType == std::type_index(typeid(void)) ? nullptr : TypeRegistry::Find(baseType);
}

// Searches the type itself before its bases, so a derived registration hides a base method of the
// same name. The guard of 64 levels ends the walk if base types form a cycle.
const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    int guard = 0;
    for (const TypeInfo* t = this; t && guard < 64; t = t->Base(), ++guard)
        for (const auto& m : t->methods)
            if (m.name == methodName) return &m;
    return nullptr;
}

std::string TypeRegistry::StripNamespaces(std::string_view name) {
    size_t scope = name.rfind("::");
    if (scope != std::string_view::npos) name = name.substr(scope + 2);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    return std::string(name);
}

// Returns null for a rejected entry, which turns the chained Base and Method calls into no-ops.
// Repeating the same name and type is rejected without a log message.
TypeInfo* TypeRegistry::Add(TypeInfo info) {
    Registry& r = State();
    if (auto it = r.byName.find(info.name); it != r.byName.end()) {
        if (it->second->type != info.type)
            Log::Error("TypeRegistry: two types are registered as '" + info.name + "'; the second is ignored");
        return nullptr;
    }
    if (r.byType.count(info.type)) {
        Log::Error("TypeRegistry: '" + info.name + "' is registered twice under different names");
        return nullptr;
    }
    TypeInfo& stored = r.types.emplace_back(std::move(info));
    // The keys come from the stored entry because info has been moved from.
    r.byName[stored.name] = &stored;
    r.byType[stored.type] = &stored;
    return &stored;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    Registry& r = State();
    auto it = r.byName.find(std::string(name));
    return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    Registry& r = State();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::OfObject(const Object* obj) {
    if (!obj) return nullptr;
    const std::type_info& type = typeid(*obj);
    // Copies ask for the same few types over and over: a small cache spares hashing type names.
    struct Slot {
        const std::type_info* type = nullptr;
        const TypeInfo* info = nullptr;
        size_t registered = 0;
    };
    thread_local Slot cache[8];
    const size_t registered = State().types.size();
    // Drops the low four address bits, then picks one of eight slots: 0x1230 gives 0x123, slot 3.
    // A colliding type simply overwrites the slot.
    Slot& slot = cache[(reinterpret_cast<uintptr_t>(&type) >> 4) & 7];
    // A cached null is valid too, but only until the type count changes, since a later
    // registration could supply the missing type.
    if (slot.type == &type && slot.registered == registered) return slot.info;
    const TypeInfo* info = Find(std::type_index(type));
    slot = {&type, info, registered};
    return info;
}

std::string_view TypeRegistry::NameOf(const Object* obj) {
    const TypeInfo* t = OfObject(obj);
    return t ? std::string_view(t->name) : std::string_view();
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (const auto& t : State().types) out.push_back(&t);
    return out;
}

Component* TypeRegistry::AttachComponent(GameObject& go, std::unique_ptr<Component> c, unsigned phaseMask) {
    if (const TypeInfo* t = OfObject(c.get())) c->SetTypeName(t->name.c_str());
    return go.AddComponentRaw(std::move(c), phaseMask);
}

Component* TypeRegistry::AddComponent(GameObject& go, std::string_view typeName) {
    const TypeInfo* t = Find(typeName);
    if (!t) {
        Log::Error("no component type named '" + std::string(typeName) + "'");
        return nullptr;
    }
    // addTo is also null for component types that are abstract or lack a default constructor.
    if (t->kind != TypeKind::Component || !t->addTo) {
        Log::Error("'" + std::string(typeName) + "' is not a component type that content can add");
        return nullptr;
    }
    return t->addTo(go);
}

}  // namespace eng
