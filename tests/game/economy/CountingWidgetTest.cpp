#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/core/Umbrella.h"
#include "game/core/savedata/SaveDataInterface.h"
#include "game/economy/CoinWidget.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/ResourcesWidget.h"
#include "game/economy/SimpleBank.h"
#include "harness/TestEngine.h"

using namespace ZDGameplay;

namespace {

// What the widgets ask of the sound and haptics services.
struct RecordingAudio : ZDCore::IAudioService {
    // One line per call in the order received, so a test can compare the whole sequence, including
    // the channel and the flags.
    std::vector<std::string> calls;
    void PlaySFX(const std::string& c, float, bool, bool, std::function<void()>, int ch, float) override {
        calls.push_back("play " + c + " " + std::to_string(ch));
    }
    void PlayMusic(const std::string&, float, bool, bool, std::function<void()>, int, float) override {}
    void PlayOneShotSFX(const std::string&, float, int, float) override {}
    void PlayClip(const std::string& c, float, int ch, float, bool force, bool looping, std::function<void()>,
                  float) override {
        calls.push_back("play " + c + " " + std::to_string(ch) + (force ? " forced" : "") +
                        (looping ? " looping" : ""));
    }
    void PlayOneShotClip(const std::string&, float, float, int, float) override {}
    void Stop(int ch) override { calls.push_back("stop " + std::to_string(ch)); }
    void SetChannelVolume(int, float) override {}
    void SetChannelVolumeInTime(int, float, float) override {}
    bool SFXEnabled() const override { return true; }
    void SetSFXEnabled(bool) override {}
    bool MusicEnabled() const override { return true; }
    void SetMusicEnabled(bool) override {}
};

struct RecordingHaptics : ZDCore::IHapticsService {
    std::vector<int> pulses;
    // The type is kept as a plain number, so tests compare against the integer value of the enum.
    void Trigger(int type) override { pulses.push_back(type); }
    void TriggerBurst(int, float, int, bool) override {}
    bool GetSupported() const override { return true; }
    bool GetEnabled() const override { return true; }
    void SetEnabled(bool) override {}
};

class CountingWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        store.Initialise(&project);
        ZDCore::Umbrella::Instance().InstallCore(std::make_unique<ZDCore::CoreService>(&store));
        ZDCore::Umbrella::Instance().InstallGameCore(std::make_unique<ZDCore::GameCoreService>());
        // The recorders are handed over by address and belong to the fixture, so TearDown resets
        // the services while these members still exist.
        ZDCore::Umbrella::Instance().InstallAudio(&audio);
        ZDCore::Umbrella::Instance().InstallHaptics(&haptics);
        SimpleBank::ResetForTests();
        ResourcesManager::ResetForTests();
    }
    void TearDown() override { ZDCore::Umbrella::Instance().Reset(); }

    // A widget of type W on an inactive object with a text, configured by `setUp`, then activated.
    template <typename W, typename F>
    W* MakeWidget(F setUp) {
        eng::GameObject* go = eng::GameObject::Create("Widget");
        // Inactive until setUp has run, so the widget reads its resource, prefix and timing with
        // the values the test chose.
        go->SetActive(false);
        // The fixture remembers the text of the latest widget; making a second one redirects Shown
        // and the text checks to it.
        text = go->AddComponent<eng::Text>();
        W* w = go->AddComponent<W>();
        w->m_text = text;
        setUp(*w);
        go->SetActive(true);
        return w;
    }
    /// The distinct texts shown over `frames` frames.
    std::vector<std::string> Shown(int frames) {
        std::vector<std::string> seen;
        for (int i = 0; i < frames; ++i) {
            engine.Step();
            // Compares with the previous entry only, so a value that stays for several frames is
            // listed once, while one that returns later would be listed again. The first sample is
            // taken after a step.
            if (seen.empty() || seen.back() != text->GetText()) seen.push_back(text->GetText());
        }
        return seen;
    }

    zdtest::TestEngine engine;
    ProjectSaveDataInterface project;
    ZDCore::SaveData::SaveDataManager store;
    RecordingAudio audio;
    RecordingHaptics haptics;
    eng::Text* text = nullptr;
};

