#pragma once
// The shared types the event hub carries, below every subsystem that sends or hears them.
#include "engine/object/Reflect.h"

/// The creature's three upgrades (ShopUpgradeComponent::UpgradeType; the shop is in economy/).
enum class ShopUpgradeType { SPEED = 0, SPIKES = 1, MASS = 2 };
ZD_ENUM(ShopUpgradeType, SPEED, SPIKES, MASS)

/// "SPEED", "SPIKES" or "MASS"; the number as text for a value out of range.
const char* ShopUpgradeTypeName(ShopUpgradeType type);
