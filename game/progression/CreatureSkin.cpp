/*
 * Dresses a creature in the equipped cosmetic and its spikes in the equipped wardrobe item. Start
 * subscribes to the equip events and then applies both looks once. A skin comes from the
 * cosmetic's template object, which supplies the body and leg materials and the pattern parts to
 * copy; the spikes take only a material. Where a look or material is missing, the creature keeps
 * what it wears.
 */
#include "game/progression/CreatureSkin.h"

#include <memory>

#include "engine/content/Instantiate.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/Transform.h"
#include "engine/render/Renderer.h"
#include "game/player/PlayerMovementBase.h"
#include "game/progression/Cosmetics.h"
#include "game/progression/customisation/ObjectCustomisationManager.h"

namespace ZDGameplay {

void CreatureSkinLook::Reflect(eng::FieldVisitor& v) {
    v.Field("m_bodyMaterial", m_bodyMaterial);
    v.Field("m_legMaterial", m_legMaterial);
}

void CreatureSkin::Start() {
    UnlockManager::CosmeticEquipped += eng::Bind(this, &CreatureSkin::OnCosmeticEquipped);
    ObjectCustomisationEvents::ItemEquipped += eng::Bind(this, &CreatureSkin::OnItemEquipped);
    m_subscribed = true;
    // The events report later changes only, so what is already equipped is applied here.
    ApplySkin(CosmeticManager::Instance()->GetClientIDOfCurrentCosmetic());
    ApplySpikes();
}

void CreatureSkin::OnDestroy() {
    // Start may not have run, in which case there is nothing to unsubscribe.
    if (!m_subscribed) return;
    UnlockManager::CosmeticEquipped -= eng::Bind(this, &CreatureSkin::OnCosmeticEquipped);
    ObjectCustomisationEvents::ItemEquipped -= eng::Bind(this, &CreatureSkin::OnItemEquipped);
    m_subscribed = false;
}

// Puts on the skin with this id, or the default one if the catalogue does not know it. The
// template is only read and is not placed in the scene itself. Without a CreatureSkinLook on it
// nothing changes, including the old pattern.
void CreatureSkin::ApplySkin(const std::string& clientID) {
    const CosmeticData* data = CosmeticManager::Instance()->GetCosmeticFromClientID(clientID);
    const eng::GameObject* templ = data ? data->visualObject.Get() : nullptr;
    const CreatureSkinLook* look = templ ? templ->GetComponent<CreatureSkinLook>() : nullptr;
    if (!look) return;
    // Taken from the item found, not from the argument, because the lookup may have fallen back to
    // the default.
    m_skinID = data->clientID;
    if (eng::Material* body = look->m_bodyMaterial.Get()) {
        // The body wears a copy of its own (the upgrade flash changes its colour), and the flash
        // and the mass upgrade return to this skin's colour and material.
        if (eng::Renderer* r = m_body.Get()) r->SetMaterial(std::make_unique<eng::Material>(*body), 0);
        if (PlayerMovementBase* movement = m_movement.Get()) {
            movement->m_baseMaterial.SetPath(look->m_bodyMaterial.Path());
            movement->m_baseColor = body->GetColor();
        }
    }
    // The legs share the skin's material instead of getting copies, so a colour change made on it
    // would show on every leg.
    if (eng::Material* leg = look->m_legMaterial.Get())
        for (const auto& l : m_legs)
            if (eng::Renderer* r = l.Get()) r->SetSharedMaterial(leg, 0);
    // The old pattern goes before the check below, so a skin without pattern parts does not keep
    // those of the previous one. Clearing the reference leaves nothing to destroy a second time.
    if (eng::GameObject* old = m_pattern.Get()) eng::Object::Destroy(old);
    m_pattern = nullptr;
    eng::Transform* parent = m_patternParent.Get();
    if (!parent || templ->GetTransform()->ChildCount() == 0) return;
    // The pattern parts are the template's children, copied under one holder on the rig.
    eng::GameObject* holder = eng::GameObject::Create("SkinPattern");
    holder->GetTransform()->SetParent(parent, false);
    for (int i = 0; i < templ->GetTransform()->ChildCount(); ++i)
        eng::Instantiate(templ->GetTransform()->GetChild(i)->GetGameObject(), holder->GetTransform());
    // Remembering the holder is enough: the next ApplySkin destroys it, and the copied parts sit
    // beneath it.
    m_pattern = holder;
}

// Uses the first equipped item of the spikes category. If the category, item, material or spikes
// object is missing, the spikes keep their present material.
void CreatureSkin::ApplySpikes() {
    ObjectCustomisationManager* wardrobe = ObjectCustomisationManager::Instance();
    const ObjectCustomisationCategoryData* category = wardrobe->GetCategoryData(SPIKES_CATEGORY);
    if (!category) return;
    const auto equipped = wardrobe->GetEquippedItems(category);
    const ObjectCustomisationItemData* item = equipped.empty() ? nullptr : wardrobe->FindItem(equipped.front());
    eng::Material* material = item ? item->material.Get() : nullptr;
    eng::GameObject* spikes = m_spikes.Get();
    if (!material || !spikes) return;
    std::vector<eng::Renderer*> renderers;
    spikes->GetComponentsInChildren<eng::Renderer>(renderers, true);
    for (eng::Renderer* r : renderers) r->SetSharedMaterial(material, 0);
}

// Reacts only to items of the spikes category; a null item or one without a category is ignored.
// The item serves just as a signal, since ApplySpikes asks the wardrobe again for what is
// equipped.
void CreatureSkin::OnItemEquipped(const ObjectCustomisationItemData* item) {
    const ObjectCustomisationCategoryData* category = item ? item->category.Get() : nullptr;
    if (category && category->clientID == SPIKES_CATEGORY) ApplySpikes();
}

void CreatureSkin::Reflect(eng::FieldVisitor& v) {
    v.Field("m_body", m_body);
    v.Field("m_legs", m_legs);
    v.Field("m_spikes", m_spikes);
    v.Field("m_patternParent", m_patternParent);
    v.Field("m_movement", m_movement);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::CreatureSkinLook);
ZD_REGISTER_TYPE(ZDGameplay::CreatureSkin);
