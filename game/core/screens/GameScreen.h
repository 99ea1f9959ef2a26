#pragma once
// The screen shown during play: the HUD, and the shop panel that opens when the creature walks into
// the shop.
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "game/core/screens/Screen.h"
#include "game/util/Subscriptions.h"

#include "engine/base/Rect.h"

namespace eng {
class Button;
class RectTransform;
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

    /// The part of the screen (pixels, origin bottom-left) that the open shop panel and the top bar
    /// leave free: above the panel's card, or beside it when that is larger (a wide screen). False
    /// when the shop is closed or the card is unknown.
    bool ShopFreeArea(eng::Rect& pixels) const;
    /// The game screen in play (the shop's camera frames its free area), or null.
    static GameScreen* Current();

    void Start() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::GameObject> m_shopScreen;  ///< a child object, hidden at first
    eng::Ref<eng::Button> m_closeShopButton;
    eng::Ref<eng::RectTransform> m_shopCard;  ///< the panel's card, which hides the view behind it
    eng::Ref<eng::RectTransform> m_topBar;    ///< the HUD's top bar, which stays over the view

private:
    ZDGameplay::Subscriptions m_subscriptions;
    static inline GameScreen* s_current = nullptr;
};
