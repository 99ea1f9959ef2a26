/*
 * Enters PhysicMaterial in the type registry; its methods are inline in the header.
 */
#include "engine/physics/PhysicMaterial.h"

#include "engine/content/TypeRegistry.h"

namespace eng {

ZD_REGISTER_TYPE(PhysicMaterial);

}  // namespace eng