TEST(CountingSteps, AQuarterOfTheRestPerStepThenSingleUnits) {
    std::vector<int64_t> shown;
    // The assignment inside push_back is what moves the loop on. A step is the remaining distance
    // divided by 4, rounded down, but at least 1: 100 / 4 gives 25, 75 / 4 gives 43, 57 / 4 gives
    // 57, and from 93 on, with 7 left, it goes by ones.
    for (int64_t v = 0; v != 100;) shown.push_back(v = CountingWidget::NextShown(v, 100, 4));
    EXPECT_EQ(shown,
              (std::vector<int64_t>{25, 43, 57, 67, 75, 81, 85, 88, 91, 93, 94, 95, 96, 97, 98, 99, 100}));

    struct Case {
        int64_t shown, target;
        int speed;
        int64_t next;
    };
    const int64_t MAX = std::numeric_limits<int64_t>::max(), MIN = std::numeric_limits<int64_t>::min();
    // From MIN to MAX the distance is 2^64 - 1, too large for a signed 64-bit value. Half of it,
    // rounded down, is 2^63 - 1, and MIN plus that is -1. Counting down from 3, 3 / 4 rounds to 0,
    // so the minimum step of one applies and gives 2.
    const Case cases[] = {
        {100, 0, 4, 75},  {3, 0, 4, 2},       // counting down, rounding toward zero
        {0, 100, 0, 1},   {0, 100, -4, 1},    // no speed: single steps, never away from the target
        {0, 100, 1, 100}, {MIN, MAX, 2, -1},  // a distance beyond the 64-bit range
        {7, 7, 4, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountingWidget::NextShown(c.shown, c.target, c.speed), c.next)
            << c.shown << " -> " << c.target << " at speed " << c.speed;
}

TEST_F(CountingWidgetTest, AResourceCounterCountsEachChangeWithSeparators) {
    ResourcesManager::Instance()->RegisterResource("PLAYER_CASH");
    ResourcesManager::Instance()->Add("PLAYER_CASH", 1500);
    auto* w = MakeWidget<ResourcesWidget>([](ResourcesWidget& w) {
        w.m_resource = "PLAYER_CASH";
        w.m_resourcePrefix = "$";
    });
    EXPECT_EQ(text->GetText(), "$1,500") << "the current value at once";
    ResourcesManager::Instance()->RegisterResource("GEMS");
    ResourcesManager::Instance()->Add("GEMS", 7);
    EXPECT_EQ(text->GetText(), "$1,500") << "other resources are ignored";
    // No frame passes between the two changes, so the count down from 1,500 never gets going; the
    // second change first puts the display on the old target, 0.
    ResourcesManager::Instance()->OverrideValue("PLAYER_CASH", 0);
    ResourcesManager::Instance()->Add("PLAYER_CASH", 100);
    EXPECT_EQ(text->GetText(), "$0") << "the count restarts from the old target";
    // One step every 0.03 s at 0.02 s frames: a step every second frame.
    std::vector<std::string> seen = Shown(60);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"$0", "$25", "$43", "$57", "$67", "$75", "$81", "$85", "$88", "$91",
                                        "$93", "$94", "$95", "$96", "$97", "$98", "$99", "$100"}));
    EXPECT_FALSE(w->IsCounting());
    // 100 + 1,234,567 = 1,234,667. Setting that same value without animation cuts the running
    // count short and shows the final text at once.
    ResourcesManager::Instance()->Add("PLAYER_CASH", 1234567);
    w->SetValue(1234667, false);
    EXPECT_EQ(text->GetText(), "$1,234,667");
    EXPECT_FALSE(w->IsCounting());
}

TEST_F(CountingWidgetTest, AResourceCounterMadeBeforeItsResourceTakesTheRegisteredValue) {
    // A saved value exists before the resource is registered. The widget shows 0 until
    // registration loads the 42, and registering another resource in between must not disturb it.
    eng::PreferenceStore::SetString("Resource_PLAYER_CASH", "42");
    MakeWidget<ResourcesWidget>([](ResourcesWidget& w) { w.m_resource = "PLAYER_CASH"; });
    EXPECT_EQ(text->GetText(), "0");
    ResourcesManager::Instance()->RegisterResource("OTHER");
    ResourcesManager::Instance()->RegisterResource("PLAYER_CASH");
    std::vector<std::string> seen = Shown(60);
    EXPECT_EQ(seen.back(), "42");
}

TEST_F(CountingWidgetTest, ACoinCounterTalliesWithSoundAndSpacedPulses) {
    SimpleBank::Instance()->AddMoney(10);
    auto* w = MakeWidget<CoinWidget>([](CoinWidget& w) {
        w.m_currencySuffix = " coins";
        w.m_tallyUp.audioClip = "Audio/TallyTick";
        w.m_tallyDown.audioClip = "Audio/ButtonNegative";
    });
    engine.Step();  // Start subscribes
    EXPECT_EQ(text->GetText(), "10 coins");
    // Drops whatever was logged while the widget started, so the comparison covers this count
    // alone.
    audio.calls.clear();
    SimpleBank::Instance()->AddMoney(90);
    Shown(80);
    EXPECT_EQ(text->GetText(), "100 coins");
    // Both entries name channel 2, and the missing looping mark shows that the clip is played
    // without looping.
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"play Audio/TallyTick 2 forced", "stop 2"}))
        << "one sound for the whole count, stopped when it ends";
    audio.calls.clear();
    // Going down uses the other clip, so the direction of the change selects the sound.
    EXPECT_TRUE(SimpleBank::Instance()->Purchase(60));
    Shown(80);
    EXPECT_EQ(text->GetText(), "40 coins");
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"play Audio/ButtonNegative 2 forced", "stop 2"}));
    EXPECT_TRUE(haptics.pulses.empty()) << "haptics are off by default";
    (void)w;
}

