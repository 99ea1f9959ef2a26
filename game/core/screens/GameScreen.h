#pragma once
// The screen shown during play: the HUD, and the shop panel that opens when the creature walks into
// the shop.
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "game/core/screens/Screen.h"
#include "game/util/Subscriptions.h"

namespace eng {
class Button;
}

class GameScreen : public ZDUserInterface::Screen {
public:
    /// Shows the shop panel (ShopOpenedEvent).
    void OpenShop();
    /// Hides the shop panel and sends ShopClosedEvent.
    void CloseShop();
    /// The device's back action: closes the shop panel when it is open and no pop-up is over it.
    void OnBackPressed();
    bool ShopOpen() const { return m_shopScreen && m_shopScreen->ActiveSelf(); }

    void Start() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::GameObject> m_shopScreen;  ///< a child object, hidden at first
    eng::Ref<eng::Button> m_closeShopButton;

private:
    ZDGameplay::Subscriptions m_subscriptions;
};
