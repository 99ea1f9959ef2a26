/*
 * Keeps one process-wide list of named float properties and resolves a clip's property text to an
 * entry in it. Add stores or replaces entries, Get scans the list for an exact name, and Find
 * builds on both the scan and the list to split off a channel letter or a family key. They all
 * reach the list through Table, whose first call also registers the Transform entries, so these
 * exist before any lookup. Each entry is its own heap object, so pointers handed out stay valid
 * while the list grows.
 */
#include "engine/anim/AnimatableProperties.h"

#include <stdexcept>

#include "engine/object/Transform.h"

namespace eng {

namespace {

void RegisterTransform() {
    using P = AnimatableProperties;
    P::Register<Transform>(
        "Transform.localPosition", "xyz",
        [](const Transform& t, float* o) {
            const Vector3 p = t.LocalPosition();
            o[0] = p.x, o[1] = p.y, o[2] = p.z;
        },
        [](Transform& t, const float* i) {
            t.SetLocalPosition({i[0], i[1], i[2]});
        });
    // Euler angles in degrees; animate all three together, as reading one back from a rotation may
    // give an equivalent but different triple.
    P::Register<Transform>(
        "Transform.localEulerAngles", "xyz",
        [](const Transform& t, float* o) {
            const Vector3 e = t.LocalEulerAngles();
            o[0] = e.x, o[1] = e.y, o[2] = e.z;
        },
        [](Transform& t, const float* i) {
            t.SetLocalEulerAngles({i[0], i[1], i[2]});
        });
    P::Register<Transform>(
        "Transform.localRotation", "xyzw",
        [](const Transform& t, float* o) {
            const Quaternion q = t.LocalRotation();
            o[0] = q.x, o[1] = q.y, o[2] = q.z, o[3] = q.w;
        },
        [](Transform& t, const float* i) {
            // Components that are all nearly zero hold no direction to normalize, so such a write
            // leaves the rotation unchanged; (0, 0, 0, 2) is stored as (0, 0, 0, 1).
            const Quaternion q(i[0], i[1], i[2], i[3]);
            // Blended or hand-keyed components are rarely unit length.
            if (Quaternion::Dot(q, q) > 1e-12f) t.SetLocalRotation(Quaternion::Normalize(q));
        });
    P::Register<Transform>(
        "Transform.localScale", "xyz",
        [](const Transform& t, float* o) {
            const Vector3 s = t.LocalScale();
            o[0] = s.x, o[1] = s.y, o[2] = s.z;
        },
        [](Transform& t, const float* i) {
            t.SetLocalScale({i[0], i[1], i[2]});
        });
}

}  // namespace

std::vector<std::unique_ptr<AnimatableProperties::Property>>& AnimatableProperties::Table() {
    static std::vector<std::unique_ptr<Property>> table;
    static bool builtIn = false;
    if (!builtIn) {
        // Must be set before registering: RegisterTransform reaches Table again through Add, and
        // with the flag still false that would recurse without end.
        builtIn = true;
        RegisterTransform();
    }
    return table;
}

void AnimatableProperties::Add(Property property) {
    if (property.name.empty()) throw std::invalid_argument("AnimatableProperties: a property needs a name");
    if (property.channels.size() > 4)
        throw std::invalid_argument("AnimatableProperties: '" + property.name +
                                    "' has more than four channels");
    auto& table = Table();
    for (auto& p : table) {
        if (p->name == property.name) {
            *p = std::move(property);  // in place: bound animators keep a valid pointer
            return;
        }
    }
    table.push_back(std::make_unique<Property>(std::move(property)));
}

const AnimatableProperties::Property* AnimatableProperties::Get(std::string_view name) {
    for (const auto& p : Table())
        if (p->name == name) return p.get();
    return nullptr;
}

AnimatableProperties::Channel AnimatableProperties::Find(std::string_view text) {
    Channel result;
    // The whole text matches only a property without channel letters. "Transform.localPosition"
    // alone therefore finds nothing, as it does not say which of its three floats is meant.
    if (const Property* p = Get(text); p && !p->family && p->channels.empty()) {
        result.property = p;
        return result;
    }
    // Splits at the last dot because property names hold dots themselves:
    // "Transform.localPosition.y" gives the head "Transform.localPosition" and the tail "y", which
    // is channel 1 of "xyz".
    const size_t dot = text.rfind('.');
    if (dot == std::string_view::npos) return result;
    const std::string_view head = text.substr(0, dot);
    const std::string_view tail = text.substr(dot + 1);
    if (const Property* p = Get(head); p && !p->family && tail.size() == 1) {
        const size_t at = p->channels.find(tail[0]);
        if (at != std::string::npos) {
            result.property = p;
            result.channel = static_cast<int>(at);
            return result;
        }
    }
    // Families: the longest registered name that the text continues with '.'. Keys may hold dots.
    const Property* best = nullptr;
    for (const auto& p : Table()) {
        // The extra one is the dot, so a family followed by an empty key never matches.
        if (!p->family || text.size() <= p->name.size() + 1) continue;
        if (text.compare(0, p->name.size(), p->name) != 0 || text[p->name.size()] != '.') continue;
        // With families "A.b" and "A.b.c" registered, "A.b.c.d" resolves to the second with key
        // "d", whatever the order of registration.
        if (!best || p->name.size() > best->name.size()) best = p.get();
    }
    if (best) {
        result.property = best;
        result.key = std::string(text.substr(best->name.size() + 1));
    }
    return result;
}

}  // namespace eng
