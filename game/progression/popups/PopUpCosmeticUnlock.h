#pragma once
// Shows a newly won cosmetic (its picture and name) and can award it: unlocked and equipped when the
// pop-up closes, at once on the close button or after CLOSED_DELAY seconds with auto-close.
#include <functional>

#include "engine/object/Ref.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/presentation/PopUpBase.h"

namespace ZDGameplay {

class CosmeticData;

class PopUpCosmeticUnlock : public ZDCore::UI::PopUpBase {
public:
    static constexpr const char* POPUP_PATH = "Prefabs/Popups/PopUpCosmeticUnlock";
    static constexpr float CLOSED_DELAY = 2.0f;

    void Config(const CosmeticData* unlockData, std::function<void()> closeCallback, bool autoClose, bool awardOnClose);
    void OnCloseButtonPressed();
    bool AllowHardBackButtonPress() override { return false; }
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::UIImage> m_displayImage;
    eng::Ref<eng::Text> m_displayName;

private:
    void Award();
    eng::FrameTask AutoClose();
    std::function<void()> m_closeCallback;
    bool m_autoAwardUnlock = false;
    bool m_awarded = false;
    std::string m_unlockID;
};

}  // namespace ZDGameplay
