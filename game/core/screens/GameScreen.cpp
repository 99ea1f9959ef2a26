#include "game/core/screens/GameScreen.h"

#include "engine/content/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/core/GameplayEvents.h"
#include "game/presentation/CoreEventHub.h"
#include "game/presentation/PopUpBase.h"

void GameScreen::Start() {
    m_subscriptions.Add(GameplayEvents::ShopOpenedEvent, eng::Bind(this, &GameScreen::OpenShop));
    m_subscriptions.AddClick(m_closeShopButton.Get(), eng::Bind(this, &GameScreen::CloseShop));
    m_subscriptions.Add(ZDCore::CoreEventHub::SystemBackPressed(), eng::Bind(this, &GameScreen::OnBackPressed));
}

// The back action closes the open shop panel as its close button does; a pop-up over it goes first.
void GameScreen::OnBackPressed() {
    if (!ShopOpen() || GetGameObject()->IsDestroyPending()) return;
    if (ZDCore::UI::PopUpBase::IsTherePopupActive()) return;
    CloseShop();
}

void GameScreen::OnDestroy() {
    m_subscriptions.Clear();
}

void GameScreen::OpenShop() {
    // A replaced game screen lives until the end of the frame; only the screen in play opens its shop.
    if (GetGameObject()->IsDestroyPending()) return;
    if (eng::GameObject* shop = m_shopScreen.Get()) shop->SetActive(true);
}

void GameScreen::CloseShop() {
    if (eng::GameObject* shop = m_shopScreen.Get()) shop->SetActive(false);
    GameplayEvents::SendShopClosedEvent();
}

void GameScreen::Reflect(eng::FieldVisitor& v) {
    v.Field("m_shopScreen", m_shopScreen);
    v.Field("m_closeShopButton", m_closeShopButton);
}

ZD_REGISTER_TYPE(GameScreen)
    .Base<ZDUserInterface::Screen>()
    .Method("OpenShop", &GameScreen::OpenShop)
    .Method("CloseShop", &GameScreen::CloseShop);
