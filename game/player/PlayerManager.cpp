/*
 * Keeps a reference to the creature's transform for position queries and writes the creature's
 * state as JSON into the run report.
 */
#include "game/player/PlayerManager.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/runtime/RunReport.h"
#include "game/player/PlayerMovementBase.h"

namespace {
// Indexed by the numeric value of PlayerMovementBase::States, so the order here must follow that
// enum.
const char* const STATE_NAMES[] = {"IDLE", "MOVEMENT", "HITTING", "VOMITING", "SHOPPING"};
}

namespace {
// The creature's figures for the run report, so a scripted run can be checked from outside.
void ReportCreature() {
    if (!PlayerManager::Exist()) return;
    const eng::Transform* t = PlayerManager::Instance()->GetPlayerTransform();
    const PlayerMovementBase* creature = t ? t->GetGameObject()->GetComponent<PlayerMovementBase>() : nullptr;
    if (!creature) return;
    // JSON has no form for NaN or infinity, so those are written as 0. Other values keep six
    // significant digits: 0.12345678 becomes 0.123457.
    auto number = [](float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6g", std::isfinite(v) ? static_cast<double>(v) : 0.0);
        return std::string(buf);
    };
    const eng::Vector3 p = t->Position();
    const eng::Vector3 s = t->LocalScale();
    const int state = static_cast<int>(creature->State());
    std::string json = "{\"position\":[" + number(p.x) + "," + number(p.y) + "," + number(p.z) + "]";
    // The 5 is the length of STATE_NAMES. State() returns COUNT, which is also 5, before a state
    // is set, and that comes out as "NONE".
    json += ",\"state\":\"" + std::string(state >= 0 && state < 5 ? STATE_NAMES[state] : "NONE") + "\"";
    json += ",\"belly_weight\":" + number(creature->BellyWeight());
    json += ",\"pieces\":" + std::to_string(creature->CollectedGarbage());
    json += ",\"speed\":" + number(creature->MovementSpeed());
    json += ",\"scale\":[" + number(s.x) + "," + number(s.y) + "," + number(s.z) + "]";
    json += ",\"upgrades_maxed\":" + std::to_string(creature->UpgradesMaxedOut()) + "}";
    eng::RunReport::SetJson("creature", json);
}
}  // namespace

// The provider is a free function that looks up the manager and the creature on each call, so it
// holds no pointer that could go stale.
void PlayerManager::Init() { eng::RunReport::AddProvider(&ReportCreature); }

// Zero can also be a real position; a caller that must tell the two apart should test
// GetPlayerTransform for null.
eng::Vector3 PlayerManager::GetPlayerPosition() const {
    const eng::Transform* t = m_playerTransform.Get();
    return t ? t->Position() : eng::Vector3{};
}

ZD_REGISTER_TYPE(PlayerManager);
