/*
 * Presents one cosmetic and, if asked to, unlocks and equips it as the pop-up closes. Config fills
 * the display and may start the timed close; both the timer and the close button go through Award
 * before closing.
 */
#include "game/progression/popups/PopUpCosmeticUnlock.h"

#include "engine/content/TypeRegistry.h"
#include "game/progression/Cosmetics.h"
#include "game/progression/ProgressionAnalytics.h"

namespace ZDGameplay {

void PopUpCosmeticUnlock::Config(const CosmeticData* data, std::function<void()> closeCallback, bool autoClose,
                                 bool awardOnClose) {
    m_unlockID = data ? data->clientID : "";
    m_closeCallback = std::move(closeCallback);
    m_autoAwardUnlock = awardOnClose;
    if (data) {
        if (eng::UIImage* image = m_displayImage.Get()) {
            // Without a picture path the image keeps the sprite it already has and is only tinted.
            if (data->displayImage.HasPath()) image->SetSprite(data->displayImage.Get());
            image->SetColor(data->displayColor);
        }
        if (eng::Text* name = m_displayName.Get()) name->SetText(data->localKey);
    }
    if (autoClose) StartTask(AutoClose());
}

eng::FrameTask PopUpCosmeticUnlock::AutoClose() {
    co_await eng::WaitRealSeconds(CLOSED_DELAY);
    Award();
    if (m_closeCallback) {
        // The copy keeps the running function alive even if it leads to m_closeCallback being
        // replaced.
        auto callback = m_closeCallback;
        callback();
    }
    Close();
}

void PopUpCosmeticUnlock::OnCloseButtonPressed() {
    Award();
    Close();
}

void PopUpCosmeticUnlock::Award() {
    // The button and the timer can both get here, so m_awarded limits the award to once.
    if (!m_autoAwardUnlock || m_awarded || m_unlockID.empty()) return;
    m_awarded = true;
    CosmeticManager* cosmetics = CosmeticManager::Instance();
    // Read before unlocking, as afterwards a new unlock could not be told from an old one; only a
    // new one is reported.
    const bool had = cosmetics->HasUnlockedCosmetic(m_unlockID);
    cosmetics->UnlockItemWithClientID(m_unlockID, true);
    // An item already owned is equipped all the same.
    cosmetics->EquipCosmetic(m_unlockID);
    if (!had && cosmetics->HasUnlockedCosmetic(m_unlockID)) ProgressionAnalytics::SendItemUnlocked(m_unlockID, "gift");
}

void PopUpCosmeticUnlock::Reflect(eng::FieldVisitor& v) {
    v.Field("m_displayImage", m_displayImage);
    v.Field("m_displayName", m_displayName);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::PopUpCosmeticUnlock)
    .Base<ZDCore::UI::PopUpBase>()
    .Method("OnCloseButtonPressed", &ZDGameplay::PopUpCosmeticUnlock::OnCloseButtonPressed);
