// The town's sounds over the real sound service, the game's mixer and the shipped sound list, on the
// null back end: which events start a voice, how many, at what pitch, and what the settings stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/content/LayerMask.h"
#include "engine/content/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/Umbrella.h"
#include "game/core/flow/GameScreenManager.h"
#include "game/core/savedata/SaveDataInterface.h"
#include "game/core/screens/ScreenManager.h"
#include "game/core/GameplayEvents.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/ResourcesWidget.h"
#include "game/economy/Shopkeeper.h"
#include "game/economy/ShopUpgradeComponent.h"
#include "game/player/ICollectable.h"
#include "game/player/Player.h"
#include "game/presentation/audio/AudioManager.h"
#include "game/presentation/audio/GameMusic.h"
#include "game/presentation/audio/GameSounds.h"
#include "game/presentation/haptics/HapticsManager.h"
#include "game/util/TagsAndLayers.h"
#include "game/presentation/GameMixerSupport.h"
#include "harness/TestEngine.h"

using namespace ZDAudio;
using Sound = GameSounds::Sound;
using ZDGameplay::ResourcesManager;

namespace {

// A piece of rubble placed in content: swallowed once.
class TestPiece : public eng::Behaviour, public ICollectable {
public:
    bool CanBeCollected() const override { return !taken; }
    void Collected(eng::Transform*) override { taken = true; }
    bool taken = false;
};

using Delegate = audiotest::GameMixerDelegate;

// Wires the services together by hand: the save store goes into Umbrella, the mixer and sound list
// into AudioManager, and a recorder under HapticsManager. The tests act on game objects and then
// read the outcome back from the counts in GameSounds, the voices in AudioSystem and the recorded
// pulses.
class GameAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These three keep static state that outlives a test, so they are cleared before anything
        // new is built. Plays counted in an earlier test would upset the exact totals checked
        // below.
        GameSounds::Reset();
        ResourcesManager::ResetForTests();
        ZDUserInterface::ScreenManager::ResetForTests();
        store.Initialise(&project);
        // CoreService is handed a pointer to the store member. The store is therefore initialised
        // first, and TearDown resets Umbrella while the store still exists.
        ZDCore::Umbrella::Instance().InstallCore(std::make_unique<ZDCore::CoreService>(&store));
        ZDCore::Umbrella::Instance().InstallAnalytics(std::make_unique<ZDCore::AnalyticsService>(engine.DataDir()));
        ZDCore::Umbrella::Instance().InstallGameCore(std::make_unique<ZDCore::GameCoreService>());
        // A fatal failure in SetUp makes gtest skip the test body, so a missing sound list is
        // reported here and not as a string of silent sounds.
        ASSERT_NE(del.GetAudioSoundList(), nullptr);
        audio.Initialise(&del);
        haptics = eng::GameObject::Create("Haptics")->AddComponent<ZDHaptics::Haptics::HapticsManager>();
        auto recorder = std::make_unique<ZDHaptics::Haptics::HapticsRecorder>();
        // The address is taken before the recorder is moved away. Moving a unique_ptr leaves the
        // object itself in place, so the pointer holds for as long as the haptics manager keeps
        // the recorder.
        pulses = &recorder->triggers;
        haptics->Initialise(std::move(recorder));
    }
    void TearDown() override {
        GameSounds::Reset();
        ZDCore::Umbrella::Instance().Reset();
    }
    // Counts the voices of the whole system, whoever started them, which is why the tests take a
    // baseline first and compare against it.
    static size_t Voices() { return eng::AudioSystem::Current()->VoiceCount(); }
    static const eng::NullAudioBackend& Backend() {
        // A cast to a reference throws std::bad_cast if another back end is running, where a
        // pointer cast would give null.
        return dynamic_cast<const eng::NullAudioBackend&>(eng::AudioSystem::Current()->Backend());
    }
    static int64_t Played(Sound s) { return GameSounds::GetStats(s).played; }
    // A creature's mouth and `count` pieces of rubble lying on the ground.
    Player* MakeMouth() { return eng::GameObject::Create("Creature")->AddComponent<Player>(); }
    std::vector<eng::GameObject*> MakePieces(int count) {
        // Looked up once, on the first call, when the engine already exists; later calls reuse the
        // number.
        static const int deadBrick = eng::LayerMask::NameToLayer(TagsAndLayers::LAYER_DEADBLOCK);
        std::vector<eng::GameObject*> pieces;
        for (int i = 0; i < count; ++i) {
            eng::GameObject* go = eng::GameObject::Create("Piece");
            go->AddComponent<TestPiece>();
            go->SetLayer(deadBrick);
            pieces.push_back(go);
        }
        return pieces;
    }
    // Builds a shop row with the three widgets the component refers to. The row is inactive while
    // the fields are filled in, so the component wakes with its button, slider and text in place,
    // and it gets one frame before a test uses it.
    ShopUpgradeComponent* MakeRow() {
        eng::GameObject* row = eng::GameObject::Create("Row");
        row->AddComponent<eng::RectTransform>();
        row->SetActive(false);
        auto* c = row->AddComponent<ShopUpgradeComponent>();
        c->m_upgradeType = ShopUpgradeType::SPEED;
        c->m_buyButton = eng::GameObject::Create("Buy", row->GetTransform())->AddComponent<eng::Button>();
        c->m_progressSlider = eng::GameObject::Create("Slider", row->GetTransform())->AddComponent<eng::Slider>();
        c->m_costText = eng::GameObject::Create("Cost", row->GetTransform())->AddComponent<eng::Text>();
        row->SetActive(true);
        engine.Step();
        return c;
    }

    // Declared first, so it is built before the other members and destroyed after them; the
    // services and objects below live on this engine.
    zdtest::TestEngine engine;
    ProjectSaveDataInterface project;
    ZDCore::SaveData::SaveDataManager store;
    Delegate del;
    AudioManager audio;
    ZDHaptics::Haptics::HapticsManager* haptics = nullptr;
    std::vector<int>* pulses = nullptr;
};

