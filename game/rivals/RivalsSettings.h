#pragma once
// The player's choices about rivals, saved with the other settings: whether the ghost of the best
// run walks beside the creature, and whether the live board shows.
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "game/core/savedata/BucketBase.h"
#include "game/core/savedata/Buckets.h"

class RivalsSettings {
public:
    static constexpr const char* GHOST_KEY = "rivals_ghost_enabled";
    static constexpr const char* BOARD_KEY = "rivals_board_enabled";
    static bool GhostEnabled();
    static void SetGhostEnabled(bool on);
    static bool BoardEnabled();
    static void SetBoardEnabled(bool on);
};

namespace ZDCore::SaveData {
/// The bucket of the rivals' settings.
class BucketRivals : public KeyListBucket {
public:
    BucketRivals() : KeyListBucket("BUCKET_RIVALS", {RivalsSettings::GHOST_KEY, RivalsSettings::BOARD_KEY}) {}
};
}  // namespace ZDCore::SaveData

/// A settings row's toggle for one of them: `m_on` shows while it is on, `m_off` while it is off.
class RivalsSettingToggle : public eng::Behaviour {
public:
    enum class Setting { GHOST = 0, BOARD = 1 };
    void Start() override { Refresh(); }
    /// Inverts the setting (bound to the row's button in content).
    void OnTogglePressed();
    void Reflect(eng::FieldVisitor& v) override;

    Setting m_setting = Setting::GHOST;
    eng::Ref<eng::GameObject> m_on;
    eng::Ref<eng::GameObject> m_off;

private:
    void Refresh();
};

ZD_ENUM(RivalsSettingToggle::Setting, GHOST, BOARD)