TEST_F(CountingWidgetTest, HapticPulsesAreSpacedByTheirInterval) {
    engine.SetFrameTime(1.0f / 64);  // binary fractions: the timer sums exactly
    ResourcesManager::Instance()->RegisterResource("PLAYER_CASH");
    MakeWidget<ResourcesWidget>([](ResourcesWidget& w) {
        w.m_resource = "PLAYER_CASH";
        w.m_valueDelay = 0;  // a step every frame
        w.m_hapticsEnabled = true;
        // Four frames of 1/64 s. The 17 steps hold four full intervals, and the one step left over
        // is too short for a fifth pulse.
        w.m_timeBetweenHaptics = 4.0f / 64;
        // MEDIUM arrives at the haptics service as 2, the number expected below.
        w.m_hapticType = CountingWidget::HapticType::MEDIUM;
    });
    ResourcesManager::Instance()->Add("PLAYER_CASH", 100);
    Shown(40);
    EXPECT_EQ(text->GetText(), "100");
    EXPECT_EQ(haptics.pulses, (std::vector<int>{2, 2, 2, 2})) << "17 steps of a frame each: a pulse every 4";
}

TEST_F(CountingWidgetTest, ACountPulsesTheCounterAndBothSettleExactly) {
    ResourcesManager::Instance()->RegisterResource("PLAYER_CASH");
    ResourcesManager::Instance()->Add("PLAYER_CASH", 20);
    auto* w = MakeWidget<ResourcesWidget>([](ResourcesWidget& w) {
        w.m_resource = "PLAYER_CASH";
        w.m_pulseScale = 0.2f;
        w.m_pulseTime = 0.3f;
    });
    eng::Transform* t = w->GetTransform();
    auto scaleOver = [&](int frames, float& lo, float& hi) {
        // Both limits start at the current scale, so they cover the state before the first step as
        // well as the frames after it.
        lo = hi = t->LocalScale().x;
        for (int i = 0; i < frames; ++i) {
            engine.Step();
            lo = std::min(lo, t->LocalScale().x);
            hi = std::max(hi, t->LocalScale().x);
        }
    };
    float lo = 0, hi = 0;
    scaleOver(10, lo, hi);
    EXPECT_EQ(hi, 1.0f) << "showing the first value does not pulse";
    // 20 + 981 = 1,001, and the later -1,000 leaves 1, so the texts also show the separator coming
    // and going.
    ResourcesManager::Instance()->Add("PLAYER_CASH", 981);
    scaleOver(90, lo, hi);
    // The peak should be near 1 + 0.2 = 1.2, but the scale is sampled once a frame and may miss
    // the very top, hence the lower limit.
    EXPECT_GT(hi, 1.15f) << "cash arriving punches the counter up";
    EXPECT_EQ(text->GetText(), "1,001");
    // Compared exactly: a remainder left by one pulse would build up over many counts.
    EXPECT_EQ(t->LocalScale(), eng::Vector3(1, 1, 1));
    ResourcesManager::Instance()->Add("PLAYER_CASH", -1000);
    scaleOver(90, lo, hi);
    EXPECT_LT(lo, 0.95f) << "spending dips it";
    EXPECT_LT(hi - 1.0f, 1.0f - lo) << "its spring back is smaller than the dip";
    EXPECT_EQ(text->GetText(), "1");
    EXPECT_EQ(t->LocalScale(), eng::Vector3(1, 1, 1));
    // The curve itself starts and ends at exactly 1.
    EXPECT_EQ(CountingWidget::PulseScale(0, 0.3f, 0.2f, true), 1.0f);
    EXPECT_EQ(CountingWidget::PulseScale(0.3f, 0.3f, 0.2f, true), 1.0f);
}

TEST_F(CountingWidgetTest, ACoinCounterEnabledDuringACountShowsTheBalanceAtOnce) {
    auto* w = MakeWidget<CoinWidget>([](CoinWidget&) {});
    engine.Step();
    SimpleBank::Instance()->AddMoney(500);
    // Four frames are too few to count up 500, so the widget is switched off in the middle of its
    // count.
    engine.Step(4);
    EXPECT_TRUE(w->IsCounting());
    w->GetGameObject()->SetActive(false);
    // This arrives while the widget is inactive. Enabling it must therefore read the balance
    // afresh, 500 + 500 = 1000, and not resume the old count towards 500.
    SimpleBank::Instance()->AddMoney(500);
    w->GetGameObject()->SetActive(true);
    EXPECT_EQ(text->GetText(), "1000");
    EXPECT_FALSE(w->IsCounting());
    // More frames, to show that no leftover of the interrupted count changes the text afterwards.
    engine.Step(10);
    EXPECT_EQ(text->GetText(), "1000");
}

}  // namespace
