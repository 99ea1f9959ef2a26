/*
 * Checks that groups, snapshots and timed transitions give the right volumes, and that audio
 * sources follow them. GameMixer builds the mixer used by the first three tests, while the last
 * makes a faulty one. Snapshots hold volumes in decibels, a transition moves the groups towards
 * them, and a group's gain then combines its own volume with its parent's. Timed transitions
 * advance with the engine's frames, so those tests step by 0.02 s and compare at known points.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioTestUtil.h"
#include "engine/base/Log.h"
#include "harness/TestEngine.h"

namespace eng {
namespace {

// The game's mixer: Master, Music and SFX, and a snapshot for each choice of the two settings.
std::unique_ptr<AudioMixer> GameMixer() {
    auto m = std::make_unique<AudioMixer>("GameMixer");
    // A parent has to be added before its children, because an unknown parent name is rejected.
    // The tests rely on this order for the indices: Master 0, Music 1, SFX 2.
    m->AddGroup("Master");
    m->AddGroup("Music", "Master");
    m->AddGroup("SFX", "Master", -3.0f);
    const float off = AudioMixer::SILENT_DB;
    // A group that a snapshot doesn't name goes to its own defined volume, so the empty list means
    // Music at 0 dB and SFX at -3 dB.
    m->AddSnapshot("All", {});
    m->AddSnapshot("None", {{"Music", off}, {"SFX", off}});
    m->AddSnapshot("Music", {{"SFX", off}});
    m->AddSnapshot("SFX", {{"Music", off}});
    return m;
}

TEST(AudioMixer, SnapshotsSetGroupVolumes) {
    zdtest::TestEngine engine(0.02f);
    auto mixer = GameMixer();
    ASSERT_TRUE(mixer->Validate());
    ASSERT_EQ(mixer->GroupCount(), 3);
    EXPECT_EQ(mixer->Groups()[1].Name(), "Music");
    EXPECT_EQ(mixer->GroupParent(2), 0);

    struct Case {
        const char* snapshot;
        float music, sfx;
    };
    // All comes last, so it has to bring the groups back from the volumes set by the rows before
    // it.
    const Case cases[] = {{"None", -80, -80}, {"Music", 0, -80}, {"SFX", -80, -3}, {"All", 0, -3}};
    for (const Case& c : cases) {
        // A time of 0 applies the snapshot at once, without an engine step.
        mixer->FindSnapshot(c.snapshot).TransitionTo(0.0f);
        EXPECT_EQ(mixer->SnapshotName(mixer->CurrentSnapshot()), c.snapshot);
        EXPECT_FLOAT_EQ(mixer->GroupVolumeDb(1), c.music) << c.snapshot;
        EXPECT_FLOAT_EQ(mixer->GroupVolumeDb(2), c.sfx) << c.snapshot;
        EXPECT_FLOAT_EQ(mixer->GroupGain(1), AudioMixer::DbToGain(c.music));
    }
    // Plain conversion of -80 dB would give 0.0001; the silent level is made a true zero.
    EXPECT_EQ(AudioMixer::DbToGain(AudioMixer::SILENT_DB), 0.0f);

    // the parent's volume scales its children
    mixer->SetGroupVolumeDb(0, -6.0206f);
    EXPECT_NEAR(mixer->GroupGain(1), 0.5f, 1e-4f);
    // Decibels add up, so gains multiply: 0.5 * 0.708 is about 0.354.
    EXPECT_NEAR(mixer->GroupGain(2), 0.5f * AudioMixer::DbToGain(-3.0f), 1e-4f);
}

TEST(AudioMixer, TransitionReachesTheSnapshotAfterItsTime) {
    zdtest::TestEngine engine(0.02f);
    auto mixer = GameMixer();
    mixer->FindSnapshot("None").TransitionTo(0.0f);
    mixer->FindSnapshot("All").TransitionTo(1.0f);
    EXPECT_TRUE(mixer->InTransition());
    // 25 frames are 0.5 s, half of the transition.
    engine.Step(25);
    EXPECT_NEAR(mixer->GroupVolumeDb(1), -40.0f, 0.01f);  // half way
    // The fade is linear in decibels, not in gain: halfway from -80 to -3 is -41.5.
    EXPECT_NEAR(mixer->GroupVolumeDb(2), -41.5f, 0.01f);
    engine.Step(25);
    EXPECT_FALSE(mixer->InTransition());
    EXPECT_FLOAT_EQ(mixer->GroupVolumeDb(1), 0.0f);
    EXPECT_FLOAT_EQ(mixer->GroupVolumeDb(2), -3.0f);

    // a transition starts from where the volumes are, even in the middle of another
    mixer->FindSnapshot("None").TransitionTo(1.0f);
    // Halfway from 0 to -80, which leaves Music at -40 for the next transition to start from.
    engine.Step(25);
    mixer->FindSnapshot("All").TransitionTo(0.5f);
    // No frame has passed yet, so the new transition must not have made the volume jump.
    EXPECT_NEAR(mixer->GroupVolumeDb(1), -40.0f, 0.01f);
    engine.Step(25);
    EXPECT_FLOAT_EQ(mixer->GroupVolumeDb(1), 0.0f);

    // transitions run on unscaled time: a paused game still fades
    Time::SetTimeScale(0.0f);
    mixer->FindSnapshot("Music").TransitionTo(0.2f);
    // Ten frames of 0.02 s are the whole 0.2 s.
    engine.Step(10);
    EXPECT_FLOAT_EQ(mixer->GroupVolumeDb(2), -80.0f);
    // The scale is global, so it is put back before the source is stepped and before later tests.
    Time::SetTimeScale(1.0f);

    // sources on a group follow the mix
    auto clip = zdtest::MakeClip(441000);
    AudioSource* src = zdtest::MakeSource(clip.get());
    src->SetOutputAudioMixerGroup(mixer->FindGroup("Music"));
    src->Play();
    // The SFX snapshot is the one that silences Music, the group this source plays on.
    mixer->FindSnapshot("SFX").TransitionTo(0.0f);
    engine.Step(1);
    // An ASSERT, because the next line indexes the list. A silenced source still keeps its voice,
    // with a gain of 0.
    ASSERT_EQ(zdtest::PlayingVoices().size(), 1u);
    EXPECT_EQ(zdtest::PlayingVoices()[0]->gain, 0.0f);
}

TEST(AudioMixer, SourcesFindGroupsByName) {
    zdtest::TestEngine engine(0.02f);
    auto mixer = GameMixer();
    // The source is given only a group name below, so the mixer must be known to the audio system
    // for that name to be found.
    AudioSystem::Current()->AddMixer(mixer.get());
    auto clip = zdtest::MakeClip(441000);
    AudioSource* src = zdtest::MakeSource(clip.get());
    src->SetVolume(1.0f);
    // as content would set it
    struct Setter : FieldVisitor {
        // Tells Reflect that this visitor writes to the fields as well as reading them.
        bool AssignsFields() const override { return true; }
        void Value(const char* name, std::string& v) override {
            // The field arrives by reference, so assigning here changes it in place. The other
            // overrides are empty and leave their fields as they are.
            if (std::string(name) == "m_outputGroup") v = "SFX";
        }
        void Value(const char*, bool&) override {}
        void Value(const char*, int32_t&) override {}
        void Value(const char*, uint32_t&) override {}
        void Value(const char*, int64_t&) override {}
        void Value(const char*, float&) override {}
        void Value(const char*, double&) override {}
        void Value(const char*, Vector2&) override {}
        void Value(const char*, Vector3&) override {}
        void Value(const char*, Vector4&) override {}
        void Value(const char*, Quaternion&) override {}
        void Value(const char*, Color&) override {}
        void Value(const char*, Rect&) override {}
        void Value(const char*, Bounds&) override {}
        void Enum(const char*, int64_t&, const EnumInfo&) override {}
        void ObjectRef(const char*, const ObjectRefAccess&) override {}
        bool BeginRecord(const char*) override { return false; }
        void EndRecord() override {}
        // Returning the size it was given keeps a list at its present length.
        size_t BeginList(const char*, size_t n) override { return n; }
        void EndList() override {}
    } setter;
    src->Reflect(setter);
    EXPECT_EQ(src->OutputAudioMixerGroup(), mixer->FindGroup("SFX"));
    EXPECT_NEAR(src->BaseGain(), AudioMixer::DbToGain(-3.0f), 1e-5f);

    // A default-made handle means no group. It clears the stored name too, and the gain is then
    // the source's own volume of 1.
    src->SetOutputAudioMixerGroup(AudioMixerGroup());
    EXPECT_EQ(src->OutputGroupName(), "");
    EXPECT_EQ(src->BaseGain(), 1.0f);
}

TEST(AudioMixer, BadDefinitionsAreReported) {
    LogCapture log;
    AudioMixer m("Broken");
    // AddGroup and AddSnapshot return the new index, or -1 when they refuse the entry.
    EXPECT_EQ(m.AddGroup(""), -1);
    EXPECT_EQ(m.AddGroup("Master"), 0);
    EXPECT_EQ(m.AddGroup("Master"), -1);
    EXPECT_EQ(m.AddGroup("Music", "Nowhere"), -1);
    // One unknown group refuses the whole snapshot. Its name stays free, so the next call can use
    // "Quiet" and get index 0.
    EXPECT_EQ(m.AddSnapshot("Quiet", {{"Voices", -10}}), -1);
    EXPECT_EQ(m.AddSnapshot("Quiet", {{"Master", -10}}), 0);
    EXPECT_EQ(m.AddSnapshot("Quiet", {}), -1);
    // One error for each of the five refused calls above.
    EXPECT_GE(log.Count(LogType::Error), 5);
    EXPECT_TRUE(log.Contains("Nowhere"));
    EXPECT_TRUE(log.Contains("Voices"));
    // The refused "Music" group left nothing behind, and a failed lookup gives an invalid handle,
    // not an exception.
    EXPECT_FALSE(m.FindGroup("Music").IsValid());
    EXPECT_FALSE(m.FindSnapshot("Loud").IsValid());
    m.TransitionTo(7, 0.0f);
    EXPECT_TRUE(log.Contains("no snapshot 7"));
    // A group index out of range reads as 0 dB.
    EXPECT_EQ(m.GroupVolumeDb(9), 0.0f);
}

}  // namespace
}  // namespace eng
