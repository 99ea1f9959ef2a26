/*
 * Builds the wardrobe from two template objects and keeps its buttons in step with the bank and
 * the equipped items. Start makes a tab per category and selects one; each selection destroys the
 * old item buttons and makes new ones, which Config fills from the item's data. A press equips,
 * buys or starts a video, and UpdateButton then works out the look again from the manager instead
 * of tracking it. The same redraw runs on money and equip events, for which a button is subscribed
 * only while enabled.
 */
#include "game/progression/ui/ObjectCustomisationScreen.h"

#include <algorithm>

#include "engine/content/Instantiate.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/Transform.h"
#include "game/core/Zandro.h"
#include "game/core/screens/ScreenManager.h"
#include "game/economy/SimpleBank.h"
#include "game/presentation/AnimatorHelper.h"
#include "game/progression/customisation/ObjectCustomisationManager.h"

namespace ZDGameplay {

namespace {
using Manager = ObjectCustomisationManager;

// Text that can't be parsed as a colour gives white.
eng::Color Hex(const char* text) {
    return eng::Color::ParseHtml(text).value_or(eng::Color::white());
}

const eng::Color NAVY = Hex("#1B2A49");
const eng::Color RED = Hex("#E2453C");

struct Look {
    const char* label;
    const char* background;
};

// The comparison is by content, since the state is a std::string. An empty label makes SetState
// hide the state text, and a state not named here gets the look of an available item.
Look LookOf(const std::string& state) {
    if (state == ObjectCustomisationUIItem::EQUIPPED) return {"EQUIPPED", "#FFC93C"};
    if (state == ObjectCustomisationUIItem::EQUIP) return {"WEAR", "#FFFFFF"};
    if (state == ObjectCustomisationUIItem::PROGRESS_REWARD) return {"REWARD", "#DDE3EE"};
    if (state == ObjectCustomisationUIItem::CANT_AFFORD) return {"", "#EEF1F6"};
    // Not owned: the price (or the video button) says what it takes.
    if (state == ObjectCustomisationUIItem::RV_LOCKED) return {"", "#D9ECFF"};
    return {"", "#D8F5DC"};  // HighlightedAvailable
}
}  // namespace

// ---------------------------------------------------------------- item button

void ObjectCustomisationUIItem::Config(const ObjectCustomisationItemData* item) {
    m_data = item;
    // The id and the category are copied out so that later lookups don't need the item. A null
    // item clears both and stops here, and UpdateButton then does nothing.
    m_clientId = item ? item->clientID : "";
    m_upgradeCategory = item ? item->category.Get() : nullptr;
    if (!item) return;
    if (eng::UIImage* icon = m_icon.Get()) {
        if (item->displayImage.HasPath()) icon->SetSprite(item->displayImage.Get());
        icon->SetColor(item->displayColor);
    }
    if (eng::Text* name = m_name.Get()) name->SetText(item->displayName.empty() ? item->clientID : item->displayName);
    if (eng::Text* price = m_price.Get()) {
        // With a price of 250, an empty format gives "$250", "{0} coins" gives "250 coins", and a
        // format without the placeholder, such as "Cost ", gets the number at its end: "Cost 250".
        // Only the first "{0}" is replaced.
        const std::string n = std::to_string(item->price);
        if (m_priceFormat.empty()) {
            price->SetText("$" + n);
        } else {
            std::string text = m_priceFormat;
            const size_t at = text.find("{0}");
            price->SetText(at == std::string::npos ? text + n : text.replace(at, 3, n));
        }
    }
    UpdateButton();
    // Counted here and not in UpdateButton, which runs again on each money or equip event and
    // would count one offer many times.
    if (!Manager::Instance()->HasUnlocked(m_upgradeCategory.Get(), m_clientId) && item->isRewardVideo)
        Zandro::IncreaseRewardAdOfferedCount();
}

// The flag keeps adding and removing in pairs: a repeated call with the same value changes
// nothing, so a handler is never added twice. Each removal must bind the same object and method as
// its addition.
void ObjectCustomisationUIItem::Subscribe(bool on) {
    if (on == m_subscribed) return;
    m_subscribed = on;
    if (on) {
        SimpleBank::MoneyValueChanged += eng::Bind(this, &ObjectCustomisationUIItem::OnMoney);
        ObjectCustomisationEvents::ItemEquipped += eng::Bind(this, &ObjectCustomisationUIItem::OnEquipped);
    } else {
        SimpleBank::MoneyValueChanged -= eng::Bind(this, &ObjectCustomisationUIItem::OnMoney);
        ObjectCustomisationEvents::ItemEquipped -= eng::Bind(this, &ObjectCustomisationUIItem::OnEquipped);
    }
}

void ObjectCustomisationUIItem::OnEnable() {
    Subscribe(true);
    // The screen activates a new button before it calls Config, so there may be no item to draw
    // yet. On a later enable this catches up with changes missed while unsubscribed.
    if (m_data) UpdateButton();
}

void ObjectCustomisationUIItem::OnDisable() {
    Subscribe(false);
}

// The state string is also the name of the animation to play, so renaming a state constant means
// renaming the animation as well.
void ObjectCustomisationUIItem::SetState(const std::string& state) {
    m_state = state;
    if (::AnimatorHelper* anim = m_animator.Get()) anim->Play(state);
    const Look look = LookOf(state);
    if (eng::UIImage* bg = m_background.Get()) bg->SetColor(Hex(look.background));
    if (eng::Text* t = m_stateText.Get()) {
        t->GetGameObject()->SetActive(look.label[0] != '\0');
        t->SetText(look.label);
    }
    if (eng::Text* price = m_price.Get()) price->SetColor(state == CANT_AFFORD ? RED : NAVY);
}

// Derives the whole look from the manager's present data and keeps nothing from the last call, so
// it can be called at any time and any number of times.
void ObjectCustomisationUIItem::UpdateButton() {
    const ObjectCustomisationItemData* item = m_data.Get();
    if (!item) return;
    Manager* manager = Manager::Instance();
    const ObjectCustomisationCategoryData* category = m_upgradeCategory.Get();
    const bool owned = manager->HasUnlocked(category, m_clientId);
    const bool affordable = manager->CanAfford(m_clientId);
    const auto equippedList = manager->GetEquippedItems(category);
    // A category can have several items equipped at once, so the item is looked up in a list and
    // not compared with a single id.
    const bool equipped = std::find(equippedList.begin(), equippedList.end(), m_clientId) != equippedList.end();
    const bool progressReward = category && category->progressReward;
    const bool multi = category && category->multiEquip;
    // An item that is not owned in a progress-reward category can't be pressed at all. Otherwise a
    // press needs ownership, enough coins or a multi-equip category. In the last case the button
    // reacts even at a price of 500 with 100 coins, but OnButtonPressed asks the bank again before
    // it sells.
    if (eng::Button* main = m_mainButton.Get())
        main->SetInteractable(!(progressReward && !owned) && (owned || affordable || multi));
    // While the item is not owned, its data decides between the video button and the price, so
    // exactly one of the two is switched on; once it is owned, both go.
    if (eng::Button* video = m_videoRewardButton.Get())
        video->GetGameObject()->SetActive(!owned && item->isRewardVideo);
    if (eng::Text* price = m_price.Get()) price->GetGameObject()->SetActive(!owned && !item->isRewardVideo);
    if (eng::UIImage* lock = m_lockedImage.Get()) lock->GetGameObject()->SetActive(!owned);
    // The first match wins. Ownership comes before everything else, and a progress reward is shown
    // as such whatever the player's coins.
    if (owned) SetState(equipped ? EQUIPPED : EQUIP);
    else if (progressReward) SetState(PROGRESS_REWARD);
    else if (!affordable) SetState(CANT_AFFORD);
    else if (item->isRewardVideo) SetState(RV_LOCKED);
    else SetState(HIGHLIGHTED_AVAILABLE);
}

// Both the main and the video button of an item end here. The route depends on ownership and the
// item's data, not on which button was pressed.
void ObjectCustomisationUIItem::OnButtonPressed() {
    const ObjectCustomisationItemData* item = m_data.Get();
    if (!item) return;
    Manager* manager = Manager::Instance();
    if (manager->HasUnlocked(m_upgradeCategory.Get(), m_clientId)) {
        ShowVFX();
        manager->TryEquip(item);
        Zandro::SaveMilestone();
    } else if (item->isRewardVideo) {
        // The ad reports back later, and choosing another tab destroys this button in the
        // meantime. The callback therefore holds a Ref and looks the button up again instead of
        // keeping a raw pointer.
        eng::Ref<ObjectCustomisationUIItem> self(this);
        Zandro::ShowRewardAd(ObjectCustomisationAdLocations::UNLOCK_ITEM, [self] {
            if (ObjectCustomisationUIItem* b = self.Get()) b->AdSuccess();
        }, nullptr);
        // Nothing has changed yet, so there is nothing to redraw; AdSuccess does that once the
        // video is done.
        return;
    } else {
        SimpleBank* bank = SimpleBank::Instance();
        // The item is owned before the coins go: the bank's save then writes both at once, so no
        // moment holds the coins spent without the item.
        if (bank->CanAfford(item->price) && !(m_upgradeCategory && m_upgradeCategory->progressReward)) {
            ShowVFX();
            if (::AnimatorHelper* anim = m_animator.Get()) anim->Play(PURCHASE);
            manager->ItemPurchased(item);
            bank->Purchase(item->price);
        }
    }
    UpdateButton();
}

// Gives the item without touching the bank. No coin purchase follows whose save would include the
// item, so the milestone is saved here.
void ObjectCustomisationUIItem::AdSuccess() {
    const ObjectCustomisationItemData* item = m_data.Get();
    if (!item) return;
    ShowVFX();
    Manager::Instance()->ItemPurchased(item);
    Zandro::SaveMilestone();
    UpdateButton();
}

void ObjectCustomisationUIItem::ShowVFX() {
    eng::GameObject* vfx = m_vfx.Get();
    eng::GameObject* parent = m_vfxParent.Get();
    if (!vfx) return;
    // The effect goes under its own parent if one is set, otherwise under the button. The copy is
    // activated explicitly, so the effect it is made from may stay inactive.
    eng::GameObject* copy = eng::Instantiate(vfx, parent ? parent->GetTransform() : GetTransform());
    if (copy) copy->SetActive(true);
}

// Lists the references and the price format under their names. The item, category and state are
// left out because Config and UpdateButton set them at run time.
void ObjectCustomisationUIItem::Reflect(eng::FieldVisitor& v) {
    v.Field("m_icon", m_icon);
    v.Field("m_lockedImage", m_lockedImage);
    v.Field("m_price", m_price);
    v.Field("m_name", m_name);
    v.Field("m_stateText", m_stateText);
    v.Field("m_background", m_background);
    v.Field("m_mainButton", m_mainButton);
    v.Field("m_videoRewardButton", m_videoRewardButton);
    v.Field("m_animator", m_animator);
    v.Field("m_vfx", m_vfx);
    v.Field("m_vfxParent", m_vfxParent);
    v.Field("m_priceFormat", m_priceFormat);
}

// ---------------------------------------------------------------- tab

void ObjectCustomisationCategoryUIItem::Config(ObjectCustomisationScreen* screen,
                                               const ObjectCustomisationCategoryData* category) {
    m_screen = screen;
    m_categoryData = category;
    if (!category) return;
    if (eng::UIImage* image = m_displayImage.Get(); image && category->displayImage.HasPath())
        image->SetSprite(category->displayImage.Get());
    if (eng::Text* label = m_label.Get()) label->SetText(category->displayName.empty() ? category->clientID : category->displayName);
    // Each tab starts unselected; the screen marks the chosen one after all tabs exist.
    Look(false);
}

void ObjectCustomisationCategoryUIItem::Look(bool selected) {
    m_selected = selected;
    if (::AnimatorHelper* anim = m_animator.Get()) anim->Play(selected ? "Selected" : "Normal");
    // The tint goes to the image on the button's own object, and a button without one keeps its
    // colour.
    if (eng::Button* b = m_button.Get())
        if (auto* image = b->GetGameObject()->GetComponent<eng::UIImage>())
            image->SetColor(Hex(selected ? "#FFC93C" : "#FFFFFF"));
}

void ObjectCustomisationCategoryUIItem::SetSelected() {
    Look(true);
}

void ObjectCustomisationCategoryUIItem::SetDeselected() {
    Look(false);
}

void ObjectCustomisationCategoryUIItem::OnPressed() {
    // The tab doesn't change its own look. The screen does that, because the previous tab has to
    // be deselected in the same step.
    if (ObjectCustomisationScreen* screen = m_screen.Get()) screen->CategoryTabPressed(this);
}

void ObjectCustomisationCategoryUIItem::Reflect(eng::FieldVisitor& v) {
    v.Field("m_displayImage", m_displayImage);
    v.Field("m_label", m_label);
    v.Field("m_animator", m_animator);
    v.Field("m_button", m_button);
}

// ---------------------------------------------------------------- screen

void ObjectCustomisationScreen::Start() {
    ObjectCustomisationEvents::SendObjectCustomisationScreenShown(true);
    Manager* manager = Manager::Instance();
    SimpleBank::MoneyValueChanged += eng::Bind(this, &ObjectCustomisationScreen::ShowCoins);
    m_subscribed = true;
    // The event tells only of changes, so the present amount has to be shown once by hand.
    ShowCoins(SimpleBank::Instance()->Money());
    eng::GameObject* tabTemplate = m_tabTemplate.Get();
    eng::GameObject* tabsRoot = m_upgradeTabsRoot.Get();
    // The templates are only there to be copied, so they are hidden and each copy is activated on
    // its own.
    if (tabTemplate) tabTemplate->SetActive(false);
    if (eng::GameObject* b = m_buttonTemplate.Get()) b->SetActive(false);
    for (const ObjectCustomisationCategoryData* category : manager->Categories()) {
        if (!tabTemplate || !tabsRoot) break;
        eng::GameObject* tab = eng::Instantiate(tabTemplate, tabsRoot->GetTransform());
        tab->SetName("Tab_" + category->clientID);
        tab->SetActive(true);
        auto* item = tab->GetComponent<ObjectCustomisationCategoryUIItem>();
        if (!item) continue;
        item->Config(this, category);
        if (eng::Button* b = item->m_button.Get()) b->OnClick().AddListener(eng::Bind(item, &ObjectCustomisationCategoryUIItem::OnPressed));
        m_spawnedTabs.emplace_back(item);
    }
    // Opens on the category of the dearest item the player can pay for. If there is none, the
    // first category is taken, and without any categories nothing is selected. This has to come
    // after the loop, as the selection searches the spawned tabs.
    const ObjectCustomisationItemData* best = manager->FindMostExpensiveAffordableItem();
    const ObjectCustomisationCategoryData* first = best ? best->category.Get() : nullptr;
    if (!first && !manager->Categories().empty()) first = manager->Categories().front();
    if (first) SelectUpgradePanel(first);
}

void ObjectCustomisationScreen::ShowCoins(int64_t money) {
    if (eng::Text* t = m_coinsText.Get()) t->SetText(std::to_string(money));
}

void ObjectCustomisationScreen::SelectUpgradePanel(const ObjectCustomisationCategoryData* category) {
    // The old tab is deselected before the new one is marked, so pressing the current tab again
    // leaves it selected. The reference is cleared in between, so a category without a tab leaves
    // no tab selected.
    if (ObjectCustomisationCategoryUIItem* previous = m_currentSelectedTab.Get()) previous->SetDeselected();
    m_currentSelectedTab = nullptr;
    for (const auto& t : m_spawnedTabs)
        if (ObjectCustomisationCategoryUIItem* tab = t.Get(); tab && tab->Category() == category) m_currentSelectedTab = tab;
    EnableUpgradePanel(category);
    if (ObjectCustomisationCategoryUIItem* tab = m_currentSelectedTab.Get()) tab->SetSelected();
}

void ObjectCustomisationScreen::CategoryTabPressed(ObjectCustomisationCategoryUIItem* tab) {
    if (tab) SelectUpgradePanel(tab->Category());
}

// Rebuilds the item buttons from scratch, even for the category already shown. The list is emptied
// before new buttons are added, so Buttons() returns none of the old ones.
void ObjectCustomisationScreen::EnableUpgradePanel(const ObjectCustomisationCategoryData* category) {
    for (const auto& b : m_spawnedButtons)
        if (ObjectCustomisationUIItem* button = b.Get()) eng::Object::Destroy(button->GetGameObject());
    m_spawnedButtons.clear();
    eng::GameObject* templ = m_buttonTemplate.Get();
    eng::GameObject* panel = m_upgradePanelsRoot.Get();
    if (templ && panel) {
        for (const ObjectCustomisationItemData* item : Manager::Instance()->GetDataForCategory(category)) {
            eng::GameObject* copy = eng::Instantiate(templ, panel->GetTransform());
            copy->SetName("Item_" + item->clientID);
            auto* button = copy->GetComponent<ObjectCustomisationUIItem>();
            copy->SetActive(true);
            if (!button) continue;
            button->Config(item);
            // Both buttons call the same method, and a missing one is skipped.
            if (eng::Button* main = button->m_mainButton.Get())
                main->OnClick().AddListener(eng::Bind(button, &ObjectCustomisationUIItem::OnButtonPressed));
            if (eng::Button* video = button->m_videoRewardButton.Get())
                video->OnClick().AddListener(eng::Bind(button, &ObjectCustomisationUIItem::OnButtonPressed));
            m_spawnedButtons.emplace_back(button);
        }
    }
    // Sent after the new buttons are in place, so a listener that asks the screen for them gets
    // the new set.
    ObjectCustomisationEvents::SendCategorySelected(category);
}

const ObjectCustomisationCategoryData* ObjectCustomisationScreen::SelectedCategory() const {
    const ObjectCustomisationCategoryUIItem* tab = m_currentSelectedTab.Get();
    return tab ? tab->Category() : nullptr;
}

std::vector<ObjectCustomisationUIItem*> ObjectCustomisationScreen::Buttons() const {
    std::vector<ObjectCustomisationUIItem*> out;
    for (const auto& b : m_spawnedButtons)
        if (ObjectCustomisationUIItem* button = b.Get()) out.push_back(button);
    return out;
}

void ObjectCustomisationScreen::OnBackPressed() {
    // A second press while the screen is closing must not send the event, run the callback or pop
    // another screen.
    if (m_closed) return;
    m_closed = true;
    ObjectCustomisationEvents::SendObjectCustomisationScreenShown(false);
    if (m_onComplete) {
        // The copy keeps the callable alive while it runs, even if the callback sets a new one on
        // this screen.
        auto done = m_onComplete;
        done();
    }
    ZDUserInterface::ScreenManager::Instance()->PopScreen();
}

void ObjectCustomisationScreen::OnDestroy() {
    // The flag is set in Start, so a screen destroyed before that has no handler to remove.
    if (m_subscribed) SimpleBank::MoneyValueChanged -= eng::Bind(this, &ObjectCustomisationScreen::ShowCoins);
    m_subscribed = false;
}

void ObjectCustomisationScreen::Reflect(eng::FieldVisitor& v) {
    v.Field("m_upgradeTabsRoot", m_upgradeTabsRoot);
    v.Field("m_upgradePanelsRoot", m_upgradePanelsRoot);
    v.Field("m_tabTemplate", m_tabTemplate);
    v.Field("m_buttonTemplate", m_buttonTemplate);
    v.Field("m_coinsText", m_coinsText);
}

}  // namespace ZDGameplay

// The method is registered under a text name, which must stay in step with whatever refers to it
// by that name.
ZD_REGISTER_TYPE(ZDGameplay::ObjectCustomisationUIItem).Method("OnButtonPressed", &ZDGameplay::ObjectCustomisationUIItem::OnButtonPressed);
ZD_REGISTER_TYPE(ZDGameplay::ObjectCustomisationCategoryUIItem).Method("OnPressed", &ZDGameplay::ObjectCustomisationCategoryUIItem::OnPressed);
ZD_REGISTER_TYPE(ZDGameplay::ObjectCustomisationScreen)
    .Base<ZDUserInterface::Screen>()
    .Method("OnBackPressed", &ZDGameplay::ObjectCustomisationScreen::OnBackPressed);
