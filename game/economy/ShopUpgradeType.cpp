/*
 * Turns an upgrade type into a string literal, so callers never own or free the result.
 */
#include "game/economy/ShopUpgradeType.h"

const char* ShopUpgradeTypeName(ShopUpgradeType type) {
    switch (type) {
        case ShopUpgradeType::SPEED: return "SPEED";
        case ShopUpgradeType::SPIKES: return "SPIKES";
        case ShopUpgradeType::MASS: return "MASS";
    }
    return "?";
}
