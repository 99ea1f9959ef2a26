#pragma once
// A type-erased call of T::Reflect, so content code can visit any registered type.
#include "engine/object/Reflect.h"

namespace eng {

using ReflectFn = void (*)(void* instance, FieldVisitor& v);

template <typename T>
void ReflectThunk(void* instance, FieldVisitor& v) {
    static_cast<T*>(instance)->Reflect(v);
}

}  // namespace eng
