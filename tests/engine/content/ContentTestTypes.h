/*
 * Content JSON reaches these types through Reflect: each Field call ties a key to a member, so the
 * key strings here must match those in the tests' JSON. Probe also records what its methods and
 * Awake observed, which lets tests check the order of loading and waking. ContentFolder changes
 * the global content root, so folders that overlap in time must be destroyed in reverse order of
 * creation, as nested scopes do.
 */
#pragma once
// Component and asset types that exercise every field kind, and a temporary content folder.
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/AssetRef.h"
#include "engine/content/LayerMask.h"
#include "engine/content/PersistentEvent.h"
#include "engine/content/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/object/Reflect.h"

namespace zdtest {

// HUGE follows LARGE and so is 6; the gap after SMALL = 0 means a value is not the same as its
// position in the list.
enum class Kind { SMALL, LARGE = 5, HUGE };

// A plain struct with no engine base, used by Probe both on its own and as a vector element to
// exercise nested records.
struct Stats {
    int32_t m_hp = 10;
    std::vector<float> m_weights;
    void Reflect(eng::FieldVisitor& v) {
        v.Field("m_hp", m_hp);
        v.Field("m_weights", m_weights);
    }
};

class TestConfig : public eng::Object {
public:
    float m_gravity = 9.8f;
    std::vector<std::string> m_names;
    Kind m_kind = Kind::SMALL;
    void Reflect(eng::FieldVisitor& v) {
        v.Field("m_gravity", m_gravity);
        v.Field("m_names", m_names);
        v.Field("m_kind", m_kind);
    }
};

class OtherConfig : public eng::Object {
public:
    // A second asset type beside TestConfig, with no field name in common.
    int32_t m_level = 0;
    void Reflect(eng::FieldVisitor& v) { v.Field("m_level", m_level); }
};

/// Every field kind, plus a record of what it saw when it woke.
class Probe : public eng::Behaviour {
public:
    int32_t m_count = 0;
    float m_speed = 1.0f;
    double m_precise = 0.0;
    int64_t m_big = 0;
    uint8_t m_small = 0;
    bool m_flag = false;
    std::string m_label;
    eng::Vector3 m_offset;
    eng::Quaternion m_turn;
    eng::Color m_tint;
    Kind m_kind = Kind::SMALL;
    Stats m_stats;
    std::vector<Stats> m_list;
    std::array<int32_t, 3> m_triple{};
    eng::Ref<eng::GameObject> m_target;
    eng::Ref<Probe> m_peer;
    eng::Ref<eng::Transform> m_anchor;
    eng::LayerMask m_mask;
    eng::AssetRef<TestConfig> m_config;
    eng::PersistentEvent<> m_onFire;
    eng::PersistentEvent<std::string> m_onText;

    void Reflect(eng::FieldVisitor& v) override {
        v.Field("m_count", m_count);
        v.Field("m_speed", m_speed);
        v.Field("m_precise", m_precise);
        v.Field("m_big", m_big);
        v.Field("m_small", m_small);
        v.Field("m_flag", m_flag);
        v.Field("m_label", m_label);
        v.Field("m_offset", m_offset);
        v.Field("m_turn", m_turn);
        v.Field("m_tint", m_tint);
        v.Field("m_kind", m_kind);
        v.Field("m_stats", m_stats);
        v.Field("m_list", m_list);
        v.Field("m_triple", m_triple);
        v.Field("m_target", m_target);
        v.Field("m_peer", m_peer);
        v.Field("m_anchor", m_anchor);
        v.Field("m_mask", m_mask);
        v.Field("m_config", m_config);
        v.Field("m_onFire", m_onFire);
        v.Field("m_onText", m_onText);
    }

    // Bindable methods.
    void Fire() { ++fired; }
    void SetCount(int32_t c) { m_count = c; }
    void Say(const std::string& s) { said = s; }

    void Awake() override {
        awoke = true;
        countAtAwake = m_count;
        peerAtAwake = m_peer.Get();
        // The peer may be unset, so it is tested before its flag is read.
        peerAwakeAtAwake = m_peer && m_peer->awoke;
    }

    // These records are left out of Reflect, so they are not content fields and change only when
    // the code runs.
    int fired = 0;
    std::string said;
    bool awoke = false;
    // Starts at -1, unlike m_count's default of 0, so an Awake that never ran differs from one
    // that saw an unfilled field.
    int32_t countAtAwake = -1;
    Probe* peerAtAwake = nullptr;
    bool peerAwakeAtAwake = false;
};

/// A small component for bulk tests.
class Tag3 : public eng::Component {
public:
    int32_t m_value = 0;
    eng::Vector3 m_dir;
    void Reflect(eng::FieldVisitor& v) override {
        v.Field("m_value", m_value);
        v.Field("m_dir", m_dir);
    }
};

/// A scratch content folder made the content root for the fixture's life.
class ContentFolder {
public:
    ContentFolder();
    ~ContentFolder();
    // A copy would delete the same directory and restore the root a second time.
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;
    /// Writes `text` to `relativePath` (folders made as needed).
    void Write(const std::string& relativePath, const std::string& text) const;
    const std::string& Dir() const { return m_dir; }

private:
    std::string m_dir;
    std::string m_previous;
};

}  // namespace zdtest

// Repeats the enumerators of Kind with their explicit values; a change to the enum has to be made
// here as well.
ZD_ENUM(zdtest::Kind, SMALL, LARGE = 5, HUGE)
