#pragma once
// The asset an Animator plays: clips, layers of named states with transitions, and parameters.
// Shared between animators and never changed by them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/object/Reflect.h"

namespace eng {

enum class AnimatorParameterType : int32_t { FLOAT = 0, INT = 1, BOOL = 2, TRIGGER = 3 };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::FLOAT;
    float defaultFloat = 0;
    int32_t defaultInt = 0;
    bool defaultBool = false;

    void Reflect(FieldVisitor& v);
};

enum class AnimatorConditionMode : int32_t {
    IF = 0,         ///< bool or trigger is set
    IF_NOT = 1,     ///< bool is clear
    GREATER = 2,    ///< float or int above threshold
    LESS = 3,       ///< float or int below threshold
    EQUALS = 4,     ///< int equal to threshold
    NOT_EQUAL = 5,  ///< int not equal to threshold
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::IF;
    float threshold = 0;

    void Reflect(FieldVisitor& v);
};

/// Leaves a state for `destination` when every condition holds and, with an exit time, once the
/// state's normalised time reaches `exitTime` (each pass, for looping states and exit times below 1).
/// Triggers that a transition tests are consumed when it fires.
struct AnimatorTransition {
    std::string destination;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0.25f;  ///< cross-fade length, normalised to one pass of the source state
    float offset = 0;        ///< normalised time at which the destination starts

    void Reflect(FieldVisitor& v);
};

struct AnimatorState {
    std::string name;
    std::string clip;  ///< name of a clip of the controller; "" for a state without a clip
    float speed = 1;
    bool loop = false;
    std::vector<AnimatorTransition> transitions;

    void Reflect(FieldVisitor& v);
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1;   ///< the first layer always plays at weight 1
    std::string defaultState;  ///< "" for the layer's first state
    std::vector<AnimatorState> states;

    /// Adds a state; the reference stays valid until the next state is added.
    AnimatorState& AddState(std::string stateName, std::string clipName = {}, bool loop = false);
    void Reflect(FieldVisitor& v);
};

class AnimatorController {
public:
    /// Adds a clip; the reference stays valid until the next clip is added.
    AnimationClip& AddClip(std::string name);
    /// Adds a layer; the reference stays valid until the next layer is added.
    AnimatorLayer& AddLayer(std::string name);
    void AddParameter(std::string name, AnimatorParameterType type);

    const std::vector<AnimationClip>& Clips() const { return m_clips; }
    const std::vector<AnimatorLayer>& Layers() const { return m_layers; }
    std::vector<AnimatorLayer>& Layers() { return m_layers; }
    const std::vector<AnimatorParameter>& Parameters() const { return m_parameters; }
    std::vector<AnimatorParameter>& Parameters() { return m_parameters; }
    /// Index of the clip with this name, or -1.
    int FindClip(std::string_view name) const;

    /// Everything an animator would have to ignore, one readable line each: unknown clips,
    /// destinations and parameters, duplicate names, transitions that can never fire.
    std::vector<std::string> Validate() const;

    void Reflect(FieldVisitor& v);

private:
    std::vector<AnimationClip> m_clips;
    std::vector<AnimatorLayer> m_layers;
    std::vector<AnimatorParameter> m_parameters;
};

}  // namespace eng

ZD_ENUM(eng::AnimatorParameterType, FLOAT, INT, BOOL, TRIGGER)
ZD_ENUM(eng::AnimatorConditionMode, IF, IF_NOT, GREATER, LESS, EQUALS, NOT_EQUAL)
