#pragma once
// The creature's look: the equipped skin (body, belly and leg materials and the pattern parts it
// carries) and the wardrobe's spike material, applied when the creature starts and whenever the
// player equips something, so the creature wears it at once in the town and the shop.
#include <string>
#include <vector>

#include "engine/content/AssetRef.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/render/Material.h"

namespace eng {
class Renderer;
class Transform;
}
class PlayerMovementBase;

namespace ZDGameplay {

class ObjectCustomisationItemData;

/// What a skin template carries at its root: the materials it gives the creature's parts. The
/// template's children (spots, stripes, a mask) are copied onto the creature's rig.
class CreatureSkinLook : public eng::Behaviour {
public:
    eng::AssetRef<eng::Material> m_bodyMaterial;
    eng::AssetRef<eng::Material> m_legMaterial;
    void Reflect(eng::FieldVisitor& v) override;
};

class CreatureSkin : public eng::Behaviour {
public:
    static constexpr const char* SPIKES_CATEGORY = "spikes";

    void Start() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    /// Puts on the skin with that id (the default for an unknown one).
    void ApplySkin(const std::string& clientID);
    /// Puts on the equipped spike material of the wardrobe.
    void ApplySpikes();
    const std::string& SkinID() const { return m_skinID; }

    eng::Ref<eng::Renderer> m_body;
    std::vector<eng::Ref<eng::Renderer>> m_legs;
    eng::Ref<eng::GameObject> m_spikes;  ///< the parent of every spike, shown or not
    eng::Ref<eng::Transform> m_patternParent;
    eng::Ref<PlayerMovementBase> m_movement;

private:
    void OnCosmeticEquipped(const std::string& id) { ApplySkin(id); }
    void OnItemEquipped(const ObjectCustomisationItemData* item);
    std::string m_skinID;
    eng::Ref<eng::GameObject> m_pattern;
    bool m_subscribed = false;
};

}  // namespace ZDGameplay
