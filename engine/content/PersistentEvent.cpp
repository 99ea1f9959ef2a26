/*
 * Checks and runs event calls configured in content. Both entry points find the receiver through
 * FindReceiver, then compare the method's parameter with what is at hand: an argument stored in
 * the call wins, otherwise the event's own value is used if its type matches. CheckPersistentCall
 * returns the reason for a misfit as text, while InvokePersistentCall logs it and returns.
 */
#include "engine/content/PersistentEvent.h"

#include "engine/base/Log.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"

namespace eng::detail {

namespace {

// The object that has the method: the target itself, or the first component of a target game
// object that has it.
Object* FindReceiver(Object* target, const std::string& method, const MethodInfo*& info) {
    info = nullptr;
    if (!target) return nullptr;
    // The target's own type is tried first, so a method registered for the game object wins over
    // one of the same name on a component. After a failed search info is null again.
    if (const TypeInfo* t = TypeRegistry::OfObject(target))
        if ((info = t->FindMethod(method))) return target;
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        for (const auto& c : go->Components())
            if (const TypeInfo* t = TypeRegistry::OfObject(c.get()))
                if ((info = t->FindMethod(method))) return c.get();
    }
    return nullptr;
}

std::string Describe(const Object* o) {
    // Needs a non-null object; callers test the target first.
    std::string_view type = TypeRegistry::NameOf(o);
    return "'" + o->Name() + "'" + (type.empty() ? std::string() : " (" + std::string(type) + ")");
}

}  // namespace

std::string CheckPersistentCall(const PersistentCall& call, std::type_index dynamicType) {
    Object* target = call.target.Get();
    if (!target) return "the call to '" + call.method + "' has no target";
    if (call.method.empty()) return "the call has no method name";
    const MethodInfo* m = nullptr;
    if (!FindReceiver(target, call.method, m)) return "no method '" + call.method + "' on " + Describe(target);
    bool hasArg = !std::holds_alternative<std::monostate>(call.argument);
    if (m->arg == MethodInfo::Arg::None) {
        if (hasArg) return "'" + call.method + "' takes no argument";
        return {};
    }
    if (hasArg) {
        if (m->arg == MethodInfo::Arg::Other) return "'" + call.method + "' takes an argument content cannot give";
        bool fits = false;
        // Kinds are compared, not values: an int64_t 2 fits a float parameter, but a double 2.5
        // does not fit an integer one. A string passes for an integer without its member name
        // being looked up here.
        switch (m->arg) {
            case MethodInfo::Arg::Bool: fits = std::holds_alternative<bool>(call.argument); break;
            case MethodInfo::Arg::Int:
                fits = std::holds_alternative<int64_t>(call.argument) ||
                       std::holds_alternative<std::string>(call.argument);  // enum member names
                break;
            case MethodInfo::Arg::Float:
                fits = std::holds_alternative<double>(call.argument) || std::holds_alternative<int64_t>(call.argument);
                break;
            case MethodInfo::Arg::String: fits = std::holds_alternative<std::string>(call.argument); break;
            default: break;
        }
        if (!fits) return "the argument of '" + call.method + "' has the wrong kind";
        return {};
    }
    // The types must be identical, with no conversion; an event without arguments passes
    // typeid(void) here.
    if (m->argType != dynamicType) return "'" + call.method + "' needs an argument";
    return {};
}

void InvokePersistentCall(const PersistentCall& call, const void* dynamicArg, std::type_index dynamicType) {
    Object* target = call.target.Get();
    if (!target) return;  // destroyed since: an absent target does nothing
    const MethodInfo* m = nullptr;
    Object* receiver = FindReceiver(target, call.method, m);
    if (!receiver) {
        Log::Error("event call: no method '" + call.method + "' on " + Describe(target), LogName(target));
        return;
    }
    bool hasArg = !std::holds_alternative<std::monostate>(call.argument);
    if (m->arg == MethodInfo::Arg::None || hasArg) {
        if (!m->callStatic(receiver, call.argument))
            Log::Error("event call: the argument does not fit '" + call.method + "' on " + Describe(target), LogName(target));
        return;
    }
    // callDynamic receives an untyped pointer, so the exact type match is what makes reading it
    // valid; an event that passes an int cannot feed a float parameter.
    if (dynamicArg && m->callDynamic && m->argType == dynamicType) {
        m->callDynamic(receiver, dynamicArg);
        return;
    }
    Log::Error("event call: '" + call.method + "' on " + Describe(target) + " needs an argument", LogName(target));
}

}  // namespace eng::detail
