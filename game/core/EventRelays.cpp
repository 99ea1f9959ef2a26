/*
 * Registers the relay components for content and exposes PropagateEvent by name.
 */
#include "game/core/EventRelays.h"

#include "engine/content/TypeRegistry.h"

ZD_REGISTER_TYPE(EventPropagator).Method("PropagateEvent", &EventPropagator::PropagateEvent);
ZD_REGISTER_TYPE(ZDGameplay::ExecuteOnTrigger);
ZD_REGISTER_TYPE(ZDGameplay::ExecuteOnTrigger2D);
