#pragma once
// The float channels animation clips can drive, registered by name by the component types that own
// them, so that engine/anim needs to know nothing of UI or rendering types.
//
//   AnimatableProperties::Register<CanvasGroup>("CanvasGroup.alpha", "",
//       [](const CanvasGroup& g, float* out) { out[0] = g.Alpha(); },
//       [](CanvasGroup& g, const float* in) { g.SetAlpha(in[0]); });
//   AnimatableProperties::Register<Graphic>("Graphic.color", "rgba", ...);   // "Graphic.color.a" in clips
//   AnimatableProperties::RegisterFamily<SkinnedMeshRenderer>("SkinnedMeshRenderer.blendShape",
//       /* name -> index */ ..., /* read */ ..., /* write */ ...);      //
//       "SkinnedMeshRenderer.blendShape.Belly"
//
// The component is found on the bound object with GetComponent<T>, so a base type (Graphic) serves
// all its derived ones. Register from your subsystem's set-up code (a static initialiser in a static
// library may be dropped by the linker). Registering a name again replaces it. The Transform
// properties ("Transform.localPosition", "Transform.localEulerAngles", "Transform.localRotation",
// "Transform.localScale") are built in. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/GameObject.h"

namespace eng {

class AnimatableProperties {
public:
    /// One registered property: up to four floats written together.
    struct Property {
        std::string name;
        std::string channels;  ///< one letter per float ("xyz", "rgba"); "" for a single float or a family
        bool family = false;
        std::function<Component*(GameObject&)> find;
        std::function<int(const Component&, std::string_view)>
            resolveKey;  ///< families only; -1: unknown key
        std::function<void(const Component&, int key, float* out)> read;
        std::function<void(Component&, int key, const float* in)> write;
        int Arity() const { return channels.empty() ? 1 : static_cast<int>(channels.size()); }
    };

    /// What a clip's property text names: the property, the channel in it, and a family's key text.
    struct Channel {
        const Property* property = nullptr;  ///< null when nothing registered matches
        int channel = 0;
        std::string key;
    };

    /// `channels`: one letter per float (at most four), or "" for one float named by `name` alone.
    template <typename T>
    static void Register(const std::string& name, std::string_view channels,
                         void (*read)(const T&, float* out), void (*write)(T&, const float* in));
    /// Single floats picked by the text after "<name>.", turned into a key once when a clip binds.
    template <typename T>
    static void RegisterFamily(const std::string& name, int (*resolveKey)(const T&, std::string_view),
                               float (*read)(const T&, int key), void (*write)(T&, int key, float value));

    /// Parses "<property>", "<property>.<channel letter>" or "<family>.<key>".
    static Channel Find(std::string_view text);
    /// The registered property of exactly this name, or null.
    static const Property* Get(std::string_view name);

private:
    static void Add(Property property);
    static std::vector<std::unique_ptr<Property>>& Table();
};

template <typename T>
void AnimatableProperties::Register(const std::string& name, std::string_view channels,
                                    void (*read)(const T&, float* out), void (*write)(T&, const float* in)) {
    Property p;
    p.name = name;
    p.channels = std::string(channels);
    p.find = [](GameObject& go) -> Component* { return go.GetComponent<T>(); };
    p.read = [read](const Component& c, int, float* out) { read(static_cast<const T&>(c), out); };
    p.write = [write](Component& c, int, const float* in) { write(static_cast<T&>(c), in); };
    Add(std::move(p));
}

template <typename T>
void AnimatableProperties::RegisterFamily(const std::string& name,
                                          int (*resolveKey)(const T&, std::string_view),
                                          float (*read)(const T&, int key),
                                          void (*write)(T&, int key, float value)) {
    Property p;
    p.name = name;
    p.family = true;
    p.find = [](GameObject& go) -> Component* { return go.GetComponent<T>(); };
    p.resolveKey = [resolveKey](const Component& c, std::string_view key) {
        return resolveKey(static_cast<const T&>(c), key);
    };
    p.read = [read](const Component& c, int key, float* out) {
        out[0] = read(static_cast<const T&>(c), key);
    };
    p.write = [write](Component& c, int key, const float* in) { write(static_cast<T&>(c), key, in[0]); };
    Add(std::move(p));
}

}  // namespace eng
