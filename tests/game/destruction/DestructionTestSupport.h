/*
 * Lets a destruction test start from cleared static state and then put wall blocks together in
 * code, with no scene to load. The reset belongs at the start of a test, ahead of the first block.
 * The layer lookup feeds the block builder, which hands back the Block itself so a test can act on
 * it at once.
 */
#pragma once
// Small worlds of blocks built in code for the destruction tests.
#include "engine/content/LayerMask.h"
#include "engine/object/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/destruction/Block.h"
#include "game/destruction/BlockManager.h"
#include "game/destruction/CubeSlicer.h"
#include "game/destruction/ImpactPool.h"
#include "game/destruction/SliceableManager.h"
#include "game/player/PlayerManager.h"
#include "game/presentation/FrameTaskHelper.h"
#include "game/util/TagsAndLayers.h"

namespace destructiontest {

inline void ResetDestruction() {
    Block::ResetForTests();
    SliceableManager::ResetForTests();
    BlockManager::ResetForTests();
    ImpactPool::ResetForTests();
    PlayerManager::ResetForTests();
    FrameTaskHelper::ResetForTests();
}

inline int Layer(const char* name) { return eng::LayerMask::NameToLayer(name); }

/// A 1 m wall block: kinematic body, box collider, tag "Wall", layer "Block".
inline Block* MakeBlock(eng::Vector3 position, eng::Transform* parent = nullptr) {
    eng::GameObject* go = eng::GameObject::Create("Block", parent);
    go->SetLayer(Layer(TagsAndLayers::LAYER_BLOCK));
    go->SetTag(TagsAndLayers::TAG_WALL);
    go->GetTransform()->SetPosition(position);
    go->AddComponent<eng::BoxCollider>()->SetSize({1, 1, 1});
    go->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
    // Block is added last, so the layer, tag, position, collider and body are already in place
    // when it joins the object.
    return go->AddComponent<Block>();
}

}  // namespace destructiontest
