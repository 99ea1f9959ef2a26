#pragma once
// A readable listing of an object's reflected fields, one per line (debug pages and logs).
#include <string>

#include "engine/content/ReflectFn.h"

namespace eng {

/// "m_speed: 3.5", nested records and lists indented by two spaces per level.
std::string DumpFields(ReflectFn reflect, void* instance);

template <typename T>
std::string DumpRecord(const T& record) {
    return DumpFields(&ReflectThunk<T>, const_cast<T*>(&record));
}

}  // namespace eng
