/*
 * Keeps which cosmetics the player owns, has refused, has seen and wears, and answers questions
 * about them against an ordered catalogue. CosmeticManager holds the items and checks ids before
 * an unlock or a skip, then hands the change to UnlockManager, which edits its lists in memory,
 * writes them to the store and sends events. The equipped id is read back from the store, so a
 * change has to be saved before a listener can see it. Init or Configure must run first, because
 * they set the sub-key under which the lists are stored.
 */
#include "game/progression/Cosmetics.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "game/core/Zandro.h"
#include "game/progression/ProgressRewards.h"

namespace ZDGameplay {

namespace {
bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

void CosmeticData::Reflect(eng::FieldVisitor& v) {
    v.Field("clientID", clientID);
    v.Field("localKey", localKey);
    v.Field("visualObject", visualObject);
    v.Field("displayImage", displayImage);
    v.Field("buttonImage", buttonImage);
    v.Field("displayColor", displayColor);
    v.Field("accentColor", accentColor);
}

void CosmeticCatalogue::Reflect(eng::FieldVisitor& v) {
    v.Field("subKey", subKey);
    v.Field("cosmetics", cosmetics);
    v.Field("defaultCosmetic", defaultCosmetic);
    v.Field("vipCosmetics", vipCosmetics);
}

// ---------------------------------------------------------------- the unlock store

void UnlockManager::ConfigureSystem(const CosmeticData* defaultCosmetic, const std::string& subKey) {
    // A null default keeps the id already held, which is empty in a new manager.
    if (defaultCosmetic) m_defaultCosmetic = defaultCosmetic->clientID;
    m_subKey = subKey;
    m_seenCosmetics = Zandro::GetList<std::string>(SEEN_COSMETICS, m_subKey);
    m_skippedItems.clear();
    m_unlockedItems = Zandro::GetList<std::string>(UNLOCKED_ITEMS, m_subKey);
    // One owned item is enough to mark an existing save. The default then serves only as the
    // fallback when no equipped id is stored.
    if (!m_unlockedItems.empty()) {
        m_currentCosmeticItem = Zandro::GetString(CURRENT_COSMETIC, m_defaultCosmetic, m_subKey);
        m_skippedItems = Zandro::GetList<std::string>(SKIPPED_ITEMS, m_subKey);
        return;
    }
    if (!m_defaultCosmetic.empty()) {
        m_unlockedItems.push_back(m_defaultCosmetic);
        // The stored seen list may already name the default although nothing is owned, so it is
        // checked first; a second entry would raise the count that CheckSeenCosmetics compares.
        if (!Contains(m_seenCosmetics, m_defaultCosmetic)) m_seenCosmetics.push_back(m_defaultCosmetic);
        m_currentCosmeticItem = m_defaultCosmetic;
    }
    m_skippedItems = Zandro::GetList<std::string>(SKIPPED_ITEMS, m_subKey);
    Save();
}

void UnlockManager::Save() {
    Zandro::SetList<std::string>(UNLOCKED_ITEMS, m_unlockedItems, m_subKey);
    Zandro::SetString(CURRENT_COSMETIC, m_currentCosmeticItem, m_subKey);
    Zandro::SetList<std::string>(SKIPPED_ITEMS, m_skippedItems, m_subKey);
    Zandro::SetList<std::string>(SEEN_COSMETICS, m_seenCosmetics, m_subKey);
    Zandro::SaveMilestone();
}

// Returns early for an empty id or one already owned, even with `equip` set; an owned item is put
// on through Equip.
void UnlockManager::UnlockItemWithClientID(const std::string& id, bool equip) {
    if (id.empty() || HasUnlockedItem(id)) return;
    m_unlockedItems.push_back(id);
    if (equip) {
        m_currentCosmeticItem = id;
    }
    m_seenCosmetics.push_back(id);
    CosmeticUnlocked.Send(id);
    Save();
    // Sent after Save because GetCurrentCosmetic reads the store: a listener that asks for the
    // equipped id now gets the new one. Listeners to CosmeticUnlocked run before the save and
    // still find the old one there.
    if (equip) CosmeticEquipped.Send(id);
}

// Ignores an id that is not owned. As in the unlock, the save comes before the event so that
// listeners read the new id.
void UnlockManager::Equip(const std::string& id) {
    if (!HasUnlockedItem(id)) return;
    m_currentCosmeticItem = id;
    Save();
    CosmeticEquipped.Send(id);
}

void UnlockManager::RemoveUnlock(const std::string& id) {
    auto it = std::find(m_unlockedItems.begin(), m_unlockedItems.end(), id);
    if (it == m_unlockedItems.end()) return;
    m_unlockedItems.erase(it);
    Save();
}

std::string UnlockManager::GetCurrentCosmetic() const {
    return Zandro::GetString(CURRENT_COSMETIC, m_defaultCosmetic, m_subKey);
}

bool UnlockManager::HasUnlockedItem(const std::string& id) const {
    return !id.empty() && Contains(m_unlockedItems, id);
}

// An empty id or an owned item is not added to the skipped list, but the lists are saved either
// way.
void UnlockManager::SkipItemWithClientID(const std::string& id) {
    if (!id.empty() && !HasUnlockedItem(id)) {
        m_skippedItems.push_back(id);
        m_seenCosmetics.push_back(id);
        CosmeticSkipped.Send(id);
    }
    Save();
}

bool UnlockManager::HasSkippedItem(const std::string& id) const {
    return !id.empty() && Contains(m_skippedItems, id);
}

void UnlockManager::ClearSkippedItems() {
    m_skippedItems.clear();
    Save();
}

// Erases the first match in memory only. The caller has to save, as CheckSeenCosmetics does by
// calling ClearSkippedItems afterwards.
void UnlockManager::RemoveFromSeenCosmetics(const std::string& id) {
    auto it = std::find(m_seenCosmetics.begin(), m_seenCosmetics.end(), id);
    if (it != m_seenCosmetics.end()) m_seenCosmetics.erase(it);
}

// ---------------------------------------------------------------- the catalogue

void CosmeticManager::Init() {
    // A catalogue already set, for example through Configure, is kept and not replaced by the
    // content asset.
    if (!m_allCosmetics.empty()) return;
    const CosmeticCatalogue* catalogue = eng::Resources::Exists(CATALOGUE_PATH)
                                             ? eng::Resources::Load<CosmeticCatalogue>(CATALOGUE_PATH)
                                             : nullptr;
    // Without a catalogue the store is still configured, with no default item. The item list stays
    // empty, so a later Init tries again.
    if (!catalogue) {
        m_unlocks.ConfigureSystem(nullptr, m_subKey);
        return;
    }
    // References that resolve to nothing are left out, so the lists passed on hold no nulls.
    std::vector<const CosmeticData*> items, vip;
    for (const auto& c : catalogue->cosmetics)
        if (const CosmeticData* d = c.Get()) items.push_back(d);
    for (const auto& c : catalogue->vipCosmetics)
        if (const CosmeticData* d = c.Get()) vip.push_back(d);
    Configure(std::move(items), catalogue->defaultCosmetic.Get(), catalogue->subKey, std::move(vip));
}

void CosmeticManager::Configure(std::vector<const CosmeticData*> cosmetics, const CosmeticData* defaultCosmetic,
                                const std::string& subKey, std::vector<const CosmeticData*> vip) {
    m_allCosmetics.assign(cosmetics.begin(), cosmetics.end());
    m_vipCosmetics.assign(vip.begin(), vip.end());
    m_defaultCosmetic = defaultCosmetic;
    m_subKey = subKey;
    // Starts from an empty manager, since ConfigureSystem would otherwise keep the previous
    // default id when the new default is null.
    m_unlocks = UnlockManager();
    m_unlocks.ConfigureSystem(defaultCosmetic, subKey);
}

const CosmeticData* CosmeticManager::GetEquippedCosmetic() const {
    return GetCosmeticFromClientID(GetClientIDOfCurrentCosmetic());
}

eng::GameObject* CosmeticManager::GetEquipped() const {
    const CosmeticData* d = GetEquippedCosmetic();
    return d ? d->visualObject.Get() : nullptr;
}

// Searches the main list only and falls back to the default, so the result may carry another id
// than the one asked for, and is null when there is no default either. Use IsClientIDValid to
// learn whether an id exists.
const CosmeticData* CosmeticManager::GetCosmeticFromClientID(const std::string& id) const {
    for (const auto& c : m_allCosmetics)
        if (const CosmeticData* d = c.Get(); d && d->clientID == id) return d;
    return m_defaultCosmetic.Get();
}

// Returns items in catalogue order. With `onlyIncludeUnlocked` the VIP items follow whether owned
// or not, and one that is already in the list is not added twice; without it they are not added.
std::vector<const CosmeticData*> CosmeticManager::GetAllCosmeticsInGame(bool onlyIncludeUnlocked) const {
    std::vector<const CosmeticData*> out;
    for (const auto& c : m_allCosmetics) {
        const CosmeticData* d = c.Get();
        if (d && (!onlyIncludeUnlocked || m_unlocks.HasUnlockedItem(d->clientID))) out.push_back(d);
    }
    if (onlyIncludeUnlocked)
        for (const auto& c : m_vipCosmetics)
            if (const CosmeticData* d = c.Get(); d && std::find(out.begin(), out.end(), d) == out.end())
                out.push_back(d);
    return out;
}

// Here the filter lets through skipped items as well as owned ones, and VIP items are not added.
// An index into this list therefore does not fit the one from GetAllCosmeticsInGame.
std::vector<const CosmeticData*> CosmeticManager::GetAllSkippableCosmeticsInGame(bool onlyIncludeUnlocked) const {
    std::vector<const CosmeticData*> out;
    for (const auto& c : m_allCosmetics) {
        const CosmeticData* d = c.Get();
        if (d && (!onlyIncludeUnlocked || m_unlocks.HasUnlockedItem(d->clientID) ||
                  m_unlocks.HasSkippedItem(d->clientID)))
            out.push_back(d);
    }
    return out;
}

namespace {
// Position of the id in the list, or -1 when it is absent. Entries must not be null; the two list
// getters above see to that.
int IndexOf(const std::vector<const CosmeticData*>& list, const std::string& id) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->clientID == id) return static_cast<int>(i);
    return -1;
}
}  // namespace

