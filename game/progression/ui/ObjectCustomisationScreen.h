/*
 * Declares the wardrobe's three parts and how they refer to each other. The screen keeps the tabs
 * and item buttons it spawns as Refs and resolves them at each use, since either can be destroyed
 * first. A tab points back to its screen and passes presses to it, while an item button deals with
 * the manager and the bank directly. Tabs and item buttons show nothing useful until Config has
 * given them their data.
 */
#pragma once
// The wardrobe: a tab per customisation category and a button per item of the selected one. Items
// are bought with the bank's coins (or a rewarded video) and equipped at once.
#include <functional>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/core/screens/Screen.h"
#include "game/progression/customisation/ObjectCustomisationData.h"

// Declared outside the namespace, which is why the members below write ::AnimatorHelper.
class AnimatorHelper;

namespace ZDGameplay {

class ObjectCustomisationScreen;

/// One item's button: icon, name, price or video badge, lock, and its state.
class ObjectCustomisationUIItem : public eng::Behaviour {
public:
    // These values serve both as the result of State() and as animation names, so they must match
    // the animator's names.
    static constexpr const char* EQUIPPED = "Equipped";
    static constexpr const char* EQUIP = "Equip";
    static constexpr const char* LOCKED = "Locked";
    static constexpr const char* LOCKED_NO_PRICE = "LockedNoPrice";
    static constexpr const char* PROGRESS_REWARD = "ProgressReward";
    static constexpr const char* CANT_AFFORD = "CantAfford";
    static constexpr const char* RV_LOCKED = "RVLocked";
    static constexpr const char* HIGHLIGHTED_AVAILABLE = "HighlightedAvailable";
    // Played as an animation when coins are spent, but never stored as a state.
    static constexpr const char* PURCHASE = "Purchase";

    void Config(const ObjectCustomisationItemData* itemData);
    void UpdateButton();
    void OnButtonPressed();
    void AdSuccess();
    void ShowVFX();
    const std::string& State() const { return m_state; }
    const ObjectCustomisationItemData* Data() const { return m_data.Get(); }

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::UIImage> m_icon;
    eng::Ref<eng::UIImage> m_lockedImage;
    eng::Ref<eng::Text> m_price;
    eng::Ref<eng::Text> m_name;
    eng::Ref<eng::Text> m_stateText;  ///< "EQUIPPED", "EQUIP", "GET" ...
    eng::Ref<eng::UIImage> m_background;
    eng::Ref<eng::Button> m_mainButton;
    eng::Ref<eng::Button> m_videoRewardButton;
    eng::Ref<::AnimatorHelper> m_animator;
    eng::Ref<eng::GameObject> m_vfx;
    eng::Ref<eng::GameObject> m_vfxParent;
    // Text with "{0}" where the price goes; when empty, the price is shown with a dollar sign in
    // front.
    std::string m_priceFormat;

private:
    void Subscribe(bool on);
    // The amount is ignored, as the redraw asks the manager again. The same holds for the item in
    // OnEquipped: equipping one item can change the look of another.
    void OnMoney(int64_t) { UpdateButton(); }
    void OnEquipped(const ObjectCustomisationItemData*) { UpdateButton(); }
    void SetState(const std::string& state);
    eng::Ref<ObjectCustomisationItemData> m_data;
    // A copy of the item's id, used for the ownership, price and equipped checks.
    std::string m_clientId;
    eng::Ref<ObjectCustomisationCategoryData> m_upgradeCategory;
    std::string m_state;
    // True while the two event handlers are attached; only Subscribe changes it.
    bool m_subscribed = false;
};

/// One category's tab.
class ObjectCustomisationCategoryUIItem : public eng::Behaviour {
public:
    void Config(ObjectCustomisationScreen* screen, const ObjectCustomisationCategoryData* categoryData);
    void SetSelected();
    void SetDeselected();
    void OnPressed();
    // Null until Config has run with a category.
    const ObjectCustomisationCategoryData* Category() const { return m_categoryData.Get(); }
    bool Selected() const { return m_selected; }
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::UIImage> m_displayImage;
    eng::Ref<eng::Text> m_label;
    eng::Ref<::AnimatorHelper> m_animator;
    eng::Ref<eng::Button> m_button;

private:
    void Look(bool selected);
    eng::Ref<ObjectCustomisationScreen> m_screen;
    eng::Ref<ObjectCustomisationCategoryData> m_categoryData;
    bool m_selected = false;
};

class ObjectCustomisationScreen : public ZDUserInterface::Screen {
public:
    static constexpr const char* SCREEN_PATH = "Prefabs/Screens/ObjectCustomisationScreen";

    void Start() override;
    // Runs once, when the player goes back and before the screen is popped. Destroying the screen
    // in another way doesn't call it.
    void SetOnComplete(std::function<void()> onComplete) { m_onComplete = std::move(onComplete); }
    void SelectUpgradePanel(const ObjectCustomisationCategoryData* category);
    void CategoryTabPressed(ObjectCustomisationCategoryUIItem* tab);
    void EnableUpgradePanel(const ObjectCustomisationCategoryData* category);
    void OnBackPressed() override;
    // Taken from the selected tab, so it is null when no tab matches the chosen category.
    const ObjectCustomisationCategoryData* SelectedCategory() const;
    // Leaves out buttons that no longer exist, so the result can be shorter than the stored list.
    // The pointers hold only until the next selection, which destroys these buttons.
    std::vector<ObjectCustomisationUIItem*> Buttons() const;
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::GameObject> m_upgradeTabsRoot;
    eng::Ref<eng::GameObject> m_upgradePanelsRoot;
    eng::Ref<eng::GameObject> m_tabTemplate;
    eng::Ref<eng::GameObject> m_buttonTemplate;
    eng::Ref<eng::Text> m_coinsText;

private:
    void ShowCoins(int64_t money);
    eng::Ref<ObjectCustomisationCategoryUIItem> m_currentSelectedTab;
    std::vector<eng::Ref<ObjectCustomisationCategoryUIItem>> m_spawnedTabs;
    std::vector<eng::Ref<ObjectCustomisationUIItem>> m_spawnedButtons;
    std::function<void()> m_onComplete;
    bool m_subscribed = false;
    bool m_closed = false;

public:
    void OnDestroy() override;
};

}  // namespace ZDGameplay
