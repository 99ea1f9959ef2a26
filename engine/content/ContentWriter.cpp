/*
 * Writes object hierarchies as one flat JSON list in which each child names its parent by id. A
 * first pass walks the trees, fixes the order and numbers every object and component. A second
 * pass writes them in that order, letting each component's Reflect fill in its fields through a
 * visitor that looks up references in the finished id table. Values equal to the default are left
 * out to keep the text short.
 */
#include "engine/content/ContentWriter.h"

#include <unordered_map>

#include "engine/content/JsonWriteVisitor.h"
#include "engine/content/LayerTagTable.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"

namespace eng {

std::string WriteContent(const std::vector<const GameObject*>& roots, int indent, ContentReport* report) {
    using content::Json;
    // Ids first: references may point anywhere in the hierarchies.
    std::unordered_map<const Object*, std::string> ids;
    // The objects in the order they are written; an object's index here is also its index in the
    // "objects" array, which the reported pointers rely on.
    std::vector<const GameObject*> order;
    int next = 1;
    for (const GameObject* root : roots) {
        if (!root) continue;
        std::vector<const Transform*> stack{root->GetTransform()};
        while (!stack.empty()) {
            const Transform* t = stack.back();
            stack.pop_back();
            const GameObject* go = t->GetGameObject();
            order.push_back(go);
            ids[go] = std::to_string(next++);
            // The transform shares its object's id, so a reference to either is written as the
            // same number. A root with one more component and one child gives root 1, component 2,
            // child 3.
            ids[go->GetTransform()] = ids[go];
            for (const auto& c : go->Components())
                if (c.get() != go->GetTransform()) ids[c.get()] = std::to_string(next++);
            // Pushed in reverse because the stack hands back the last one first; children thus
            // come out in sibling order, and after their parent.
            for (auto it = t->Children().rbegin(); it != t->Children().rend(); ++it) stack.push_back(*it);
        }
    }
    // Where the writing stands now. The lambda below holds it by reference, so it must be set
    // before each Reflect for a reported reference to name the right place.
    std::string currentPointer;
    content::WriteContext context;
    context.idOf = [&](const Object* target, std::string& id) {
        auto it = ids.find(target);
        if (it != ids.end()) {
            id = it->second;
            return true;
        }
        if (report)
            report->Add("", currentPointer, "a reference to '" + target->Name() + "' outside the written objects is left out");
        return false;
    };

    Json objects = Json::array();
    for (size_t i = 0; i < order.size(); ++i) {
        const GameObject* go = order[i];
        const std::string at = "/objects/" + std::to_string(i);
        Json e = Json::object();
        e["id"] = content::IdJson(ids[go]);
        e["name"] = go->Name();
        // A written root may itself have a parent outside the written set; it then gets no
        // "parent" entry, as that id would point at nothing.
        if (const Transform* parent = go->GetTransform()->Parent(); parent && ids.count(parent->GetGameObject()))
            e["parent"] = content::IdJson(ids[parent->GetGameObject()]);
        bool isRoot = !go->GetTransform()->Parent();
        // For the root of a template the active state comes from Resources instead of the object's
        // own flag.
        bool active = isRoot && Resources::IsTemplateObject(go) ? Resources::TemplateRootActive(go) : go->ActiveSelf();
        if (!active) e["active"] = false;
        if (go->Layer() != 0) {
            const std::string& layer = LayerTagTable::LayerToName(go->Layer());
            // A layer without a name is written as its number.
            e["layer"] = layer.empty() ? Json(go->Layer()) : Json(layer);
        }
        if (go->Tag() != "Untagged") e["tag"] = go->Tag();
        Json transform = Json::object();
        {
            currentPointer = at + "/transform";
            content::JsonWriteVisitor w(transform, context);
            const_cast<Transform*>(go->GetTransform())->Reflect(w);
        }
        e["transform"] = std::move(transform);
        Json components = Json::array();
        for (const auto& c : go->Components()) {
            if (c.get() == go->GetTransform()) continue;
            const TypeInfo* t = TypeRegistry::OfObject(c.get());
            if (!t) {
                if (report) report->Add("", at + "/components", "a component of an unregistered type on '" + go->Name() + "' is left out");
                // Its id was handed out in the first pass, so the written ids may skip a number.
                continue;
            }
            Json comp = Json::object();
            comp["type"] = t->name;
            comp["id"] = content::IdJson(ids[c.get()]);
            if (!c->Enabled()) comp["enabled"] = false;
            Json fields = Json::object();
            // Counts the components written so far, not those on the object, so the pointer
            // matches the output even after one was left out or the transform was passed over.
            currentPointer = at + "/components/" + std::to_string(components.size()) + "/fields";
            content::JsonWriteVisitor w(fields, context);
            c->Reflect(w);
            if (!fields.empty()) comp["fields"] = std::move(fields);
            components.push_back(std::move(comp));
        }
        if (!components.empty()) e["components"] = std::move(components);
        objects.push_back(std::move(e));
    }
    Json doc = Json::object();
    doc["objects"] = std::move(objects);
    // With the replace handler, bytes that are not valid UTF-8 in a name or string become the
    // replacement character; the default handler would throw.
    return doc.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace eng
