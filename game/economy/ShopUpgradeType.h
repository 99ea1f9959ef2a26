#pragma once
// The creature's three upgrades: a shared type, defined with the hub that carries it.
#include "game/core/HubTypes.h"
