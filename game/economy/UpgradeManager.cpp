/*
 * Keeps one slot per registered upgrade: a name maps to an index into parallel lists of level,
 * data and hint flag, and the name-based calls go through Index, which throws for an unknown name.
 * Registration comes first, then Configure, which checks offline earnings and announces that the
 * model is ready. Levels, decay and the departure time live in the saved data, so costs and values
 * are computed on demand from the curves and that state. Leaving the app stamps the time, and
 * coming back measures the absence from that stamp and hands the credited seconds to the installed
 * presenter.
 */
#include "game/economy/UpgradeManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/content/TypeRegistry.h"
#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/core/savedata/SaveDataManager.h"
#include "game/presentation/TimeUtils.h"

namespace ZDGameplay {

void UpgradeManager::Register(const std::string& name, const UpgradeData* upgradeData, int defaultLevel) {
    if (m_upgradeIndex.count(name)) throw std::invalid_argument("upgrade '" + name + "' is already registered");
    if (!upgradeData) throw std::invalid_argument("upgrade '" + name + "' has no data");
    // The count before the increment is the position the three push_backs below fill, so the lists
    // must grow together and in step with m_nUpgrades.
    m_upgradeIndex.emplace(name, m_nUpgrades);
    // The saved level wins; defaultLevel is only the start for a name with nothing saved.
    m_upgradeLevel.push_back(Zandro::GetInt(KEY_LEVEL, defaultLevel, name));
    m_upgradeData.emplace_back(upgradeData);
    m_hintsActive.push_back(false);
    ++m_nUpgrades;
}

void UpgradeManager::RegisterOfflineEarnings(const std::string& name, const UpgradeData* upgradeData,
                                             int defaultLevel) {
    // Checked first, so that a refused registration leaves the offline settings as they were.
    if (m_upgradeIndex.count(name)) throw std::invalid_argument("upgrade '" + name + "' is already registered");
    m_hasOfflineEarnings = true;
    m_offlineEarningsKey = name;
    m_minTimeAway = MIN_TIME_AWAY;
    m_maxTimeAway = MAX_TIME_AWAY;
    Register(name, upgradeData, defaultLevel);
}

void UpgradeManager::Configure(bool useLocalisedStrings) {
    m_useLocalisedStrings = useLocalisedStrings;
    // Set before the check and the event, so listeners of Configured already see IsConfigured() as
    // true. Until then pausing and quitting write no stamp.
    m_initialised = true;
    if (m_hasOfflineEarnings && !m_offlineEarningsKey.empty()) CheckOfflineEarnings();
    SendUpgradesConfigured();
}

int UpgradeManager::Index(const std::string& name) const {
    auto it = m_upgradeIndex.find(name);
    if (it == m_upgradeIndex.end()) throw std::out_of_range("upgrade '" + name + "' is not registered");
    return it->second;
}

// The returned reference is valid only while the asset stays loaded, so fetch it for each call
// instead of keeping it. The check turns an unloaded asset into an exception rather than a null
// dereference.
const UpgradeData& UpgradeManager::Data(const std::string& name) const {
    const UpgradeData* data = m_upgradeData[static_cast<size_t>(Index(name))].Get();
    if (!data) throw std::logic_error("the data of upgrade '" + name + "' was unloaded");
    return *data;
}

int UpgradeManager::GetLevel(const std::string& name) const { return m_upgradeLevel[static_cast<size_t>(Index(name))]; }

int64_t UpgradeManager::GetCost(const std::string& name, int level) const {
    return Data(name).GetCost(LevelFor(name, level));
}

std::string UpgradeManager::GetCostFormatted(const std::string& name, int level, const std::string& format) const {
    const UpgradeData& data = Data(name);
    // Two passes: the pattern shapes the number, then the upgrade's own format wraps it. With
    // "#,##0" and the default "${0}", a cost of 1234 becomes "1,234" and then "$1,234".
    const std::string number = eng::Format::Pattern(data.GetCost(LevelFor(name, level)), format);
    return eng::Format::Compose(data.CostFormat(), {number});
}

float UpgradeManager::GetValue(const std::string& name, int level) const {
    const UpgradeData& data = Data(name);
    float v = data.GetValue(LevelFor(name, level), true);
    if (data.CanDecay()) {
        // The decay is stored per name, not per level, so it carries over when the upgrade goes up
        // a level.
        v -= Zandro::GetFloat(KEY_DECAY, 0.0f, name);
        // std::clamp is undefined when the upper bound is below the lower one, hence the inner
        // max: with minimum 2 and maximum 0, both bounds become 2.
        v = std::clamp(v, data.GetDecayMin(), std::max(data.GetDecayMin(), data.GetDecayMax()));
    }
    return v;
}

std::string UpgradeManager::GetValueFormatted(const std::string& name, int level) const {
    const UpgradeData& data = Data(name);
    return eng::Format::Compose(data.BenefitFormat(), {data.GetValue(LevelFor(name, level), false)});
}

const std::string& UpgradeManager::GetName(const std::string& name) const { return Data(name).GetName(); }
int UpgradeManager::GetOrder(const std::string& name) const { return Data(name).GetOrder(); }
bool UpgradeManager::GetFreeUpgradeAfterUpgrading(const std::string& name) const {
    return Data(name).GetFreeUpgradeAfterUpgrading();
}
int UpgradeManager::GetGamesPlayedThisBootForVideoReward(const std::string& name) const {
    return Data(name).GetGamesPlayedThisBootForVideoReward();
}
int UpgradeManager::GetAttemptsWhilstAvailableBeforeUpgradeHint(const std::string& name) const {
    return Data(name).GetAttemptsWhilstAvailableBeforeUpgradeHint();
}
int UpgradeManager::GetFreeUpgradeAfterUpgradingChance(const std::string& name) const {
    return Data(name).GetFreeUpgradeAfterUpgradingChance();
}
bool UpgradeManager::GetForceUpdateOnHint(const std::string& name) const { return Data(name).GetForceUpgradeOnHint(); }

bool UpgradeManager::IsAtLevelCap(const std::string& name) const {
    const UpgradeLevelCap& cap = Data(name).LevelCap();
    // With maxLevel 8, levels 8 and above count as capped. An internal cap never does, because
    // there only the value stops growing.
    return cap.isCapped && GetLevel(name) >= cap.maxLevel && !cap.cappedInternal;
}

void UpgradeManager::Upgrade(const std::string& name, bool videoReward) {
    const size_t i = static_cast<size_t>(Index(name));
    const int level = m_upgradeLevel[i] + 1;
    // The new level is in place before the event goes out, so a listener calling GetLevel reads
    // it. m_lastUpgrade changes only at the end, so during the event it still names the previous
    // purchase.
    m_upgradeLevel[i] = level;
    Zandro::SetInt(KEY_LEVEL, level, name);
    SendUpgradeUpgraded(name);
    SendMeridiaEvents(name, videoReward, level);
    m_lastUpgrade = name;
}

void UpgradeManager::SendMeridiaEvents(const std::string& upgradeName, bool videoReward, int level) {
    ZDCore::AnalyticsService* analytics = ZDCore::Umbrella::Analytics();
    if (!analytics) return;
    auto p = ZDCore::AnalyticsService::Params::MakeDictionary();
    // The level is the one just reached: going from 2 to 3 on "SKIP_BONUS" reports "SKIP_BONUS_3".
    p.Set("item", upgradeName + "_" + std::to_string(level));
    p.Set("upgrade", upgradeName);
    p.Set("source", videoReward ? "reward" : "currency");
    analytics->AddEvent(ITEM_UNLOCKED_EVENT, p);
}

void UpgradeManager::TryDecay(const std::string& name) {
    const UpgradeData& data = Data(name);
    if (!data.CanDecay()) return;
    const float v = data.GetValue(GetLevel(name), true);
    const float s = Zandro::GetFloat(KEY_DECAY, 0.0f, name);
    // Compares the value before clamping, so the last step may pass the minimum. With value 5,
    // minimum 2 and step 2, the stored decay goes 0, 2, 4 and then stops, since 5 - 4 is below 2;
    // GetValue clamps the result back up to 2.
    if (data.GetDecayMin() < v - s) {
        Zandro::SetFloat(KEY_DECAY, s + data.GetDecayValue(), name);
        Zandro::Save();
    }
}

void UpgradeManager::SetUpgradeHintActive(const std::string& name, bool active) {
    m_hintsActive[static_cast<size_t>(Index(name))] = active;
}

bool UpgradeManager::AreAllHintsActive() const {
    return std::all_of(m_hintsActive.begin(), m_hintsActive.end(), [](bool on) { return on; });
}

void UpgradeManager::LastUpgradePurchasedForVideo(const std::string& type) {
    // A different name leaves the record alone, so only the latest purchase can be cleared.
    if (m_lastUpgrade == type) m_lastUpgrade.clear();
}

void UpgradeManager::ResetOfflineTime() { Zandro::SetLong(KEY_TIME_STAMP, TimeUtils::GetEpochTimeSeconds()); }

// The stamp is only read here. Until ResetOfflineTime or a departure writes a new one, another
// call measures from the same moment.
bool UpgradeManager::CheckOfflineEarnings() {
    if (m_offlineEarningsKey.empty()) return false;
    const int64_t now = TimeUtils::GetEpochTimeSeconds();
    // A missing stamp reads as now: nobody has been away yet. A stamp in the future (the clock was
    // set back) gives a negative time away, which pays nothing.
    const int64_t away = now - Zandro::GetLong(KEY_TIME_STAMP, now);
    // Strictly more than the minimum is needed: 60 seconds away shows nothing, 61 does.
    if (static_cast<double>(away) <= m_minTimeAway) return false;
    // An absence of 3600 seconds is credited in full, one of 10000 as 7200.
    const float credited = static_cast<float>(std::min<double>(static_cast<double>(away), m_maxTimeAway));
    // isShowing is optional and is tested first, because calling an empty std::function throws.
    if (s_offlinePresenter.isShowing && s_offlinePresenter.isShowing()) return false;
    if (!s_offlinePresenter.show) {
        eng::Log::Warning("UpgradeManager: offline earnings are due, but no pop-up is installed to show them");
        return false;
    }
    s_offlinePresenter.show(credited, GetValue(m_offlineEarningsKey, -1));
    return true;
}

void UpgradeManager::StampDeparture() {
    // Before Configure there is no stamp to write, so the one from the previous run survives for
    // the first check.
    if (!m_hasOfflineEarnings || !m_initialised) return;
    ResetOfflineTime();
    // Written now: the save that going away makes may already have run before this object heard of it.
    if (ZDCore::SaveData::SaveDataManager* store = ZDCore::Umbrella::Store()) store->Save();
}

void UpgradeManager::OnApplicationPause(bool paused) {
    // The stamp is shared through the saved data, so only the current instance may write it or
    // react to it.
    if (s_instance.Get() != this) return;
    if (paused) {
        StampDeparture();
    } else if (m_hasOfflineEarnings && m_initialised) {
        CheckOfflineEarnings();
    }
}

void UpgradeManager::OnApplicationQuit() {
    // A desktop or browser app quits without going to the background first: leaving is leaving.
    if (s_instance.Get() == this) StampDeparture();
    SceneSingleton<UpgradeManager>::OnApplicationQuit();
}

void UpgradeManager::ResetForTests() {
    SceneSingleton<UpgradeManager>::ResetForTests();
    // The presenter is static and outlives the instance; clearing it keeps callbacks from one test
    // out of the next.
    s_offlinePresenter = {};
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::UpgradeManager);
