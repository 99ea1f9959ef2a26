#pragma once
#include <string>

#include "engine/object/Reflect.h"

namespace ZDGameplay {

/// A scene named by the content; written in content as the plain scene name ("L0_Stage0").
struct SceneReference {
    std::string m_name;

    const std::string& GetName() const { return m_name; }
    /// True when a name is given (whether a scene of that name exists is checked at load).
    bool Exists() const { return !m_name.empty(); }

    /// Reads the name; a content check reports a name that no scene has.
    void ReflectValue(eng::FieldVisitor& v, const char* name);
};

}  // namespace ZDGameplay