int CosmeticManager::GetIndexBasedOnCurrentEquipped(bool onlyIncludeUnlocked) const {
    return IndexOf(GetAllCosmeticsInGame(onlyIncludeUnlocked), GetClientIDOfCurrentCosmetic());
}

int CosmeticManager::GetIndexBasedOnSkippableEquipped(bool onlyIncludeUnlocked) const {
    return IndexOf(GetAllSkippableCosmeticsInGame(onlyIncludeUnlocked), GetClientIDOfCurrentCosmetic());
}

std::string CosmeticManager::ClientIDFromUnlockedIndex(int index, bool onlyIncludeUnlocked) const {
    const auto list = GetAllCosmeticsInGame(onlyIncludeUnlocked);
    if (list.empty()) return "";
    // An index outside the list selects the first item, which is what makes cycling wrap round.
    if (index < 0 || index >= static_cast<int>(list.size())) index = 0;
    return list[static_cast<size_t>(index)]->clientID;
}

std::string CosmeticManager::ClientIDFromUnlockedSkipIndex(int index, bool onlyIncludeUnlocked) const {
    const auto list = GetAllSkippableCosmeticsInGame(onlyIncludeUnlocked);
    if (list.empty()) return "";
    if (index < 0 || index >= static_cast<int>(list.size())) index = 0;
    return list[static_cast<size_t>(index)]->clientID;
}

