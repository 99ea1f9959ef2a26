/*
 * Copies an object hierarchy in two passes: the first creates the objects and components and
 * records original-to-copy pairs in a RefRemapTable, the second plays the reflected fields across
 * with references redirected through that table. Pose and active flags come last, since they
 * override what the earlier passes left. The public entry points wrap CopyHierarchy in an
 * ActivationHold and finish the copy's name, and its pose where one is given, before the hold
 * ends, so Awake sees a completed copy.
 */
#include "engine/content/Instantiate.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/content/FieldCopy.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Engine.h"

namespace eng {

namespace {

// The void pointer must have been made from a Component*, not from a derived type's pointer,
// because the cast back assumes exactly that type.
void ReflectComponent(void* c, FieldVisitor& v) { static_cast<Component*>(c)->Reflect(v); }

struct Pair {
    const Component* src;
    Component* dst;
};

// The map belongs to the caller and outlives the copier, which lets InstantiateComponent look up a
// copy afterwards.
struct Copier {
    RefRemapTable& map;
    std::vector<Pair> components;
    std::vector<std::pair<const GameObject*, GameObject*>> objects;

    // Recurses depth first, so a parent's pairs come before its children's. Fields, enabled flags
    // and active flags are left to CopyHierarchy.
    GameObject* Structure(const GameObject* src, Transform* parent) {
        GameObject* dst = GameObject::Create(std::string(), parent);
        if (!dst) return nullptr;
        dst->ShareName(*src);
        dst->ReserveComponents(src->ComponentCount());
        dst->SetTag(src->Tag());
        dst->SetLayer(src->Layer());
        map.Add(src, dst);
        map.Add(src->GetTransform(), dst->GetTransform());
        objects.emplace_back(src, dst);
        components.push_back({src->GetTransform(), dst->GetTransform()});
        for (const auto& c : src->Components()) {
            // The Transform came with the new object and is already paired above; adding it here
            // would pair it twice.
            if (c.get() == src->GetTransform()) continue;
            const TypeInfo* t = TypeRegistry::OfObject(c.get());
            // A skipped component gets no map entry, so references to it in the copy keep pointing
            // at the original.
            if (!t || !t->addTo) {
                const Component& unknown = *c;
                Log::Error("Instantiate: '" + src->Name() + "' has a component of an unregistered type (" +
                               typeid(unknown).name() + "); the copy goes without it",
                           LogName(src));
                continue;
            }
            Component* d = t->addTo(*dst);
            map.Add(c.get(), d);
            components.push_back({c.get(), d});
        }
        for (Transform* child : src->GetTransform()->Children()) Structure(child->GetGameObject(), dst->GetTransform());
        return dst;
    }
};

}  // namespace

namespace content {

GameObject* CopyHierarchy(const GameObject* original, Transform* parent, bool worldPositionStays, RefRemapTable& map) {
    if (!original) return nullptr;
    if (!Engine::Current()) {
        Log::Error("Instantiate needs a running engine");
        return nullptr;
    }
    Copier copier{map, {}, {}};
    // Counts the hierarchy first so the vectors can be sized once; the map takes one entry per
    // object and one per component.
    size_t objects = 0, components = 0;
    std::vector<const Transform*> stack{original->GetTransform()};
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        ++objects;
        components += t->GetGameObject()->ComponentCount();
        for (const Transform* c : t->Children()) stack.push_back(c);
    }
    map.Reserve(objects + components);
    copier.components.reserve(components);
    copier.objects.reserve(objects);
    GameObject* root = copier.Structure(original, parent);
    if (!root) return nullptr;
    // Fields once every copy exists, so references anywhere in the hierarchy find their copies.
    for (const Pair& p : copier.components) {
        if (!CopyFields(&ReflectComponent, const_cast<Component*>(p.src), p.dst, &map))
            Log::Error("Instantiate: the fields of a " + std::string(TypeRegistry::NameOf(p.src)) +
                           " on '" + p.src->GetGameObject()->Name() + "' differ by value; the copy is partial",
                       LogName(p.src));
        if (!p.src->Enabled()) p.dst->SetEnabled(false);
    }
    // Runs after the field copy, which has just written the original's local pose. Local scale is
    // world scale divided by the parent's, per axis: 6 under a parent of 2 gives 3, and a parent
    // axis of 0 gives 0 instead of dividing by zero.
    if (worldPositionStays) {
        const Transform* ot = original->GetTransform();
        Transform* rt = root->GetTransform();
        rt->SetPositionAndRotation(ot->Position(), ot->Rotation());
        Vector3 ws = ot->LossyScale();
        Vector3 ps = parent ? parent->LossyScale() : Vector3::one();
        rt->SetLocalScale({ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0});
    }
    for (auto& [src, dst] : copier.objects)
        if (!src->ActiveSelf() && src != original) dst->SetActive(false);
    // The root of a template is kept inactive while stored, so its own flag says nothing about the
    // content; the recorded flag is used instead. An object below a template's root uses its own
    // flag.
    bool rootActive = Resources::IsTemplateObject(original) && !original->GetTransform()->Parent()
                          ? Resources::TemplateRootActive(original)
                          : original->ActiveSelf();
    if (!rootActive) root->SetActive(false);
    return root;
}

}  // namespace content

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        Log::Error("Instantiate: the original is null");
        return nullptr;
    }
    RefRemapTable map;
    GameObject* copy = nullptr;
    {
        // The inner scope ends the hold before the return, so unless an outer hold is active,
        // Awake and OnEnable have run when the caller gets the copy.
        ActivationHold hold;
        copy = content::CopyHierarchy(original, parent, worldPositionStays, map);
        if (copy) copy->SetName(original->Name() + "(Clone)");
    }
    return copy;
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!original) {
        Log::Error("Instantiate: the original is null");
        return nullptr;
    }
    RefRemapTable map;
    GameObject* copy = nullptr;
    {
        ActivationHold hold;
        // World pose is not kept here because the given one replaces it below; the copy retains
        // the original's local scale.
        copy = content::CopyHierarchy(original, parent, false, map);
        if (copy) {
            copy->SetName(original->Name() + "(Clone)");
            copy->GetTransform()->SetPositionAndRotation(position, rotation);
        }
    }
    return copy;
}

Component* InstantiateComponent(const Component* original, Transform* parent, bool worldPositionStays) {
    if (!original || !original->GetGameObject()) {
        Log::Error("Instantiate: the original component is null or has no object");
        return nullptr;
    }
    RefRemapTable map;
    Component* result = nullptr;
    {
        ActivationHold hold;
        GameObject* copy = content::CopyHierarchy(original->GetGameObject(), parent, worldPositionStays, map);
        if (copy) {
            copy->SetName(original->GetGameObject()->Name() + "(Clone)");
            Object* mapped = map.Map(const_cast<Component*>(original));
            // Map returns its argument when it has no copy, as for an unregistered type; the
            // comparison turns that into null so the caller never receives the original.
            if (mapped != original) result = static_cast<Component*>(mapped);
        }
    }
    return result;
}

}  // namespace eng
