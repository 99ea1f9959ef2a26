#include "game/player/Player.h"

#include <vector>

#include "engine/content/LayerMask.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/destruction/Rubble.h"
#include "game/player/ICollectable.h"
#include "game/presentation/audio/GameSounds.h"
#include "game/util/TagsAndLayers.h"

bool Player::TryCollect(eng::GameObject* other) {
    if (!other || other->IsDestroyPending()) return false;
    static const int deadBrick = eng::LayerMask::NameToLayer(TagsAndLayers::LAYER_DEADBLOCK);
    if (other->Layer() != deadBrick) return false;
    eng::Transform* mouth = m_mouthTransform.Get();
    if (!mouth) mouth = GetTransform();
    // A glued block lying in a clump is part of the body of the block it hangs on, which carries
    // the rubble: touching any block of the clump swallows the clump's rubble.
    Rubble* rubble = other->GetComponent<Rubble>();
    if (!rubble) rubble = other->GetComponentInParent<Rubble>();
    if (rubble) {
        if (rubble->IsCollected()) return false;
        rubble->Collected(mouth);
        Gulp();
        return true;
    }
    std::vector<eng::Component*> components;
    other->GetComponents<eng::Component>(components);
    for (eng::Component* c : components)
        if (auto* piece = dynamic_cast<ICollectable*>(c); piece && piece->CanBeCollected()) {
            piece->Collected(mouth);
            Gulp();
            return true;
        }
    return false;
}

// Every swallow asks for its gulp; in a feast the sound's own limit keeps it to a few a second.
void Player::Gulp() { ZDAudio::GameSounds::Play(ZDAudio::GameSounds::Sound::RUBBLE_GULP); }

void Player::OnCollisionEnter(const eng::Collision& collision) { TryCollect(collision.gameObject); }

void Player::OnTriggerEnter(eng::Collider* other) {
    if (other) TryCollect(other->GetGameObject());
}

void Player::OnTriggerStay(eng::Collider* other) {
    if (other) TryCollect(other->GetGameObject());
}

void Player::Reflect(eng::FieldVisitor& v) { v.Field("m_mouthTransform", m_mouthTransform); }

ZD_REGISTER_TYPE(Player);