std::string CosmeticManager::GetNextCosmeticID() const {
    const int i = GetIndexBasedOnCurrentEquipped(true);
    // An equipped item that is not in the list gives -1, so the next index is 0. With ten
    // catalogue items, three owned, no VIP items and the last owned one equipped, next is 3; that
    // passes the check against ten, and ClientIDFromUnlockedIndex turns it into 0.
    int next = i + 1;
    if (next > static_cast<int>(m_allCosmetics.size()) - 1) next = 0;
    return ClientIDFromUnlockedIndex(next, true);
}

const CosmeticData* CosmeticManager::GetNextCosmetic() const {
    return GetCosmeticFromClientID(GetNextCosmeticID());
}

void CosmeticManager::CycleForwardsThroughCosmetics() {
    EquipCosmetic(GetNextCosmeticID());
}

int CosmeticManager::NumberOfUnlocks() const {
    // Capped because the store can hold ids that the catalogue no longer has: six stored ids
    // against five items count as five.
    return std::min(m_unlocks.NumberOfCosmeticsUnlocked(), static_cast<int>(m_allCosmetics.size()));
}

int CosmeticManager::NumberOfCosmetics() const {
    // One less than the catalogue size, but at least 1: eight items give 7, and one or none gives
    // 1.
    return std::max(1, static_cast<int>(m_allCosmetics.size()) - 1);
}

