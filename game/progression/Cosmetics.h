#pragma once
// The cosmetic catalogue: items (CosmeticData assets) and the player's relation to each, kept by the
// UnlockManager in four saved lists under the catalogue's sub-key: unlocked, skipped (offered and
// refused), seen, and the one equipped.
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Event.h"
#include "engine/content/AssetRef.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/object/Ref.h"
#include "engine/render/Sprite.h"
#include "game/core/SceneSingleton.h"


namespace ZDGameplay {

/// One cosmetic: its id, the name shown, what it looks like and its pictures. Badges are drawn in
/// `displayColor` and `accentColor` when there is no picture.
class CosmeticData : public eng::Object {
public:
    std::string clientID;
    std::string localKey;
    eng::AssetRef<eng::GameObject> visualObject;
    eng::AssetRef<eng::Sprite> displayImage;
    eng::AssetRef<eng::Sprite> buttonImage;
    eng::Color displayColor{1, 1, 1, 1};
    eng::Color accentColor{1, 1, 1, 1};
    void Reflect(eng::FieldVisitor& v);
};

/// The catalogue's content when the manager is made in code: its sub-key, items in order, the default
/// and the always-available items ("Configs/CosmeticCatalogue").
class CosmeticCatalogue : public eng::Object {
public:
    std::string subKey;
    std::vector<eng::AssetRef<CosmeticData>> cosmetics;
    eng::AssetRef<CosmeticData> defaultCosmetic;
    std::vector<eng::AssetRef<CosmeticData>> vipCosmetics;
    void Reflect(eng::FieldVisitor& v);
};

class UnlockManager {
public:
    static constexpr const char* UNLOCKED_ITEMS = "unlocked_items";
    static constexpr const char* SKIPPED_ITEMS = "skipped_items";
    static constexpr const char* SEEN_COSMETICS = "seen_cosmetics";
    static constexpr const char* CURRENT_COSMETIC = "current_cosmetic";
    static inline eng::Event<const std::string&> CosmeticEquipped;
    static inline eng::Event<const std::string&> CosmeticUnlocked;
    static inline eng::Event<const std::string&> CosmeticSkipped;

    /// Loads the lists; on a first run owns, sees and equips the default and saves.
    void ConfigureSystem(const CosmeticData* defaultCosmetic, const std::string& subKey);
    /// Writes the four lists, then asks the store to save.
    void Save();
    void UnlockItemWithClientID(const std::string& clientID, bool equip);
    void Equip(const std::string& clientID);
    void RemoveUnlock(const std::string& clientID);
    int NumberOfCosmeticsUnlocked() const { return static_cast<int>(m_unlockedItems.size()); }
    /// The equipped id as stored (the default's when none is).
    std::string GetCurrentCosmetic() const;
    const std::vector<std::string>& GetUnlockedItems() const { return m_unlockedItems; }
    bool HasUnlockedItem(const std::string& clientID) const;
    void SkipItemWithClientID(const std::string& clientID);
    bool HasSkippedItem(const std::string& clientID) const;
    void ClearSkippedItems();
    int NumberOfCosmeticsSkipped() const { return static_cast<int>(m_skippedItems.size()); }
    int GetSeenCosmeticCount() const { return static_cast<int>(m_seenCosmetics.size()); }
    const std::vector<std::string>& GetSeenCosmetics() const { return m_seenCosmetics; }
    const std::vector<std::string>& GetSkippedItems() const { return m_skippedItems; }
    void RemoveFromSeenCosmetics(const std::string& clientID);

private:
    std::string m_defaultCosmetic;
    std::string m_subKey;
    std::vector<std::string> m_unlockedItems;
    std::vector<std::string> m_skippedItems;
    std::vector<std::string> m_seenCosmetics;
    std::string m_currentCosmeticItem;
};

class CosmeticManager : public ZDCore::Utils::SceneSingleton<CosmeticManager> {
public:
    static constexpr const char* CATALOGUE_PATH = "Configs/CosmeticCatalogue";

    /// Takes the catalogue (the content asset when none was set) and configures the unlock store.
    void Init() override;
    /// Tests and tools: the catalogue to use, configured at once.
    void Configure(std::vector<const CosmeticData*> cosmetics, const CosmeticData* defaultCosmetic,
                   const std::string& subKey, std::vector<const CosmeticData*> vip = {});

    const CosmeticData* GetEquippedCosmetic() const;
    eng::GameObject* GetEquipped() const;
    std::string GetClientIDOfCurrentCosmetic() const { return m_unlocks.GetCurrentCosmetic(); }
    void EquipCosmetic(const std::string& clientID) { m_unlocks.Equip(clientID); }
    void CycleForwardsThroughCosmetics();
    std::string GetNextCosmeticID() const;
    const CosmeticData* GetNextCosmetic() const;
    const CosmeticData* GetNextSkippableCosmetic() const { return GetNextCosmetic(); }
    /// The item with that id, or the default.
    const CosmeticData* GetCosmeticFromClientID(const std::string& clientID) const;
    std::string ClientIDFromUnlockedIndex(int index, bool onlyIncludeUnlocked) const;
    std::string ClientIDFromUnlockedSkipIndex(int index, bool onlyIncludeUnlocked) const;
    std::vector<const CosmeticData*> GetAllCosmeticsInGame(bool onlyIncludeUnlocked) const;
    std::vector<const CosmeticData*> GetAllSkippableCosmeticsInGame(bool onlyIncludeUnlocked) const;
    int GetIndexBasedOnCurrentEquipped(bool onlyIncludeUnlocked) const;
    int GetIndexBasedOnSkippableEquipped(bool onlyIncludeUnlocked) const;
    int NumberOfUnlocks() const;
    int NumberOfCosmetics() const;
    void UnlockItemWithClientID(const std::string& clientID, bool equip);
    void SkipItemWithClientID(const std::string& clientID);
    void RemoveUnlock(const std::string& clientID) { m_unlocks.RemoveUnlock(clientID); }
    bool IsClientIDValid(const std::string& clientID) const;
    bool HasUnlockedCosmetic(const std::string& clientID) const { return m_unlocks.HasUnlockedItem(clientID); }
    bool HasSkippedCosmetic(const std::string& clientID) const { return m_unlocks.HasSkippedItem(clientID); }
    void CheckSeenCosmetics();
    /// Unlocks and equips every item in catalogue order (the last ends equipped).
    void DebugUnlockAllCosmetics();
    /// The plain form the debug menu calls: every item owned, the equipped one kept.
    void UnlockAll();
    /// The next item a progress reward offers: the first in catalogue order neither unlocked nor
    /// skipped (with `ignoreAnyItemWithProgress`, also none that has reward progress); none when all
    /// have been seen.
    const CosmeticData* GetNextUnlock(bool ignoreAnyItemWithProgress) const;
    bool HasUnlockedAllItemsInCosmeticOrder() const;
    std::vector<const CosmeticData*> GetAllCosmetics() const { return GetAllCosmeticsInGame(false); }
    UnlockManager& Unlocks() { return m_unlocks; }
    const UnlockManager& Unlocks() const { return m_unlocks; }

    std::string m_subKey;

private:
    std::vector<eng::Ref<CosmeticData>> m_allCosmetics;
    std::vector<eng::Ref<CosmeticData>> m_vipCosmetics;
    eng::Ref<CosmeticData> m_defaultCosmetic;
    UnlockManager m_unlocks;
};

}  // namespace ZDGameplay