TEST_F(GameAudioTest, ASwallowGulpsOnceAndAFeastKeepsToAFewVariedVoices) {
    Player* mouth = MakeMouth();
    // One piece for the single swallow plus 50 for each of 40 frames, 2,001 in all, so that no
    // piece has to be offered twice in the feast.
    std::vector<eng::GameObject*> pieces = MakePieces(1 + 50 * 40);
    engine.Step();
    const size_t before = Voices();
    ASSERT_TRUE(mouth->TryCollect(pieces[0]));
    EXPECT_FALSE(mouth->TryCollect(pieces[0])) << "a piece on its way is not swallowed twice";
    EXPECT_EQ(Played(Sound::RUBBLE_GULP), 1);
    EXPECT_EQ(Voices(), before + 1) << "one swallow, one gulp";
    const float spread = GameSounds::RuleOf(Sound::RUBBLE_GULP).pitchSpread;

    // 50 pieces a frame for 40 frames (0.8 s): a gulp every few frames, never more than the clip's cap.
    std::set<float> pitches{GameSounds::LastPitch(Sound::RUBBLE_GULP)};
    size_t most = 0;
    for (int frame = 0; frame < 40; ++frame) {
        // Piece 0 is already gone, so frame 0 takes pieces 1 to 50 and frame 39 takes 1951 to
        // 2000.
        for (int i = 0; i < 50; ++i) mouth->TryCollect(pieces[size_t(1 + frame * 50 + i)]);
        // A frame without a new gulp inserts the previous pitch again, which the set ignores, so
        // its size counts distinct pitches and not frames.
        pitches.insert(GameSounds::LastPitch(Sound::RUBBLE_GULP));
        engine.Step();
        most = std::max(most, Voices() - before);
    }
    const int64_t gulps = Played(Sound::RUBBLE_GULP);
    EXPECT_GE(gulps, 8);
    // 0.8 s at 80 ms a gulp gives about 10, with the first single gulp on top; the bounds of 8 and
    // 12 leave room for how the interval falls on whole frames.
    EXPECT_LE(gulps, 12) << "2,000 swallows in 0.8 s start about one gulp per 80 ms";
    // A swallow is counted either as played or as limited, so the two add up to 2,001. The refused
    // second try at piece 0 belongs in neither.
    EXPECT_EQ(gulps + GameSounds::GetStats(Sound::RUBBLE_GULP).limited, 1 + 50 * 40);
    EXPECT_LE(most, size_t(GameSounds::RuleOf(Sound::RUBBLE_GULP).voices));
    EXPECT_GE(pitches.size(), 8u) << "each gulp at a pitch of its own";
    for (float p : pitches) {
        EXPECT_GE(p, 1.0f - spread);
        EXPECT_LE(p, 1.0f + spread);
    }
    // The spread is each voice's own: the effects channel's source keeps its pitch.
    EXPECT_FLOAT_EQ(audio.GetAudioSourceForChannel(AudioManager::CHANNEL_SFX)->Pitch(), 1.0f);
    // Looks past the game's own record of the pitch to the back end's voices. One voice still
    // playing off pitch 1 is enough, and the small tolerance keeps rounding from passing as
    // variation.
    bool variedOnDevice = false;
    for (const auto& [id, v] : Backend().Voices())
        if (v.playing && std::abs(v.pitch - 1.0f) > 1e-4f) variedOnDevice = true;
    EXPECT_TRUE(variedOnDevice) << "the pitch reaches the device";
}

