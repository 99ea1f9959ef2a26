#pragma once
// A mixer asset: groups in order (the first is the root, usually "Master"), each with a volume in
// decibels and an optional parent, and snapshots that store a volume per group. Transitions run
// on unscaled time, so menus with a stopped game clock still fade.
#include <string>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/object/Object.h"

namespace eng {

class FieldVisitor;

struct AudioMixerGroupDef {
    std::string m_name;
    std::string m_parent;     ///< name of an earlier group; empty for a root
    float m_volumeDb = 0.0f;  ///< volume when no snapshot says otherwise
    void Reflect(FieldVisitor& v);
};

struct AudioMixerSnapshotVolume {
    std::string m_group;
    float m_volumeDb = 0.0f;
    void Reflect(FieldVisitor& v);
};

struct AudioMixerSnapshotDef {
    std::string m_name;
    std::vector<AudioMixerSnapshotVolume> m_volumes;  ///< groups not listed keep their own volume
    void Reflect(FieldVisitor& v);
};

class AudioMixer final : public Object {
public:
    /// At or below this a group is silent.
    static constexpr float SILENT_DB = -80.0f;
    static float DbToGain(float db);
    static float GainToDb(float gain);

    /// Mixers made while an audio system runs are known to it by their group names.
    AudioMixer();
    explicit AudioMixer(std::string name);
    void Reflect(FieldVisitor& v);  ///< m_groups, m_snapshots, m_startSnapshot

    /// Appends a group (building mixers in code); returns its index, or -1 with an error logged.
    int AddGroup(const std::string& name, const std::string& parent = "", float volumeDb = 0.0f);
    int AddSnapshot(const std::string& name, const std::vector<AudioMixerSnapshotVolume>& volumes);
    /// Checks names, parents and snapshots; false with the first problem in `error`.
    bool Validate(std::string* error = nullptr) const;

    int GroupCount() const;
    AudioMixerGroup Group(int index) const;
    /// The group of that name (exact), or an invalid handle.
    AudioMixerGroup FindGroup(const std::string& name) const;
    /// Every group in the mixer's order (FindMatchingGroups("") of other mixers).
    std::vector<AudioMixerGroup> Groups() const;
    const std::string& GroupName(int index) const;
    /// Index of the parent group, -1 for a root or a bad index.
    int GroupParent(int index) const;

    int SnapshotCount() const;
    AudioMixerSnapshot Snapshot(int index) const;
    AudioMixerSnapshot FindSnapshot(const std::string& name) const;
    const std::string& SnapshotName(int index) const;
    /// Moves every group from its volume now to the snapshot's over `seconds` (<= 0: at once).
    void TransitionTo(int snapshot, float seconds);
    /// The snapshot of the last transition, -1 before any.
    int CurrentSnapshot() const;
    bool InTransition() const;

    /// The group's own volume now, in decibels.
    float GroupVolumeDb(int group) const;
    /// Sets a group's volume at once; it holds until the next transition.
    void SetGroupVolumeDb(int group, float db);
    /// Linear gain of the group now, its parents' included.
    float GroupGain(int group) const;

private:
    void EnsureBuilt() const;
    void Build() const;

    std::vector<AudioMixerGroupDef> m_groups;
    std::vector<AudioMixerSnapshotDef> m_snapshots;
    std::string m_startSnapshot;

    // resolved from the fields above on first use
    mutable bool m_built = false;
    mutable std::vector<int> m_parents;
    mutable std::vector<std::vector<float>> m_snapshotVolumes;
    // the running transition, in unscaled seconds
    mutable std::vector<float> m_from, m_to;
    mutable double m_transitionStart = 0.0;
    mutable double m_transitionSeconds = 0.0;
    mutable int m_currentSnapshot = -1;
};

}  // namespace eng
