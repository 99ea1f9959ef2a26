#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioTestUtil.h"
#include "engine/base/Log.h"
#include "engine/object/Transform.h"
#include "engine/runtime/Application.h"
#include "harness/TestEngine.h"

namespace eng {
namespace {

using zdtest::MakeClip;
using zdtest::MakeSource;
using zdtest::NullBackend;
using zdtest::PlayingVoices;
using zdtest::TestEngine;

TEST(AudioSource, HeadlessEngineUsesTheNullBackEndQuietly) {
    LogCapture log;
    TestEngine engine;
    ASSERT_NE(AudioSystem::Current(), nullptr);
    EXPECT_FALSE(AudioSystem::Current()->Backend().IsAudible());
    EXPECT_STREQ(AudioSystem::Current()->Backend().Name(), "null");
    engine.Step(3);
    EXPECT_EQ(log.Count(LogType::Warning) + log.Count(LogType::Error), 0);
}

// A clip ends when its length has passed on the output clock: frames x (44.1 kHz / rate) / pitch.
TEST(AudioSource, NullBackEndReportsTheEndOfAClipOnTime) {
    struct Case {
        int64_t frames;
        int frequency;
        float pitch;
        float dt;
        int lastPlayingFrame;  // IsPlaying after this many frames, not after one more
    };
    const Case cases[] = {
        {22050, 44100, 1.0f, 0.02f, 24},      // 0.5 s at 50 fps ends in frame 25
        {11025, 22050, 1.0f, 0.02f, 24},      // the same length at half the rate
        {22050, 44100, 2.0f, 0.02f, 12},      // twice as fast: 0.25 s, passed in frame 13
        {44100, 44100, 1.0f, 1.0f / 60, 59},  // 1 s at 60 fps
        {1000, 48000, 1.0f, 0.02f, 1},        // shorter than a frame
    };
    for (const Case& c : cases) {
        TestEngine engine(c.dt);
        auto clip = MakeClip(c.frames, c.frequency);
        AudioSource* src = MakeSource(clip.get());
        src->SetPitch(c.pitch);
        src->Play();
        EXPECT_TRUE(src->IsPlaying());
        engine.Step(c.lastPlayingFrame);
        EXPECT_TRUE(src->IsPlaying()) << c.frames << " @" << c.frequency;
        engine.Step(1);
        EXPECT_FALSE(src->IsPlaying()) << c.frames << " @" << c.frequency;
        EXPECT_EQ(src->Time(), 0.0f);
        EXPECT_EQ(AudioSystem::Current()->VoiceCount(), 0u);
        EXPECT_EQ(NullBackend().PlayingCount(), 0u);
    }
}

TEST(AudioSource, LoopingClipKeepsPlayingAndWraps) {
    TestEngine engine(0.02f);
    auto clip = MakeClip(2000);  // 882 output samples a frame
    AudioSource* src = MakeSource(clip.get());
    src->SetLoop(true);
    src->Play();
    engine.Step(3);
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_EQ(src->TimeSamples(), 3 * 882 - 2000);
    src->SetLoop(false);
    engine.Step(2);
    EXPECT_FALSE(src->IsPlaying());
}

TEST(AudioSource, DelayedPlayStartsAfterTheGivenSamples) {
    struct Case {
        uint64_t delay;
        int framesBeforeStart;  // frames of 882 samples that pass with the clip still waiting
        int64_t framePositionAtStart;
    };
    const Case cases[] = {{4410, 4, 0}, {1000, 1, 764}, {882, 0, 0}, {44100, 49, 0}};
    for (const Case& c : cases) {
        TestEngine engine(0.02f);
        auto clip = MakeClip(441000);
        AudioSource* src = MakeSource(clip.get());
        src->Play(c.delay);
        const int64_t called = AudioSystem::Current()->Clock();
        for (int f = 0; f < c.framesBeforeStart; ++f) {
            engine.Step(1);
            EXPECT_TRUE(src->IsPlaying()) << "waiting counts as playing";
            EXPECT_EQ(src->TimeSamples(), 0) << "delay " << c.delay << " frame " << f;
        }
        engine.Step(1);
        EXPECT_EQ(src->TimeSamples(), c.framePositionAtStart) << "delay " << c.delay;
        // the device got the voice in the frame the delay ran out, at the right place in the clip
        auto playing = PlayingVoices();
        ASSERT_EQ(playing.size(), 1u) << "delay " << c.delay;
        EXPECT_EQ(playing[0]->startedAtSample, called + 882 * (c.framesBeforeStart + 1));
        EXPECT_DOUBLE_EQ(playing[0]->startFrame, static_cast<double>(c.framePositionAtStart));
        engine.Step(1);
        EXPECT_EQ(src->TimeSamples(), c.framePositionAtStart + 882);
    }
}

TEST(AudioSource, PauseKeepsThePosition) {
    TestEngine engine(0.02f);
    auto clip = MakeClip(441000);
    AudioSource* src = MakeSource(clip.get());
    src->Play();
    engine.Step(10);
    ASSERT_EQ(src->TimeSamples(), 8820);
    src->Pause();
    EXPECT_FALSE(src->IsPlaying());
    EXPECT_TRUE(src->IsPaused());
    EXPECT_EQ(NullBackend().PlayingCount(), 0u);
    engine.Step(20);
    EXPECT_EQ(src->TimeSamples(), 8820);
    src->UnPause();
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_EQ(NullBackend().PlayingCount(), 1u);
    engine.Step(5);
    EXPECT_EQ(src->TimeSamples(), 8820 + 5 * 882);
    EXPECT_NEAR(src->Time(), (8820 + 5 * 882) / 44100.0f, 1e-6f);

    // a pause during the delay holds what is left of it
    src->Play(882 * 3);
    engine.Step(1);
    src->Pause();
    engine.Step(10);
    src->UnPause();
    engine.Step(1);
    EXPECT_EQ(src->TimeSamples(), 0);
    engine.Step(1);
    EXPECT_EQ(src->TimeSamples(), 0);  // started exactly now
    engine.Step(1);
    EXPECT_EQ(src->TimeSamples(), 882);

    // the application sent to the background holds every sound, delays included
    AudioSource* waiting = MakeSource(clip.get(), "waiting");
    waiting->Play(882);
    Application::Pause(true);
    engine.Step(10);
    EXPECT_EQ(src->TimeSamples(), 882);
    EXPECT_EQ(waiting->TimeSamples(), 0);
    EXPECT_EQ(NullBackend().PlayingCount(), 0u);
    Application::Pause(false);
    engine.Step(1);
    EXPECT_EQ(src->TimeSamples(), 2 * 882);
    EXPECT_EQ(waiting->TimeSamples(), 0);
    EXPECT_EQ(NullBackend().PlayingCount(), 2u);

    src->Stop();
    EXPECT_FALSE(src->IsPlaying());
    EXPECT_FALSE(src->IsPaused());
    EXPECT_EQ(src->Time(), 0.0f);
}

TEST(AudioSource, OneShotsPlayOnTopAndStopWithTheSource) {
    TestEngine engine(0.02f);
    auto music = MakeClip(441000);
    auto click = MakeClip(4410);
    AudioSource* src = MakeSource(music.get());
    src->SetVolume(0.5f);
    src->PlayOneShot(click.get(), 0.5f);
    EXPECT_FALSE(src->IsPlaying()) << "one-shots do not count as the source playing";
    EXPECT_EQ(AudioSystem::Current()->VoiceCount(), 1u);
    src->Play();
    src->PlayOneShot(click.get(), 1.0f);
    EXPECT_EQ(AudioSystem::Current()->VoiceCount(), 3u);
    engine.Step(6);  // the clicks end after 0.1 s
    EXPECT_EQ(AudioSystem::Current()->VoiceCount(), 1u);
    src->PlayOneShot(click.get());
    src->Stop();
    EXPECT_EQ(AudioSystem::Current()->VoiceCount(), 0u);
}

TEST(AudioSource, PlayOnAwakeDisableAndSettings) {
    TestEngine engine(0.02f);
    auto clip = MakeClip(44100);
    GameObject* go = GameObject::Create("src");
    go->SetActive(false);
    auto* src = go->AddComponent<AudioSource>();
    src->SetClip(clip.get());
    EXPECT_FALSE(src->IsPlaying());
    go->SetActive(true);
    EXPECT_TRUE(src->IsPlaying()) << "play on awake";
    go->SetActive(false);
    EXPECT_FALSE(src->IsPlaying()) << "disabling stops";
    {
        LogCapture log;
        src->Play();
        EXPECT_FALSE(src->IsPlaying());
        EXPECT_TRUE(log.Contains("disabled audio source"));
    }
    src->SetVolume(3.0f);
    EXPECT_EQ(src->Volume(), 1.0f);
    src->SetPitch(-1.0f);
    EXPECT_GT(src->Pitch(), 0.0f);
    AudioSource* none = MakeSource(nullptr);
    none->Play();
    EXPECT_FALSE(none->IsPlaying());
}

TEST(AudioSource, GainFollowsVolumeGroupAndDistance) {
    TestEngine engine(0.02f);
    auto clip = MakeClip(441000);
    AudioMixer mixer;
    mixer.AddGroup("Master");
    int music = mixer.AddGroup("Music", "Master", -6.0206f);  // half the amplitude
    AudioSource* src = MakeSource(clip.get());
    src->SetOutputAudioMixerGroup(mixer.Group(music));
    src->SetVolume(0.5f);
    src->Play();
    engine.Step(1);
    ASSERT_EQ(PlayingVoices().size(), 1u);
    const auto* voice = PlayingVoices()[0];
    EXPECT_NEAR(voice->gain, 0.25f, 1e-4f);
    mixer.SetGroupVolumeDb(0, AudioMixer::SILENT_DB);
    engine.Step(1);
    EXPECT_EQ(voice->gain, 0.0f);

    // a temporary source at a point, heard by a listener 4 units away, removes itself when done
    auto* listener = GameObject::Create("ears")->AddComponent<AudioListener>();
    listener->GetTransform()->SetPosition({0, 0, -4});
    auto click = MakeClip(4410);
    AudioSource* temp = AudioSource::PlayClipAtPoint(click.get(), Vector3::zero(), 0.8f);
    ASSERT_NE(temp, nullptr);
    Ref<GameObject> tempObject = temp->GetGameObject();
    engine.Step(1);
    auto playing = PlayingVoices();
    ASSERT_EQ(playing.size(), 2u);
    const auto* atPoint = playing[0] == voice ? playing[1] : playing[0];
    EXPECT_NEAR(atPoint->gain, 0.8f / 4.0f, 1e-4f);
    EXPECT_NEAR(atPoint->position.z, 4.0f, 1e-4f) << "in front of the listener";
    engine.Step(5);
    EXPECT_FALSE(tempObject) << "the temporary object is gone once the clip ended";
}


// Hundreds of impacts in one frame: the device never runs out; music at a high priority keeps
// playing; each clip holds at most its cap; a one-shot's pitch spread changes its length.
TEST(AudioVoices, LimitsStealTheLeastImportantAndTheOldestOfAClip) {
    TestEngine engine;
    AudioSystem* sys = AudioSystem::Current();
    sys->SetMaxVoices(16);
    sys->SetVoicesPerClip(4);
    auto music = MakeClip(44100 * 10);
    auto hit = MakeClip(44100);
    auto chip = MakeClip(44100);
    chip->SetMaxVoices(6);
    AudioSource* bgm = MakeSource(music.get(), "music");
    bgm->SetPriority(0);
    bgm->SetLoop(true);
    bgm->Play();
    std::vector<AudioSource*> rubble;
    for (int i = 0; i < 300; ++i) {
        AudioSource* s = MakeSource(nullptr, "rubble");
        s->PlayOneShot(i % 2 ? hit.get() : chip.get());
        rubble.push_back(s);
    }
    EXPECT_LE(sys->VoiceCount(), 16u);
    EXPECT_EQ(sys->VoiceCount(), 1u + 4u + 6u);
    EXPECT_TRUE(bgm->IsPlaying());
    EXPECT_LE(NullBackend().Voices().size(), 16u + 32u);  // live voices plus the idle ones kept for reuse
    // The newest of a clip plays: the first ones made way.
    engine.Step();
    EXPECT_EQ(sys->StolenVoices(), 300 - 10);

    // Fill up with least important voices, then a more important one takes a place, and a less
    // important one than all of them is not started.
    sys->SetVoicesPerClip(0);
    std::vector<std::unique_ptr<AudioClip>> clips;
    for (int i = 0; i < 20; ++i) {
        clips.push_back(MakeClip(44100));
        AudioSource* s = MakeSource(clips.back().get(), "low");
        s->SetPriority(200);
        s->Play();
    }
    EXPECT_EQ(sys->VoiceCount(), 16u);
    EXPECT_TRUE(bgm->IsPlaying());
    AudioSource* important = MakeSource(clips[0].get(), "important");
    important->SetPriority(50);
    important->Play();
    EXPECT_TRUE(important->IsPlaying());
    AudioSource* lowest = MakeSource(clips[1].get(), "lowest");
    lowest->SetPriority(256);
    lowest->Play();
    EXPECT_FALSE(lowest->IsPlaying());
    EXPECT_EQ(sys->VoiceCount(), 16u);

    // A one-shot at pitch 2 ends in half the time.
    for (AudioSource* s : rubble) s->Stop();
    sys->SetMaxVoices(32);
    auto shortClip = MakeClip(22050);  // 0.5 s
    AudioSource* s = MakeSource(nullptr, "pitched");
    s->PlayOneShot(shortClip.get(), 1.0f, 2.0f);
    const size_t before = sys->VoiceCount();
    engine.StepSeconds(0.3f);
    EXPECT_EQ(sys->VoiceCount(), before - 1);
}

}  // namespace
}  // namespace eng