TEST_F(GameAudioTest, APurchaseSoundsAndPulsesOnceAndARefusalOnlySoundsNegative) {
    ResourcesManager::Instance()->RegisterResource("PLAYER_CASH");
    ShopUpgradeComponent* row = MakeRow();
    // No cash makes the first click a refusal. The level is read before it and compared after the
    // second click, so the test does not depend on the saved starting level.
    ResourcesManager::Instance()->OverrideValue("PLAYER_CASH", 0);
    const int level = row->Level();
    row->OnBuyClicked();
    EXPECT_EQ(Played(Sound::DENIED), 1);
    EXPECT_EQ(Played(Sound::UPGRADE), 0);
    EXPECT_TRUE(pulses->empty()) << "a refused purchase gives no success pulse";
    engine.StepSeconds(0.5f);

    ResourcesManager::Instance()->OverrideValue("PLAYER_CASH", 1000000);
    // The baseline is taken after the half second and just before the click, so the voice of the
    // earlier refusal cannot be taken for the purchase's.
    const size_t idle = Voices();
    row->OnBuyClicked();
    EXPECT_EQ(row->Level(), level + 1);
    EXPECT_EQ(Played(Sound::UPGRADE), 1);
    EXPECT_EQ(Voices(), idle + 1);
    // Comparing the whole list proves two things at once: the purchase pulsed once, and the
    // refusal before it left nothing behind.
    EXPECT_EQ(*pulses, std::vector<int>{int(ZDHaptics::Haptics::HapticsManager::HapticType::SUCCESS)});
}

TEST_F(GameAudioTest, TheShopkeeperClapsOnceAVomitAndTheHudCashTicksWhileItCounts) {
    eng::GameObject::Create("Shopkeeper")->AddComponent<Shopkeeper>();
    ResourcesManager::Instance()->RegisterResource("PLAYER_CASH");
    auto* hud = eng::GameObject::Create("Cash")->AddComponent<ZDGameplay::ResourcesWidget>();
    hud->m_resource = "PLAYER_CASH";
    // Ticking is switched on for this counter alone. The second one watches the same resource with
    // the flag at its default.
    hud->m_tallySound = true;
    auto* panel = eng::GameObject::Create("ShopCash")->AddComponent<ZDGameplay::ResourcesWidget>();
    panel->m_resource = "PLAYER_CASH";
    engine.Step();
    GameplayEvents::SendBeginVomitingEvent();
    // Three frames, not one, so that a clap repeated on later frames would show up in the count.
    engine.Step(3);
    EXPECT_EQ(Played(Sound::SHOP_CLAP), 1);
    ResourcesManager::Instance()->Add("PLAYER_CASH", 400);
    int frames = 0;
    // The limit of 500 frames ends the loop if the counter never settles; the assertion after it
    // then reports that instead of a hang.
    while (hud->IsCounting() && frames < 500) {
        engine.Step();
        ++frames;
    }
    ASSERT_FALSE(hud->IsCounting());
    const int64_t ticks = Played(Sound::TALLY_TICK);
    const float seconds = float(frames) * engine.FrameTime();
    EXPECT_GE(ticks, 3) << "the count ticks while it runs (" << seconds << " s)";
    // Ticks at least one interval apart fit at most seconds / interval + 1 times, as the first
    // comes at the start. With an interval of 0.1 s, for example, a count of 1 s allows 11.
    EXPECT_LE(float(ticks), seconds / GameSounds::RuleOf(Sound::TALLY_TICK).minInterval + 1.0f)
        << "ticks spaced by the tick's interval, not one a counting step";
    engine.StepSeconds(0.5f);
    EXPECT_EQ(Played(Sound::TALLY_TICK), ticks) << "a counter at rest is silent";
    // These events are static while the objects listening to them go with this test's engine, so
    // the handlers are dropped here and do not reach the next test.
    GameplayEvents::BeginVomitingEvent.Clear();
    GameplayEvents::FinishedVomitingEvent.Clear();
}

