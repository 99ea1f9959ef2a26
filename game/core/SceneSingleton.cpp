/*
 * Turns a C++ type's run-time name into a dotted one, which SceneSingleton gives to the object it
 * creates; "A::B" becomes "A.B".
 */
#include "game/core/SceneSingleton.h"

#include <cxxabi.h>

#include <cstdlib>

namespace ZDCore::Utils {

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // If demangling fails, the raw name is used.
    std::string name = status == 0 && d ? d : type.name();
    // __cxa_demangle allocates with malloc, so the buffer is freed here.
    std::free(d);
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

}  // namespace ZDCore::Utils
