#pragma once
// Plays the current level the way a person would, for soak runs, balance checks and end-to-end
// tests (`zdgame --autoplay`). It reads the world (where the creature, rubble, buildings, the skip
// and the shop are; what the shop rows cost) but acts only through injected touches: it drags the
// floating stick to steer and taps the buttons on screen. It smashes, swallows what lies on the
// ground, vomits at the skip once the belly pays for the next upgrade, buys the cheapest upgrade it
// can afford, and taps on to the next level when one is complete.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "game/util/Subscriptions.h"

namespace eng {
class Button;
class Collider;
class Transform;
}  // namespace eng
class PlayerMovementBase;
class ShopUpgradeComponent;
class Building;
class Block;
class CubeSlicer;

class AutoplayBot : public eng::Behaviour {
public:
    /// Creates the bot on an object that survives scene loads (once; later calls return the same).
    static AutoplayBot* Install();

    /// How it plays: as well as it can (BOT), or as a person new to the game (HUMAN): it acts a
    /// reaction time after it sees, steers a little off, stops now and then, reads the shop before
    /// it taps, carries a fuller belly to the skip, and goes only for what the screen shows: rubble
    /// and walls in view, else the way the building arrow points. Still through the touches only.
    enum class Style { BOT, HUMAN };
    /// Set before Install (or between towns); `seed` makes the human's choices repeatable.
    static void SetStyle(Style style, uint32_t seed = 1);
    static Style CurrentStyle() { return s_style; }
    static constexpr float HUMAN_REACTION_MIN = 0.35f;  ///< seconds from a look to the finger acting
    static constexpr float HUMAN_REACTION_MAX = 0.9f;
    static constexpr float HUMAN_AIM_ERROR = 18.0f;     ///< degrees off the way meant, either side
    static constexpr float HUMAN_PAUSE_GAP_MIN = 15.0f; ///< seconds of play between two pauses
    static constexpr float HUMAN_PAUSE_GAP_MAX = 45.0f;
    static constexpr float HUMAN_PAUSE_MIN = 1.0f;      ///< seconds the finger is off the screen
    static constexpr float HUMAN_PAUSE_MAX = 3.5f;
    static constexpr float HUMAN_SHOP_READ = 3.5f;      ///< seconds looking at the shop before a tap
    static constexpr float HUMAN_TAP_INTERVAL = 0.9f;
    static constexpr int HUMAN_MIN_HAUL = 15;           ///< pieces worth the walk to the skip

    enum class Goal { NONE, SMASH, COLLECT, VOMIT, SHOP };
    Goal CurrentGoal() const { return m_goal; }

