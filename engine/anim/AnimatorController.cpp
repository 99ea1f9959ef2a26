/*
 * Builds the controller's data by appending clips, layers, states and parameters, passes it
 * through field visitors, and checks that it fits together. States refer to clips, and transitions
 * to states and parameters, by name only, so entries can be added in any order and a wrong name
 * goes unnoticed until Validate is called. Neither the add methods nor Reflect run that check.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

namespace eng {

// All three defaults are visited whatever the type, so the ones that do not apply to it travel
// too.
void AnimatorParameter::Reflect(FieldVisitor& v) {
    v.Field("name", name);
    v.Field("type", type);
    v.Field("defaultFloat", defaultFloat);
    v.Field("defaultInt", defaultInt);
    v.Field("defaultBool", defaultBool);
}

void AnimatorCondition::Reflect(FieldVisitor& v) {
    v.Field("parameter", parameter);
    v.Field("mode", mode);
    v.Field("threshold", threshold);
}

void AnimatorTransition::Reflect(FieldVisitor& v) {
    v.Field("destination", destination);
    v.Field("conditions", conditions);
    v.Field("hasExitTime", hasExitTime);
    v.Field("exitTime", exitTime);
    v.Field("duration", duration);
    v.Field("offset", offset);
}

void AnimatorState::Reflect(FieldVisitor& v) {
    v.Field("name", name);
    v.Field("clip", clip);
    v.Field("speed", speed);
    v.Field("loop", loop);
    v.Field("transitions", transitions);
}

// Appends without looking for an existing state of that name. Speed and transitions keep their
// defaults and are set through the returned reference.
AnimatorState& AnimatorLayer::AddState(std::string stateName, std::string clipName, bool loop) {
    AnimatorState s;
    s.name = std::move(stateName);
    s.clip = std::move(clipName);
    s.loop = loop;
    states.push_back(std::move(s));
    return states.back();
}

void AnimatorLayer::Reflect(FieldVisitor& v) {
    v.Field("name", name);
    v.Field("defaultWeight", defaultWeight);
    v.Field("defaultState", defaultState);
    v.Field("states", states);
}

// Growing the vector can move the clips, and a bound Animator holds pointers to their curves, so
// add clips before the controller is handed to one.
AnimationClip& AnimatorController::AddClip(std::string name) {
    m_clips.emplace_back(std::move(name));
    return m_clips.back();
}

AnimatorLayer& AnimatorController::AddLayer(std::string name) {
    AnimatorLayer layer;
    layer.name = std::move(name);
    m_layers.push_back(std::move(layer));
    return m_layers.back();
}

// The default value stays 0 or false; change it through Parameters().
void AnimatorController::AddParameter(std::string name, AnimatorParameterType type) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = type;
    m_parameters.push_back(std::move(p));
}

// Linear search in which the first of several equal names wins. The index follows the order of
// Clips(), the same order in which an Animator lays out its channel lists.
int AnimatorController::FindClip(std::string_view name) const {
    for (size_t i = 0; i < m_clips.size(); ++i)
        if (m_clips[i].Name() == name) return static_cast<int>(i);
    return -1;
}

// Collects every problem instead of stopping at the first, and changes nothing. One transition can
// therefore yield several lines.
std::vector<std::string> AnimatorController::Validate() const {
    std::vector<std::string> problems;
    auto findParameter = [&](std::string_view name) -> const AnimatorParameter* {
        for (const auto& p : m_parameters)
            if (p.name == name) return &p;
        return nullptr;
    };
    for (size_t i = 0; i < m_clips.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (m_clips[i].Name() == m_clips[j].Name())
                problems.push_back("duplicate clip '" + m_clips[i].Name() + "'");
    for (size_t i = 0; i < m_parameters.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (m_parameters[i].name == m_parameters[j].name)
                problems.push_back("duplicate parameter '" + m_parameters[i].name + "'");

    for (const auto& layer : m_layers) {
        const std::string where = "layer '" + layer.name + "'";
        // Looks in this layer only, so a default state or destination that exists in another layer
        // counts as missing.
        auto hasState = [&](std::string_view name) {
            return std::any_of(layer.states.begin(), layer.states.end(),
                               [&](const AnimatorState& s) { return s.name == name; });
        };
        // An empty name is valid here, as is an empty clip name below; only a name that matches
        // nothing is reported.
        if (!layer.defaultState.empty() && !hasState(layer.defaultState))
            problems.push_back(where + ": default state '" + layer.defaultState +
                               "' is not a state of the layer");
        for (size_t i = 0; i < layer.states.size(); ++i) {
            const auto& state = layer.states[i];
            const std::string at = where + ", state '" + state.name + "'";
            for (size_t j = 0; j < i; ++j)
                if (layer.states[j].name == state.name) problems.push_back(at + ": duplicate state name");
            if (!state.clip.empty() && FindClip(state.clip) < 0)
                problems.push_back(at + ": unknown clip '" + state.clip + "'");
            for (const auto& t : state.transitions) {
                const std::string tr = at + ", transition to '" + t.destination + "'";
                if (!hasState(t.destination)) problems.push_back(tr + ": no such state in the layer");
                if (!t.hasExitTime && t.conditions.empty())
                    problems.push_back(tr + ": neither an exit time nor a condition, so it never fires");
                for (const auto& c : t.conditions) {
                    const auto* p = findParameter(c.parameter);
                    if (!p) {
                        problems.push_back(tr + ": unknown parameter '" + c.parameter + "'");
                        // The mode check below needs the parameter's type, so an unknown parameter
                        // ends here.
                        continue;
                    }
                    const bool flag =
                        p->type == AnimatorParameterType::BOOL || p->type == AnimatorParameterType::TRIGGER;
                    const bool flagMode =
                        c.mode == AnimatorConditionMode::IF || c.mode == AnimatorConditionMode::IF_NOT;
                    const bool intMode =
                        c.mode == AnimatorConditionMode::EQUALS || c.mode == AnimatorConditionMode::NOT_EQUAL;
                    // Flags accept only IF and IF_NOT, and numbers only the comparisons; equality
                    // is further limited to ints and IF_NOT to bools. A float with GREATER passes,
                    // a float with EQUALS fails the second test, a bool with GREATER the first,
                    // and a trigger with IF_NOT the third.
                    if (flag != flagMode || (intMode && p->type != AnimatorParameterType::INT) ||
                        (p->type == AnimatorParameterType::TRIGGER &&
                         c.mode == AnimatorConditionMode::IF_NOT))
                        problems.push_back(tr + ": condition mode does not suit parameter '" + c.parameter +
                                           "'");
                }
            }
        }
    }
    return problems;
}

// Only moves the fields; call Validate afterwards if loaded names need checking.
void AnimatorController::Reflect(FieldVisitor& v) {
    v.Field("m_clips", m_clips);
    v.Field("m_layers", m_layers);
    v.Field("m_parameters", m_parameters);
}

}  // namespace eng
