#pragma once
// The visual parts of a customised object: each ObjectCustomisationItem shows itself exactly while
// its item is equipped; the controller on the object gathers and configures them.
#include <map>
#include <string>
#include <vector>

#include "engine/content/AssetRef.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "game/progression/customisation/ObjectCustomisationData.h"

namespace ZDGameplay {

class ObjectCustomisationItem : public eng::Behaviour {
public:
    void Config();
    /// Shows or hides the part by its item's equipped state (unless automatic updates are off).
    void UpdateItem();
    void ManuallyUpdate(bool enable);
    void Clean();
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    eng::AssetRef<ObjectCustomisationItemData> m_data;
    bool m_automaticallyUpdate = true;

private:
    void OnItemEquipped(const ObjectCustomisationItemData*) { UpdateItem(); }
    bool m_subscribed = false;
};

class ObjectCustomisationController : public eng::Behaviour {
public:
    void Awake() override;
    void OnDisable() override;
    void OnEnable() override;
    const std::map<std::string, std::vector<eng::Ref<ObjectCustomisationItem>>>& Parts() const { return m_sortedCosmetics; }
    void Reflect(eng::FieldVisitor& v) override { (void)v; }

private:
    std::vector<eng::Ref<ObjectCustomisationItem>> m_cosmetics;
    std::map<std::string, std::vector<eng::Ref<ObjectCustomisationItem>>> m_sortedCosmetics;
    bool m_gathered = false;
};

}  // namespace ZDGameplay
