/*
 * Shows one cosmetic as an icon and an owned count, and equips the next one on each press. Start
 * fills the icon and count through Refresh, then settles whether the button shows at all. Refresh
 * reads its figures from CosmeticManager, so OnPressed only has to change the equipped item and
 * call it again.
 */
#include "game/progression/widgets/CosmeticButton.h"

#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "game/progression/Cosmetics.h"

namespace ZDGameplay {

void CosmeticButton::Start() {
    Refresh();
    GetGameObject()->SetActive(CosmeticManager::Instance()->NumberOfUnlocks() > MIN_NUM_UNLOCKS);
}

void CosmeticButton::Refresh() {
    CosmeticManager* cosmetics = CosmeticManager::Instance();
    const CosmeticData* item = m_displayNextItem ? cosmetics->GetNextCosmetic() : cosmetics->GetEquippedCosmetic();
    if (eng::UIImage* icon = m_cosmeticIcon.Get(); icon && item) {
        // The button image wins over the display image; with neither path set, the old sprite
        // stays and only the colour changes.
        if (item->buttonImage.HasPath()) icon->SetSprite(item->buttonImage.Get());
        else if (item->displayImage.HasPath()) icon->SetSprite(item->displayImage.Get());
        icon->SetColor(item->displayColor);
    }
    // With 3 unlocks and NumberOfCosmetics at 9 this reads "3/10".
    if (eng::Text* t = m_unlockNumDisplay.Get())
        t->SetText(std::to_string(cosmetics->NumberOfUnlocks()) + "/" + std::to_string(cosmetics->NumberOfCosmetics() + 1));
}

void CosmeticButton::OnPressed() {
    CosmeticManager* cosmetics = CosmeticManager::Instance();
    cosmetics->EquipCosmetic(cosmetics->GetNextCosmeticID());
    Refresh();
}

void CosmeticButton::Reflect(eng::FieldVisitor& v) {
    v.Field("m_cosmeticIcon", m_cosmeticIcon);
    v.Field("m_unlockNumDisplay", m_unlockNumDisplay);
    v.Field("m_cosmeticLabel", m_cosmeticLabel);
    v.Field("m_displayNextItem", m_displayNextItem);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::CosmeticButton).Method("OnPressed", &ZDGameplay::CosmeticButton::OnPressed);