bool CosmeticManager::IsClientIDValid(const std::string& id) const {
    if (id.empty()) return false;
    for (const auto& c : m_allCosmetics)
        if (const CosmeticData* d = c.Get(); d && d->clientID == id) return true;
    return false;
}

void CosmeticManager::UnlockItemWithClientID(const std::string& id, bool equip) {
    // Refusing unknown ids keeps them out of the seen list, whose length CheckSeenCosmetics
    // compares with the catalogue size.
    if (!IsClientIDValid(id)) {
        eng::Log::Error(id + "  is not a valid unlock id");
        return;
    }
    m_unlocks.UnlockItemWithClientID(id, equip);
    CheckSeenCosmetics();
}

void CosmeticManager::SkipItemWithClientID(const std::string& id) {
    if (!IsClientIDValid(id)) {
        eng::Log::Error(id + "  is not a valid client id to skip");
        return;
    }
    m_unlocks.SkipItemWithClientID(id);
    CheckSeenCosmetics();
}

// Once the seen count equals the catalogue size, the skipped items are offered again. With five
// items, three unlocked and two skipped, seen is 5: both skipped ids leave the seen list, which
// drops to 3, and the skipped list is emptied, so GetNextUnlock finds them again.
void CosmeticManager::CheckSeenCosmetics() {
    const int seen = m_unlocks.GetSeenCosmeticCount();
    if (seen == 0 || seen != static_cast<int>(m_allCosmetics.size())) return;
    for (const std::string& id : std::vector<std::string>(m_unlocks.GetSkippedItems()))
        m_unlocks.RemoveFromSeenCosmetics(id);
    // Must come after the loop: it empties the list the loop works from, and its save also stores
    // the shortened seen list.
    m_unlocks.ClearSkippedItems();
}

void CosmeticManager::DebugUnlockAllCosmetics() {
    for (const auto& c : m_allCosmetics)
        if (const CosmeticData* d = c.Get()) UnlockItemWithClientID(d->clientID, true);
}

void CosmeticManager::UnlockAll() {
    for (const auto& c : m_allCosmetics)
        if (const CosmeticData* d = c.Get()) UnlockItemWithClientID(d->clientID, false);
}

const CosmeticData* CosmeticManager::GetNextUnlock(bool ignoreAnyItemWithProgress) const {
    for (const auto& c : m_allCosmetics) {
        const CosmeticData* d = c.Get();
        if (!d || m_unlocks.HasUnlockedItem(d->clientID) || m_unlocks.HasSkippedItem(d->clientID)) continue;
        // The reward manager is consulted only when the caller asks to leave out items with
        // progress.
        if (ignoreAnyItemWithProgress && ProgressRewardManager::Instance()->GetRewardProgressFromClientID(d->clientID) > 0.0f)
            continue;
        return d;
    }
    return nullptr;
}

// Skipped items count as dealt with, so this can be true while some are not owned.
bool CosmeticManager::HasUnlockedAllItemsInCosmeticOrder() const {
    return GetNextUnlock(false) == nullptr;
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::CosmeticData);
ZD_REGISTER_TYPE(ZDGameplay::CosmeticCatalogue);
ZD_REGISTER_TYPE(ZDGameplay::CosmeticManager);
