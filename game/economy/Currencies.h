#pragma once

namespace ZDMarket::Market {

/// Names of the market's currencies.
struct Currencies {
    static constexpr const char* CURRENCY_COINS = "coin";
};

}  // namespace ZDMarket::Market
