/*
 * Holds one money balance, stores it through Zandro and broadcasts its changes. Each change
 * updates the member first, then saves and reports it, and sends MoneyValueChanged last, so
 * listeners that ask the bank see the new balance. The event is static, so listeners can subscribe
 * without a bank instance.
 */
#include "game/economy/SimpleBank.h"

#include "engine/content/TypeRegistry.h"
#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"

namespace ZDGameplay {

void SimpleBank::Init() {
    m_money = Zandro::GetLong("simple_bank_money", 0);
    MoneyValueChanged.Send(m_money);
}

void SimpleBank::Save() { Zandro::SetLong("simple_bank_money", m_money); }

bool SimpleBank::Purchase(int64_t cost) {
    // A refusal changes, saves and sends nothing. A balance equal to the cost is enough: 50 coins
    // pay a cost of 50 and leave 0.
    if (m_money < cost) return false;
    m_money -= cost;
    // Spending is reported as a negative amount: a cost of 30 from 100 coins gives amount -30 and
    // total 70.
    SendBankAnalyticsEvent(PURCHASE_EVENT, -cost, m_money, "", "");
    Save();
    Zandro::SaveMilestone();  // a purchase is not to be lost
    MoneyValueChanged.Send(m_money);
    return true;
}

void SimpleBank::AddMoney(int64_t money, const std::string& context, const std::string& rewardType) {
    m_money += money;
    Save();
    Zandro::SaveMilestone();
    if (money >= 1 && !context.empty()) SendBankAnalyticsEvent(EARNED_EVENT, money, m_money, context, rewardType);
    MoneyValueChanged.Send(m_money);
}

void SimpleBank::OverrideMoney(int64_t money) {
    m_money = money;
    // Amount and total both carry the new balance here, not the difference from the old one.
    SendBankAnalyticsEvent(OVERRIDE_EVENT, money, money, "", "");
    Save();
    MoneyValueChanged.Send(m_money);
}

void SimpleBank::SendBankAnalyticsEvent(const std::string& eventType, int64_t money, int64_t total,
                                        const std::string& context, const std::string& rewardType) {
    ZDCore::AnalyticsService* analytics = ZDCore::Umbrella::Analytics();
    if (!analytics) return;
    ZDCore::GameCoreService* gameCore = ZDCore::Umbrella::GameCore();
    auto p = ZDCore::AnalyticsService::Params::MakeDictionary();
    // Without a game core service, level and stage are reported as 0.
    p.Set("level", static_cast<int32_t>(gameCore ? gameCore->ProgressManager().GetCurrentLevel() : 0));
    p.Set("stage", static_cast<int32_t>(gameCore ? gameCore->ProgressManager().GetCurrentStage() : 0));
    // Analytics parameters carry money truncated to 32 bits.
    p.Set("amount", static_cast<int32_t>(money));
    p.Set("total", static_cast<int32_t>(total));
    // Empty strings leave their key out, so purchases and overrides carry neither of these two.
    if (!context.empty()) p.Set("context", context);
    if (!rewardType.empty()) p.Set("reward_type", rewardType);
    analytics->AddEvent(eventType, p);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::SimpleBank);
