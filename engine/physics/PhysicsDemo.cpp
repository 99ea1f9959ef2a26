#include "engine/runtime/CodeScenes.h"
namespace eng {
void RegisterPhysicsDemo() {}
}
