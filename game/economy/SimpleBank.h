#pragma once
// A single 64-bit balance, saved under "simple_bank_money", with every change reported to analytics.
#include <cstdint>
#include <string>

#include "engine/base/Event.h"
#include "game/core/SceneSingleton.h"
#include "game/economy/Currencies.h"

namespace ZDGameplay {

class SimpleBank : public ZDCore::Utils::SceneSingleton<SimpleBank> {
public:
    static constexpr const char* EARNED_EVENT = "currency_earned";
    static constexpr const char* PURCHASE_EVENT = "purchase";
    static constexpr const char* OVERRIDE_EVENT = "override";
    using LongDelegate = eng::Delegate<int64_t>;
    static inline eng::Event<int64_t> MoneyValueChanged;

    void Init() override;
    int64_t Money() const { return m_money; }
    bool CanAfford(int64_t cost) const { return m_money >= cost; }
    bool Purchase(int64_t cost);
    /// Adds and saves; analytics only for an amount of at least 1 with a context.
    void AddMoney(int64_t money, const std::string& context = "", const std::string& rewardType = "");
    void OverrideMoney(int64_t money);
    static void SendBankAnalyticsEvent(const std::string& eventType, int64_t money, int64_t total,
                                       const std::string& context, const std::string& rewardType);

private:
    void Save();
    int64_t m_money = 0;
};

}  // namespace ZDGameplay
