/*
 * Runs the sound and haptics managers on a simulated clock and checks what reaches the mixer
 * snapshot, the channel sources and the callbacks. A Run wires up the engine, the save store, the
 * analytics and the audio manager, and saves when it is destroyed, so two runs one after the other
 * on the same directory act as a restart of the game. The mixer comes from the delegate, and the
 * snapshot numbers in the tests are positions in the order it adds them. Clips belong to the
 * fixture and outlive the runs that play them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/core/savedata/SaveDataInterface.h"
#include "game/presentation/audio/AudioManager.h"
#include "game/presentation/haptics/HapticsManager.h"
#include "harness/TestEngine.h"

using namespace ZDAudio;

namespace {

// The mixer of the game: Master, Music, SFX, and the four snapshots.
struct Delegate : AudioManager::IDelegate {
    Delegate() {
        mixer.AddGroup("Master");
        mixer.AddGroup("Music", "Master");
        mixer.AddGroup("SFX", "Master");
        // The order matters: the getters below return these positions, All 0, None 1, Music 2, SFX
        // 3. Moving a line without its getter would select the wrong mix.
        mixer.AddSnapshot("All", {{"Music", 0}, {"SFX", 0}});
        mixer.AddSnapshot("None", {{"Music", -80}, {"SFX", -80}});
        mixer.AddSnapshot("Music", {{"Music", 0}, {"SFX", -80}});
        mixer.AddSnapshot("SFX", {{"Music", -80}, {"SFX", 0}});
    }
    eng::AudioMixer* GetAudioMixer() override { return &mixer; }
    int GetAllSnapshot() override { return 0; }
    int GetNoneSnapshot() override { return 1; }
    int GetMusicSnapshot() override { return 2; }
    int GetSFXSnapshot() override { return 3; }
    // The tests hand their clips straight to Play, so no list is supplied.
    AudioSoundList* GetAudioSoundList() override { return nullptr; }
    eng::AudioMixer mixer{"test"};
};

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override { dir = zdtest::MakeTempDir("zdaudio"); }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A game run on `dir`: the store, analytics and the sound service.
    struct Run {
        // The store is initialised before the core service is built on it, and the audio manager
        // comes last, when the saved switches can already be read.
        explicit Run(const std::string& dir) : engine(0.02f, true, dir) {
            store.Initialise(&project);
            ZDCore::Umbrella::Instance().InstallCore(std::make_unique<ZDCore::CoreService>(&store));
            ZDCore::Umbrella::Instance().InstallAnalytics(std::make_unique<ZDCore::AnalyticsService>(dir));
            audio.Initialise(&del);
        }
        // The save comes first, while the services are still installed. Reset then drops the core
        // service, which holds a pointer to `store`, before the members are destroyed.
        ~Run() {
            store.Save();
            ZDCore::Umbrella::Instance().Reset();
        }
        // Members are destroyed in reverse order, so the audio manager goes before the delegate
        // that owns its mixer, and the engine goes last.
        zdtest::TestEngine engine;
        ProjectSaveDataInterface project;
        ZDCore::SaveData::SaveDataManager store;
        Delegate del;
        AudioManager audio;
    };
    // The clip is silent-length data only as far as the tests care: 0.5 s makes 22050 samples on
    // one channel. The reference holds a plain pointer, which stays valid when the vector grows
    // because the clips themselves sit behind unique_ptr.
    AudioClipReference Clip(float seconds) {
        clips.push_back(eng::AudioClip::Create("tone", static_cast<int64_t>(seconds * 44100), 1, 44100));
        AudioClipReference r;
        r.clip = clips.back().get();
        return r;
    }
    std::string dir;
    std::vector<std::unique_ptr<eng::AudioClip>> clips;
};

TEST_F(AudioManagerTest, SettingsPickTheSnapshotAndSurviveARestart) {
    {
        // The inner scope ends this run, and so writes the save, before the second run opens the
        // same directory.
        Run r(dir);
        EXPECT_EQ(r.audio.ChannelCount(), 3);
        EXPECT_EQ(r.audio.CurrentSnapshot(), 0);
        r.audio.SetMusicEnabled(false);
        EXPECT_EQ(r.audio.CurrentSnapshot(), 3) << "music off, effects on: the SFX snapshot";
        r.audio.SetSFXEnabled(false);
        EXPECT_EQ(r.audio.CurrentSnapshot(), 1) << "both off: none";
        // One switch of the effects gives one analytics event; at() throws if none was counted.
        EXPECT_EQ(ZDCore::Umbrella::Analytics()->CountByName().at("Audio SFX"), 1);
    }
    Run r(dir);
    EXPECT_FALSE(r.audio.MusicEnabled());
    EXPECT_FALSE(r.audio.SFXEnabled());
    EXPECT_EQ(r.audio.CurrentSnapshot(), 1);
}

TEST_F(AudioManagerTest, ABusyChannelKeepsItsClipUnlessForcedAndTheOldTimerCallsTheNewCallback) {
    Run r(dir);
    AudioClipReference longClip = Clip(1.0f), shortClip = Clip(0.5f);
    std::vector<std::string> calls;
    // The first flag after the 0 is the one that forces a busy channel; it is the only argument
    // besides the callback that differs between the two short plays.
    r.audio.Play(longClip, AudioManager::CHANNEL_SFX, 0, false, false, [&] { calls.push_back("first"); });
    r.engine.Step();
    r.audio.Play(shortClip, AudioManager::CHANNEL_SFX, 0, false, false, [&] { calls.push_back("ignored"); });
    EXPECT_EQ(r.audio.GetAudioSourceForChannel(2)->Clip(), longClip.clip.Get());
    r.audio.Play(shortClip, AudioManager::CHANNEL_SFX, 0, true, false, [&] { calls.push_back("second"); });
    EXPECT_EQ(r.audio.GetAudioSourceForChannel(2)->Clip(), shortClip.clip.Get());
    // Long enough for both timers, the later of which is due at 1 s.
    r.engine.StepSeconds(1.1f);
    // The forced clip's timer fires at 0.5 s, the replaced clip's at 1 s: both call the newer callback.
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "second"}));
}

TEST_F(AudioManagerTest, ChannelVolumeAtOnceOrOverTime) {
    Run r(dir);
    // A duration of zero applies the volume within the call, without a frame in between.
    r.audio.SetChannelVolumeInTime(AudioManager::CHANNEL_SFX, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(r.audio.GetAudioSourceForChannel(2)->Volume(), 0.5f);
    r.audio.SetChannelVolumeInTime(AudioManager::CHANNEL_SFX, 1.0f, 1.0f);
    r.engine.StepSeconds(0.5f);
    // Halfway from 0.5 to 1.0 is 0.75. Each 0.02 s frame adds 0.01, so the tolerance allows for
    // about three frames.
    EXPECT_NEAR(r.audio.GetAudioSourceForChannel(2)->Volume(), 0.75f, 0.03f);
    // This brings the total to 1.02 s, just past the end, where the volume must be exactly the
    // target.
    r.engine.StepSeconds(0.52f);
    EXPECT_FLOAT_EQ(r.audio.GetAudioSourceForChannel(2)->Volume(), 1.0f);
}

TEST_F(AudioManagerTest, AHapticBurstTriggersEachPulseWithinItsTime) {
    Run r(dir);
    auto* h = eng::GameObject::Create("Haptics")->AddComponent<ZDHaptics::Haptics::HapticsManager>();
    auto recorder = std::make_unique<ZDHaptics::Haptics::HapticsRecorder>();
    // The manager takes ownership on the next line, so a plain pointer is kept to read the
    // triggers. It is good as long as the manager lives.
    auto* rec = recorder.get();
    h->Initialise(std::move(recorder));
    h->TriggerBurst(3, 0.2f, 1, false);
    // Leaves room for pulses at 0, 0.2 and 0.4 s. Only their number and value are checked, not
    // their spacing.
    r.engine.StepSeconds(0.42f);
    EXPECT_EQ(rec->triggers, (std::vector<int>{1, 1, 1}));
    h->SetEnabled(false);
    h->Trigger(2);
    EXPECT_EQ(rec->triggers.size(), 3u) << "disabled: no feedback";
}

}  // namespace
