/*
 * Resolves named groups and snapshots into index tables and works out group volumes from them on
 * the audio clock. The definitions are the source of truth: changing them through AddGroup,
 * AddSnapshot or an assigning visitor clears m_built, and the next reader that needs the tables
 * rebuilds them through EnsureBuilt. One transition, held as start and end volumes plus a start
 * time and a length, describes the state of all groups, and volumes are computed from it on
 * request. The handles at the end hold a mixer reference and an index and forward to the mixer.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/Reflect.h"
#include "engine/base/Time.h"

namespace eng {

namespace {
// The audio clock: unscaled frame time to the nearest output sample, as sources count it (this
// also absorbs the rounding that adding float frame times leaves behind).
double Now() {
    // A 1/60 s frame is 735 samples, so sixty of them land on exactly 44100 even if their sum is
    // slightly off.
    return static_cast<double>(std::llround(Time::UnscaledTimeAsDouble() * 44100.0)) / 44100.0;
}
}  // namespace

void AudioMixerGroupDef::Reflect(FieldVisitor& v) {
    v.Field("m_name", m_name);
    v.Field("m_parent", m_parent);
    v.Field("m_volumeDb", m_volumeDb);
}

void AudioMixerSnapshotVolume::Reflect(FieldVisitor& v) {
    v.Field("m_group", m_group);
    v.Field("m_volumeDb", m_volumeDb);
}

void AudioMixerSnapshotDef::Reflect(FieldVisitor& v) {
    v.Field("m_name", m_name);
    v.Field("m_volumes", m_volumes);
}

// Decibels to linear gain: -20 gives 0.1 and 0 gives 1. At the silence floor the formula would
// still give 0.0001, so the result is cut to a true zero.
float AudioMixer::DbToGain(float db) {
    return db <= SILENT_DB ? 0.0f : std::pow(10.0f, db / 20.0f);
}

float AudioMixer::GainToDb(float gain) {
    // The logarithm has no finite value at zero or below, so those gains go straight to the floor.
    // A gain of 0.5 gives about -6 dB.
    if (gain <= 0.0f) return SILENT_DB;
    return std::max(SILENT_DB, 20.0f * std::log10(gain));
}

ZD_REGISTER_TYPE(AudioMixer);

// Delegates so that default-made mixers are registered as well.
AudioMixer::AudioMixer() : AudioMixer(std::string()) {}

AudioMixer::AudioMixer(std::string name) : Object(std::move(name)) {
    // Only a system that already runs learns of the mixer here;
    // AudioSource::SetOutputAudioMixerGroup also adds a mixer, which covers one made earlier.
    if (AudioSystem* audio = AudioSystem::Current()) audio->AddMixer(this);
}

void AudioMixer::Reflect(FieldVisitor& v) {
    v.Field("m_groups", m_groups);
    v.Field("m_snapshots", m_snapshots);
    v.Field("m_startSnapshot", m_startSnapshot);
    // Assigned fields may rename, reorder or remove groups, so the tables built from the old ones
    // must not be used again.
    if (v.AssignsFields()) m_built = false;
}

int AudioMixer::AddGroup(const std::string& name, const std::string& parent, float volumeDb) {
    auto named = [&](const std::string& n) {
        return std::any_of(m_groups.begin(), m_groups.end(),
                           [&](const AudioMixerGroupDef& g) { return g.m_name == n; });
    };
    if (name.empty() || named(name)) {
        Log::Error("audio mixer '" + Name() + "': a group needs a name of its own ('" + name + "')", LogName(this));
        return -1;
    }
    // The parent must already be there, which keeps parents ahead of their children in the list.
    // Appending also leaves the indices held by existing handles unchanged.
    if (!parent.empty() && !named(parent)) {
        Log::Error("audio mixer '" + Name() + "': the parent '" + parent + "' of group '" + name +
                       "' does not exist",
                   LogName(this));
        return -1;
    }
    m_groups.push_back({name, parent, volumeDb});
    m_built = false;
    return static_cast<int>(m_groups.size()) - 1;
}

int AudioMixer::AddSnapshot(const std::string& name, const std::vector<AudioMixerSnapshotVolume>& volumes) {
    m_snapshots.push_back({name, volumes});
    std::string error;
    // The snapshot goes in first because Validate checks the mixer as a whole, and it is taken out
    // again on failure. A problem elsewhere in the mixer therefore refuses the snapshot too.
    if (!Validate(&error)) {
        m_snapshots.pop_back();
        Log::Error(error, LogName(this));
        return -1;
    }
    m_built = false;
    return static_cast<int>(m_snapshots.size()) - 1;
}

// Stops at the first problem and leaves the error string untouched on success. Nothing is changed,
// so it can run before the tables are built.
bool AudioMixer::Validate(std::string* error) const {
    auto fail = [&](const std::string& why) {
        if (error) *error = "audio mixer '" + Name() + "': " + why;
        return false;
    };
    for (size_t i = 0; i < m_groups.size(); ++i) {
        const AudioMixerGroupDef& g = m_groups[i];
        if (g.m_name.empty()) return fail("group " + std::to_string(i) + " has no name");
        // A root counts as having its parent. For the others only groups before this one are
        // searched, so a group naming itself or a later group fails, and parent cycles cannot
        // pass.
        bool parentSeen = g.m_parent.empty();
        for (size_t j = 0; j < i; ++j) {
            if (m_groups[j].m_name == g.m_name) return fail("two groups are named '" + g.m_name + "'");
            if (m_groups[j].m_name == g.m_parent) parentSeen = true;
        }
        if (!parentSeen)
            return fail("the parent '" + g.m_parent + "' of group '" + g.m_name +
                        "' is not an earlier group");
    }
    for (size_t i = 0; i < m_snapshots.size(); ++i) {
        const AudioMixerSnapshotDef& s = m_snapshots[i];
        if (s.m_name.empty()) return fail("snapshot " + std::to_string(i) + " has no name");
        for (size_t j = 0; j < i; ++j)
            if (m_snapshots[j].m_name == s.m_name) return fail("two snapshots are named '" + s.m_name + "'");
        for (const AudioMixerSnapshotVolume& v : s.m_volumes) {
            bool found = std::any_of(m_groups.begin(), m_groups.end(),
                                     [&](const AudioMixerGroupDef& g) { return g.m_name == v.m_group; });
            if (!found) return fail("snapshot '" + s.m_name + "' sets the unknown group '" + v.m_group + "'");
        }
    }
    // An empty start snapshot is allowed and means the groups start at their own volumes.
    if (!m_startSnapshot.empty() &&
        std::none_of(m_snapshots.begin(), m_snapshots.end(),
                     [&](const AudioMixerSnapshotDef& s) { return s.m_name == m_startSnapshot; }))
        return fail("the start snapshot '" + m_startSnapshot + "' does not exist");
    return true;
}

void AudioMixer::EnsureBuilt() const {
    if (!m_built) Build();
}

void AudioMixer::Build() const {
    // Set whether or not validation succeeds, so a faulty mixer is logged once per change and not
    // on every read.
    m_built = true;
    std::string error;
    if (!Validate(&error)) Log::Error(error + " (the faulty entries are ignored)", LogName(this));

    const size_t n = m_groups.size();
    // Looks only at the first `before` groups. Parents pass their child's index, so a self or
    // later reference gives -1 and the group acts as a root; GroupGain relies on this to finish
    // its walk.
    auto indexOf = [&](const std::string& name, size_t before) {
        for (size_t j = 0; j < before; ++j)
            if (m_groups[j].m_name == name) return static_cast<int>(j);
        return -1;
    };
    m_parents.assign(n, -1);
    std::vector<float> defaults(n);
    for (size_t i = 0; i < n; ++i) {
        if (!m_groups[i].m_parent.empty()) m_parents[i] = indexOf(m_groups[i].m_parent, i);
        defaults[i] = m_groups[i].m_volumeDb;
    }
    // Every row starts as a full copy of the groups' own volumes, then the listed ones are
    // overwritten. With groups at -3 and 0 dB, a snapshot setting the second to -20 becomes {-3,
    // -20}; unknown group names are skipped.
    m_snapshotVolumes.assign(m_snapshots.size(), defaults);
    for (size_t s = 0; s < m_snapshots.size(); ++s)
        for (const AudioMixerSnapshotVolume& v : m_snapshots[s].m_volumes)
            if (int g = indexOf(v.m_group, n); g >= 0)
                m_snapshotVolumes[s][static_cast<size_t>(g)] = v.m_volumeDb;

    // Equal ends and zero length mean a steady state. A rebuild thus discards a running transition
    // and volumes set by SetGroupVolumeDb.
    m_from = m_to = defaults;
    m_transitionSeconds = 0.0;
    m_transitionStart = Now();
    for (size_t s = 0; s < m_snapshots.size(); ++s)
        if (!m_startSnapshot.empty() && m_snapshots[s].m_name == m_startSnapshot) {
            // The start snapshot applies at once, without a fade.
            m_from = m_to = m_snapshotVolumes[s];
            m_currentSnapshot = static_cast<int>(s);
        }
}

int AudioMixer::GroupCount() const {
    return static_cast<int>(m_groups.size());
}

AudioMixerGroup AudioMixer::Group(int index) const {
    if (index < 0 || index >= GroupCount()) return {};
    return {this, index};
}

AudioMixerGroup AudioMixer::FindGroup(const std::string& name) const {
    for (int i = 0; i < GroupCount(); ++i)
        if (m_groups[static_cast<size_t>(i)].m_name == name) return {this, i};
    return {};
}

std::vector<AudioMixerGroup> AudioMixer::Groups() const {
    std::vector<AudioMixerGroup> out;
    for (int i = 0; i < GroupCount(); ++i) out.emplace_back(this, i);
    return out;
}

const std::string& AudioMixer::GroupName(int index) const {
    // The result is a reference, so a bad index needs an empty string that outlives the call.
    static const std::string none;
    if (index < 0 || index >= GroupCount()) return none;
    return m_groups[static_cast<size_t>(index)].m_name;
}

int AudioMixer::GroupParent(int index) const {
    if (index < 0 || index >= GroupCount()) return -1;
    // Parent indices exist only in the built tables, unlike names and counts, which come straight
    // from the definitions.
    EnsureBuilt();
    return m_parents[static_cast<size_t>(index)];
}

int AudioMixer::SnapshotCount() const {
    return static_cast<int>(m_snapshots.size());
}

const std::string& AudioMixer::SnapshotName(int index) const {
    static const std::string none;
    if (index < 0 || index >= SnapshotCount()) return none;
    return m_snapshots[static_cast<size_t>(index)].m_name;
}

AudioMixerSnapshot AudioMixer::Snapshot(int index) const {
    if (index < 0 || index >= SnapshotCount()) return {};
    return {this, index};
}

AudioMixerSnapshot AudioMixer::FindSnapshot(const std::string& name) const {
    for (int i = 0; i < SnapshotCount(); ++i)
        if (m_snapshots[static_cast<size_t>(i)].m_name == name) return {this, i};
    return {};
}

void AudioMixer::TransitionTo(int snapshot, float seconds) {
    if (snapshot < 0 || snapshot >= SnapshotCount()) {
        Log::Error("audio mixer '" + Name() + "': no snapshot " + std::to_string(snapshot), LogName(this));
        return;
    }
    EnsureBuilt();
    // Reads the volumes of this moment before any transition field changes, since GroupVolumeDb
    // computes from those fields. Interrupting a 0 to -20 dB fade halfway starts the new one at
    // -10 dB, without a jump.
    std::vector<float> now(m_groups.size());
    for (size_t g = 0; g < now.size(); ++g) now[g] = GroupVolumeDb(static_cast<int>(g));
    m_from = std::move(now);
    m_to = m_snapshotVolumes[static_cast<size_t>(snapshot)];
    m_transitionStart = Now();
    // Zero, negative and NaN lengths all become 0, which GroupVolumeDb treats as already finished.
    m_transitionSeconds = seconds > 0.0f ? seconds : 0.0;
    // Set when the transition starts, so CurrentSnapshot names the target while the fade still
    // runs.
    m_currentSnapshot = snapshot;
}

int AudioMixer::CurrentSnapshot() const {
    EnsureBuilt();
    return m_currentSnapshot;
}

bool AudioMixer::InTransition() const {
    EnsureBuilt();
    return m_transitionSeconds > 0.0 && Now() < m_transitionStart + m_transitionSeconds;
}

// Interpolates linearly in decibels, not in gain: from 0 to -20 dB over 4 s, the volume after 1 s
// is -5 dB. A bad index gives 0 dB, which is unity gain.
float AudioMixer::GroupVolumeDb(int group) const {
    if (group < 0 || group >= GroupCount()) return 0.0f;
    EnsureBuilt();
    const auto g = static_cast<size_t>(group);
    // Must come before the division below, which would otherwise divide by zero.
    if (m_transitionSeconds <= 0.0) return m_to[g];
    double t = (Now() - m_transitionStart) / m_transitionSeconds;
    if (t >= 1.0) return m_to[g];
    if (t <= 0.0) return m_from[g];
    return m_from[g] + (m_to[g] - m_from[g]) * static_cast<float>(t);
}

void AudioMixer::SetGroupVolumeDb(int group, float db) {
    if (group < 0 || group >= GroupCount()) return;
    EnsureBuilt();
    // Setting both ends keeps this group constant even inside a running transition, while the
    // other groups go on fading.
    m_from[static_cast<size_t>(group)] = m_to[static_cast<size_t>(group)] = db;
}

// Multiplies the gains from the group up to its root: -20 dB under a parent at -6 dB gives 0.1 x
// 0.501, about 0.05. One silent ancestor makes the result 0.
float AudioMixer::GroupGain(int group) const {
    if (group < 0 || group >= GroupCount()) return 1.0f;
    EnsureBuilt();
    float gain = 1.0f;
    // parents always come earlier, so the walk ends
    for (int g = group; g >= 0; g = m_parents[static_cast<size_t>(g)]) gain *= DbToGain(GroupVolumeDb(g));
    return gain;
}

// ---- handles

AudioMixerGroup::AudioMixerGroup(const AudioMixer* mixer, int index) : m_mixer(mixer), m_index(index) {}
AudioMixer* AudioMixerGroup::Mixer() const {
    return m_mixer.Get();
}
bool AudioMixerGroup::IsValid() const {
    AudioMixer* m = m_mixer.Get();
    // The count is checked on each call because the mixer's groups can be reassigned after the
    // handle was made.
    return m && m_index >= 0 && m_index < m->GroupCount();
}
std::string AudioMixerGroup::Name() const {
    return IsValid() ? m_mixer->GroupName(m_index) : std::string();
}
bool AudioMixerGroup::operator==(const AudioMixerGroup& o) const {
    // Compares mixer and index, not names.
    return m_mixer == o.m_mixer && m_index == o.m_index;
}
float AudioMixerGroup::Gain() const {
    // An invalid handle gives unity gain, so a source without a group plays at its own volume.
    return IsValid() ? m_mixer->GroupGain(m_index) : 1.0f;
}

AudioMixerSnapshot::AudioMixerSnapshot(const AudioMixer* mixer, int index) : m_mixer(mixer), m_index(index) {}
AudioMixer* AudioMixerSnapshot::Mixer() const {
    return m_mixer.Get();
}
bool AudioMixerSnapshot::IsValid() const {
    AudioMixer* m = m_mixer.Get();
    return m && m_index >= 0 && m_index < m->SnapshotCount();
}
std::string AudioMixerSnapshot::Name() const {
    return IsValid() ? m_mixer->SnapshotName(m_index) : std::string();
}
bool AudioMixerSnapshot::operator==(const AudioMixerSnapshot& o) const {
    return m_mixer == o.m_mixer && m_index == o.m_index;
}
void AudioMixerSnapshot::TransitionTo(float seconds) const {
    // Does nothing once the mixer is gone; a bad index is left to the mixer, which logs it.
    if (AudioMixer* m = m_mixer.Get()) m->TransitionTo(m_index, seconds);
}

}  // namespace eng
