/*
 * Raises a named resource to m_minimum at Start and never lowers it: with a minimum of 50, a
 * balance of 20 becomes 50 while 80 stays 80.
 */
#include "game/economy/StartingResource.h"

#include "engine/content/TypeRegistry.h"
#include "game/economy/ResourcesManager.h"

void StartingResource::Start() {
    ZDGameplay::ResourcesManager* resources = ZDGameplay::ResourcesManager::Instance();
    if (!resources || m_resource.empty()) return;
    // Registered first, so the read and override below find it.
    if (!resources->IsRegistered(m_resource)) resources->RegisterResource(m_resource);
    if (resources->GetResource(m_resource) < m_minimum) resources->OverrideValue(m_resource, m_minimum);
}

void StartingResource::Reflect(eng::FieldVisitor& v) {
    v.Field("m_resource", m_resource);
    v.Field("m_minimum", m_minimum);
}

ZD_REGISTER_TYPE(StartingResource);
