#pragma once
// A town's rivals: records the creature's run (pose, swallows, vomits, purchases, the finish) as a
// ghost file of the town, plays the best earlier run beside it as a translucent ghost (or a run the
// autoplay bot recorded, for a first visit), names three rivals whose points follow the built-in
// runs, and shows them all on a live board on the game screen. Placed once in each town's scene.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "game/economy/ShopUpgradeType.h"
#include "game/rivals/GhostManager.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng
namespace ZDGameplay {
class RankedPlayer;
}
class GhostCreature;
class RivalPace;
class RivalsBoard;

class TownRivals : public eng::Behaviour {
public:
    static constexpr float RUN_FRAME_RATE = 5.0f;  ///< samples a second of a town run
    static constexpr int MAX_OWN_RUNS = 4;         ///< the player's runs kept per town
    static constexpr float MIN_RUN_SECONDS = 20.0f;  ///< a town left sooner keeps no run
    static constexpr int RIVALS = 3;
    static constexpr const char* BOARD_TEMPLATE = "Prefabs/UI/RivalsBoard";
    static constexpr const char* LOCAL_NAME = "YOU";
    static constexpr const char* GHOST_NAME = "BEST RUN";

    /// The id of the town's runs: the player's "<town>_own", the shipped ones "<town>".
    std::string OwnId() const { return m_townId + "_own"; }

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    void Reflect(eng::FieldVisitor& v) override;

    // Event handlers.
    void OnBlockCollected();
    void OnBeginVomiting();
    void OnUpgradePurchased(ShopUpgradeType type);
    void OnTownComplete();

    GhostCreature* Ghost() const;
    ZDGameplay::RankedPlayer* Local() const;
    RivalsBoard* Board() const;
    bool Loaded() const { return m_loaded; }
    /// The current run's id while recording, "" otherwise.
    static TownRivals* Current() { return s_current; }

    /// The town's id in ghost file names ("1" for Town1).
    std::string m_townId = "1";

    /// Runs read off the frame: the player's kept runs and the shipped ones of a town.
    struct Library {
        std::vector<std::shared_ptr<ZDGameplay::GhostManager::GhostData>> own, shipped;
        std::atomic<bool> done{false};
    };

private:
    void Begin();
    void Arrange();  // once the runs are read: the ghost, the rivals, the local player
    void Finish(bool complete);
    void KeepBoard();
    void Report() const;

    eng::Ref<eng::Transform> m_creature;
    eng::Ref<eng::Transform> m_model;
    eng::Ref<GhostCreature> m_ghost;
    eng::Ref<ZDGameplay::RankedPlayer> m_local;
    eng::Ref<RivalsBoard> m_board;
    eng::Ref<eng::GameObject> m_shopPanel;
    std::vector<eng::Ref<RivalPace>> m_rivals;
    std::shared_ptr<Library> m_library;
    bool m_started = false, m_loaded = false, m_finished = false;
    bool m_subscribed = false;
    int m_pieces = 0;
    eng::Vector3 m_lastScale;
    float m_lastBelly = 0.0f;
    std::string m_ghostSource, m_ghostFile, m_savedAs;
    int m_recordedFrames = 0;
    static inline TownRivals* s_current = nullptr;
};
