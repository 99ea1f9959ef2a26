/*
 * Stands in for a wall's own collider, which the wall removes in its Awake. Awake here links this
 * object to the wall above it, and Setup copies the shape and pose, so the original is needed only
 * during that call.
 */
#include "game/destruction/DestructableWallCollider.h"

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "game/destruction/DestructableWall.h"
#include "game/util/TagsAndLayers.h"
#include "engine/content/LayerMask.h"

void DestructableWallCollider::Awake() {
    // The wall is looked up once, from the parent this object has at Awake; Setup's later change
    // of parent does not repeat the search.
    if (eng::Transform* parent = GetTransform()->Parent())
        m_wall = parent->GetGameObject()->GetComponentInParent<DestructableWall>(true);
    if (DestructableWall* wall = m_wall.Get()) wall->RegisterWallCollider(this);
}

void DestructableWallCollider::Setup(eng::Collider* initialCollider) {
    if (!initialCollider) return;
    eng::GameObject* go = GetGameObject();
    eng::GameObject* source = initialCollider->GetGameObject();
    go->SetName(source->Name() + "_Collider");
    int layer = eng::LayerMask::NameToLayer(TagsAndLayers::LAYER_BLOCK);
    if (layer >= 0) go->SetLayer(layer);
    // Box and mesh shapes are copied; for another kind of collider the object gets its name, layer
    // and pose but no shape.
    if (auto* box = dynamic_cast<eng::BoxCollider*>(initialCollider)) {
        auto* mine = go->AddComponent<eng::BoxCollider>();
        mine->SetSize(box->Size());
        mine->SetCenter(box->Center());
        mine->SetSharedMaterial(box->SharedMaterial());
    } else if (auto* mesh = dynamic_cast<eng::MeshCollider*>(initialCollider)) {
        auto* mine = go->AddComponent<eng::MeshCollider>();
        mine->SetSharedMesh(mesh->SharedMesh());
        mine->SetSharedMaterial(mesh->SharedMaterial());
    }
    eng::Transform* from = source->GetTransform();
    eng::Transform* t = GetTransform();
    // The parent comes first because the local pose below is relative to it.
    t->SetParent(from->Parent(), false);
    t->SetLocalPositionAndRotation(from->LocalPosition(), from->LocalRotation());
    t->SetLocalScale(from->LocalScale());
}

ZD_REGISTER_TYPE(DestructableWallCollider);