    /// The bot's own main-thread CPU time since the last call (ms), for the run report to keep apart
    /// from the game's.
    static double TakeFrameMs() {
        const double ms = s_frameMs;
        s_frameMs = 0.0;
        return ms;
    }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Finger placement: the stick is held at this fraction of the screen, pushed this far (in
    /// screen widths) towards the way the creature should go.
    static constexpr float ANCHOR_X = 0.5f;
    static constexpr float ANCHOR_Y = 0.35f;
    static constexpr float PUSH = 0.25f;
    /// Seconds between decisions, between taps, and of a sidestep when the creature is stuck.
    static constexpr float THINK_INTERVAL = 0.25f;
    /// Seconds between looks for what stays put in a town (buildings, shop rows, zones) while some
    /// of it has not been found.
    static constexpr float WORLD_REFRESH = 2.0f;
    static constexpr float TAP_INTERVAL = 0.35f;
    /// Seconds the level-complete screen is looked at before the bot taps on.
    static constexpr float LEVEL_END_PAUSE = 2.5f;
    /// Seconds without progress before a target is given up, how long it stays given up, and how
    /// long the creature backs off then.
    static constexpr float GIVE_UP_TIME = 2.0f;
    static constexpr float IGNORE_TIME = 25.0f;
    static constexpr float BACK_OFF_TIME = 0.6f;
    static constexpr float DETOUR_TIME = 1.6f;
    static constexpr float IGNORE_RADIUS = 1.5f;
    /// Within this of the shop's zone the creature leaves it, until this far, to enter it again.
    static constexpr float REENTER_NEAR = 2.0f;
    static constexpr float REENTER_FAR = 5.0f;
    /// The shortest haul worth a walk to the skip, and the longest the bot carries.
    static constexpr int MIN_HAUL = 3;
    static constexpr int MAX_HAUL = 400;
    /// Rubble farther than this is not worth the walk while a building stands nearer.
    static constexpr float RUBBLE_REACH = 35.0f;
    /// Blocks whose middle is higher than this (times the creature's scale) are out of its reach.
    static constexpr float REACH_HEIGHT = 2.2f;
    static constexpr size_t BUILDINGS_LOOKED_AT = 6;
    /// Blocks a decision may look at to list cubes it has not listed yet.
    static constexpr int LIST_BUDGET = 3000;
    /// Blocks a frame between decisions may list ahead for the next.
    static constexpr int PRELIST_BUDGET = 400;
    /// How far ahead the creature looks for something fixed in its way (the shop, the skip, the
    /// town's edge), and how long it follows that obstacle's side once it has seen one.
    static constexpr float LOOK_AHEAD = 4.0f;
    static constexpr float FOLLOW_TIME = 0.4f;
    /// Seconds of going round an obstacle that count as progress towards a target.
    static constexpr float FOLLOW_LIMIT = 8.0f;
    /// A zone's owner (the skip, the shop's counter) is the nearest fixed collider within
    /// APPROACH_LOOK; from behind it the creature first walks to APPROACH_OUT in front of the zone.
    static constexpr float APPROACH_LOOK = 6.0f;
    static constexpr float APPROACH_OUT = 5.0f;

private:
    static inline double s_frameMs = 0.0;
    static inline Style s_style = Style::BOT;
    static inline uint32_t s_seed = 1;
    bool Human() const { return s_style == Style::HUMAN; }
    /// The human's own random stream (the game's stays undisturbed): uniform in [lo, hi).
    float HumanRandom(float lo, float hi);
    /// Whether the point shows in the main camera's view (what a person can see).
    static bool OnScreen(eng::Vector3 p);
    uint32_t m_humanState = 0;
    float m_aimError = 0.0f;   ///< degrees, chosen at each decision
    float m_pauseIn = 0.0f;    ///< seconds of play to the next pause
    float m_pauseLeft = 0.0f;  ///< seconds the current pause still lasts
    void Play();
    void Think(PlayerMovementBase* player);
    void Steer(eng::Vector3 from, eng::Vector3 to);
    eng::Vector3 AroundObstacles(eng::Vector3 at, eng::Vector3 to, float dt);
    void LiftFinger();
    bool TapButton(eng::Button* button);
    void HandleShop();
    bool TapVisibleButtonNamed(const char* name);
    eng::Button* VisibleButtonNamed(const char* name);
    PlayerMovementBase* Player();
    void RefreshWorld();
    /// The skip's or the shop's zone: where it is, the way out of its front, and whether the
    /// creature is stepping out of it to come back in.
    struct Zone {
        eng::Vector3 at, out;
        bool found = false;
        bool leaving = false;
    };
    void FindZone(Zone& zone, const eng::Collider* trigger);
    /// Sets the way to the zone as the target; false when the town has no such zone.
    bool HeadFor(Zone& zone, Goal goal, eng::Vector3 at);
    eng::Vector3 Approach(const Zone& zone, eng::Vector3 at) const;
    static bool Tappable(const eng::Button* button);
    /// The blocks of a cube that stood when it was listed, and where each lies.
    struct StandingBlock {
        eng::Ref<Block> block;
        eng::Ref<eng::Collider> collider;
        eng::Vector3 at;
    };
    struct CubeBlocks {
        eng::Ref<CubeSlicer> cube;
        bool complete = false;  ///< the cube's cutting was over when it was listed
        std::vector<StandingBlock> blocks;
    };
    /// The cube's standing blocks; null when listing them would pass `budget` (blocks a decision
    /// may still look at, reduced by what this listing looked at).
    const std::vector<StandingBlock>* StandingBlocks(const CubeSlicer* cube, int& budget);
    std::unordered_map<const CubeSlicer*, CubeBlocks> m_standing;
    /// The buildings the last decision looked at, whose cubes are listed ahead.
    std::vector<eng::Ref<Building>> m_nearBuildings;
    void Prelist();
    /// The reward offer after a town: a look at the bar, then "Claim". True while it is open.
    bool HandleRewardOffer(float dt);
    /// Once per completed town, at the start of the next: the wardrobe, the cheapest item the coins
    /// pay (or a free video item), worn at once, and back. True while the errand goes on.
    bool HandleWardrobe(float dt);

    eng::Ref<PlayerMovementBase> m_player;
    bool m_wardrobeDue = false;
    int m_wardrobeStep = 0;  ///< 0: open it, 1: pick an item, 2: close it
    int m_wardrobeTab = 0;
    float m_errandTime = 0.0f;
    Goal m_goal = Goal::NONE;
    eng::Vector3 m_target;
    bool m_hasTarget = false;
    bool m_fingerDown = false;
    bool m_releaseNext = false;  ///< a tap's press went out: lift the finger next frame
    eng::Vector2 m_fingerAt;
    float m_thinkTimer = 0.0f;
    float m_tapTimer = 0.0f;
    float m_shopTime = 0.0f;
    float m_levelEndTime = 0.0f;
    float m_screenTimer = 0.0f;
    eng::Ref<eng::Button> m_nextButton;
    std::vector<eng::Ref<ShopUpgradeComponent>> m_rows;
    std::vector<eng::Ref<Building>> m_buildings;
    Zone m_skip, m_shop;
    float m_worldTimer = 0.0f;
    eng::Ref<PlayerMovementBase> m_worldOf;  ///< the creature the world was looked up for
    bool Ignored(eng::Vector3 p) const;
    void OnBlockReleased() { ++m_releases; }

    struct IgnoredSpot {
        eng::Vector3 at;
        float timeLeft;
    };
    std::vector<IgnoredSpot> m_ignored;
    int64_t m_releases = 0;
    int64_t m_lastProgress = -1;
    float m_sinceProgress = 0.0f;
    float m_backOffTimer = 0.0f;
    ZDGameplay::Subscriptions m_subscriptions;
    bool m_detouring = false;
    float m_detourSign = 1.0f;
    float m_bestDistance = 0.0f;
    eng::Vector3 m_lastTarget;
    eng::Vector3 m_followDirection;
    float m_followTimer = 0.0f;
    float m_followSign = 1.0f;
    float m_followedFor = 0.0f;
};