TEST_F(GameAudioTest, WithEffectsAndHapticsOffNothingPlaysOrPulses) {
    audio.SetSFXEnabled(false);
    haptics->SetEnabled(false);
    ResourcesManager::Instance()->RegisterResource("PLAYER_CASH");
    ShopUpgradeComponent* row = MakeRow();
    Player* mouth = MakeMouth();
    std::vector<eng::GameObject*> pieces = MakePieces(3);
    engine.Step();
    const size_t before = Voices();
    ResourcesManager::Instance()->OverrideValue("PLAYER_CASH", 1000000);
    const int level = row->Level();
    row->OnBuyClicked();
    EXPECT_EQ(row->Level(), level + 1) << "the purchase itself goes through";
    for (eng::GameObject* p : pieces) EXPECT_TRUE(mouth->TryCollect(p));
    // Goes through the enum up to COUNT, which marks its end, so a sound added later is covered
    // without a change here.
    for (int s = 0; s < int(Sound::COUNT); ++s) EXPECT_FALSE(GameSounds::Play(Sound(s))) << GameSounds::RuleOf(Sound(s)).name;
    engine.Step();
    EXPECT_EQ(Voices(), before);
    EXPECT_TRUE(pulses->empty());

    audio.SetSFXEnabled(true);
    // Playing again after the switch shows that the setting caused the silence, not a missing
    // clip.
    EXPECT_TRUE(GameSounds::Play(Sound::SHOP_CLAP)) << "back on, the sounds play again";
}

TEST_F(GameAudioTest, TheMusicFollowsTheScreenAndTheMusicSetting) {
    auto* canvas = eng::GameObject::Create("Canvas")->AddComponent<eng::Canvas>();
    ZDUserInterface::ScreenManager::Instance()->SetRootCanvas(canvas);
    auto* music = eng::GameObject::Create("Music")->AddComponent<GameMusic>();
    eng::AudioSource* channel = audio.GetAudioSourceForChannel(AudioManager::CHANNEL_MUSIC);
    const AudioSoundList* list = del.GetAudioSoundList();
    // Gives null for a stopped channel, so a clip that is still assigned but no longer playing
    // does not count as music.
    auto clipPlaying = [&] { return channel->IsPlaying() ? channel->Clip() : nullptr; };

    engine.Step(3);
    EXPECT_EQ(clipPlaying(), nullptr) << "no screen, no music";
    using ID = GameScreenManager::ScreenID;
    // The start screen stays a frame and gives way to the game: its loop is not started for that.
    GameScreenManager::PushScreen(ID::LEVEL_SELECT);
    engine.Step();
    EXPECT_EQ(clipPlaying(), nullptr);
    GameScreenManager::ReplaceScreen(ID::GAME_SCREEN);
    engine.Step(3);
    EXPECT_EQ(clipPlaying(), list->MusicMain.Clip()) << "the town's loop";
    EXPECT_TRUE(channel->Loop());
    engine.StepSeconds(1.0f);
    EXPECT_NEAR(channel->Volume(), list->MusicMain.volume, 1e-4f) << "faded in to the loop's volume";
    // A smash that asks for more voices than there are takes them from the effects, not the music.
    const AudioClipReference* effects[] = {&list->ButtonPositive, &list->ButtonNegative, &list->AutoButton,
                                           &list->UpgradeButton, &list->Talk, &list->NewRecord,
                                           &list->PrizeBoxCoins, &list->PrizeBoxTopReward, &list->BlockBreak,
                                           &list->RubbleGulp, &list->Vomit, &list->ShopClap, &list->CoinCascade};
    // Four rounds of 13 effects make 52 requests. They go straight to AudioManager and so bypass
    // the limits that GameSounds puts on its own sounds, which is what lets them fill the voice
    // pool.
    for (int round = 0; round < 4; ++round)
        for (const AudioClipReference* e : effects) audio.PlayOneShot(*e, AudioManager::CHANNEL_SFX);
    EXPECT_EQ(int(Voices()), eng::AudioSystem::Current()->MaxVoices());
    EXPECT_GT(eng::AudioSystem::Current()->StolenVoices(), 0);
    EXPECT_EQ(clipPlaying(), list->MusicMain.Clip());

    GameScreenManager::ReplaceScreen(ID::LEVEL_COMPLETE);
    engine.Step(3);
    EXPECT_EQ(clipPlaying(), list->MusicMenu.Clip());
    EXPECT_EQ(music->Playing(), GameMusic::Track::MENU);

    audio.SetMusicEnabled(false);
    engine.Step();
    EXPECT_EQ(clipPlaying(), nullptr) << "music off stops it";
    GameScreenManager::ReplaceScreen(ID::GAME_SCREEN);
    engine.Step(3);
    EXPECT_EQ(clipPlaying(), nullptr) << "and a new screen does not start it";
    // The screen changed from LEVEL_COMPLETE to GAME_SCREEN while music was off. Hearing MusicMain
    // now shows that the choice follows the current screen and not the track that was stopped.
    audio.SetMusicEnabled(true);
    engine.Step(3);
    EXPECT_EQ(clipPlaying(), list->MusicMain.Clip()) << "on again: the screen's loop";
}

}  // namespace
