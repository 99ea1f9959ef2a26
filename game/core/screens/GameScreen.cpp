/*
 * Runs the play screen's shop panel: the shop-opened event shows it, while the close button and
 * the system back action hide it and announce the closing. Start makes the instance the current
 * one and hands the shop camera a query for the screen area left free, which ShopFreeArea works
 * out from the panel's card and the top bar. During a screen change an old and a new instance can
 * exist together, so the static pointer and the destroy-pending checks decide which one acts.
 */
#include "game/core/screens/GameScreen.h"

#include <algorithm>

#include "engine/base/Screen.h"
#include "engine/content/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Button.h"
#include "game/core/GameplayEvents.h"
#include "game/economy/ShopCameraFraming.h"
#include "game/presentation/CoreEventHub.h"
#include "game/presentation/PopUpBase.h"

void GameScreen::Start() {
    s_current = this;
    // The query captures nothing and asks Current() at the time of the call, so it can outlive
    // this screen: with no screen in play it answers false.
    ShopCameraFraming::SetFreeAreaQuery([](eng::Rect& pixels) {
        GameScreen* screen = Current();
        return screen && screen->ShopFreeArea(pixels);
    });
    m_subscriptions.Add(GameplayEvents::ShopOpenedEvent, eng::Bind(this, &GameScreen::OpenShop));
    m_subscriptions.AddClick(m_closeShopButton.Get(), eng::Bind(this, &GameScreen::CloseShop));
    m_subscriptions.Add(ZDCore::CoreEventHub::SystemBackPressed(), eng::Bind(this, &GameScreen::OnBackPressed));
}

// The back action closes the open shop panel as its close button does; a pop-up over it goes first.
void GameScreen::OnBackPressed() {
    // Unlike the base version this never pops the screen; with the shop closed the back action
    // does nothing here.
    if (!ShopOpen() || GetGameObject()->IsDestroyPending()) return;
    if (ZDCore::UI::PopUpBase::IsTherePopupActive()) return;
    CloseShop();
}

void GameScreen::OnDestroy() {
    // The successor's Start may already have put itself in s_current, so the pointer is cleared
    // only if it is still ours.
    if (s_current == this) s_current = nullptr;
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

GameScreen* GameScreen::Current() {
    return s_current && !s_current->GetGameObject()->IsDestroyPending() ? s_current : nullptr;
}

namespace {

// Bounds in both axes are taken over all four corners, so the result doesn't depend on the corner
// order or on a flipped or rotated panel.
eng::Rect ScreenRectOf(const eng::RectTransform* rt) {
    eng::Vector3 c[4];
    rt->GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const eng::Vector3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return eng::Rect::MinMax(x0, y0, x1, y1);
}

}  // namespace

bool GameScreen::ShopFreeArea(eng::Rect& pixels) const {
    const eng::RectTransform* card = m_shopCard.Get();
    if (!ShopOpen() || !card) return false;
    const float w = float(eng::Screen::Width()), h = float(eng::Screen::Height());
    const eng::Rect c = ScreenRectOf(card);
    float top = h;
    if (const eng::RectTransform* bar = m_topBar.Get()) top = std::min(top, ScreenRectOf(bar).YMin());
    // On a 2000x1000 screen with the bar's bottom at 900 and a card over x 700 to 1300, y 0 to
    // 800, above is 2000x100 and each side 700x900, so left wins; right has to be strictly larger
    // to replace it.
    const eng::Rect above = eng::Rect::MinMax(0.0f, std::min(c.YMax(), top), w, top);
    const eng::Rect left = eng::Rect::MinMax(0.0f, 0.0f, std::max(c.XMin(), 0.0f), top);
    const eng::Rect right = eng::Rect::MinMax(std::min(c.XMax(), w), 0.0f, w, top);
    // A card reaching past the screen edge or the bar can give a negative extent; clamping both
    // sides to zero stops two negatives from multiplying into a positive area.
    auto area = [](const eng::Rect& r) { return std::max(r.width, 0.0f) * std::max(r.height, 0.0f); };
    pixels = above;
    if (area(left) > area(pixels)) pixels = left;
    if (area(right) > area(pixels)) pixels = right;
    return area(pixels) > 0.0f;
}

void GameScreen::Reflect(eng::FieldVisitor& v) {
    v.Field("m_shopScreen", m_shopScreen);
    v.Field("m_closeShopButton", m_closeShopButton);
    v.Field("m_shopCard", m_shopCard);
    v.Field("m_topBar", m_topBar);
}

ZD_REGISTER_TYPE(GameScreen)
    .Base<ZDUserInterface::Screen>()
    .Method("OpenShop", &GameScreen::OpenShop)
    .Method("CloseShop", &GameScreen::CloseShop);
