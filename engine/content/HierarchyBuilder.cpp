/*
 * Turns a JSON document with an "objects" array into live objects, and reads configuration assets
 * from JSON. HierarchyBuild drives a Builder through fixed stages: index ids, create objects, add
 * components, read transforms, read component fields, apply overrides, then set layer, tag and
 * active flags. Objects and components exist before fields are read, so a reference can name
 * something further down the document. Stage and cursor survive between steps, which lets a build
 * stop at a deadline and resume. A problem in a single entry goes to the report with its JSON
 * pointer, and the build carries on without that part.
 */
#include "engine/content/HierarchyBuilder.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/content/FieldCopy.h"
#include "engine/content/Instantiate.h"
#include "engine/content/JsonReadVisitor.h"
#include "engine/content/LayerTagTable.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Engine.h"

namespace eng::content {

// Both are declared by hand here, so a changed signature in Resources.cpp has to be repeated in
// these two lines.
GameObject* LoadTemplateForNesting(std::string_view path, std::string& why);  // Resources.cpp
bool IsResourcePath(std::string_view path, std::string& why);                 // Resources.cpp

namespace {

using Clock = std::chrono::steady_clock;

bool IsOneOf(const std::string& key, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

// One element of "objects", at the same index. json points into the document and stays null when
// the element is not an object; go is then never set, and the later stages pass over the entry.
struct Entry {
    const Json* json = nullptr;
    std::string id;
    std::string pointer;
    GameObject* go = nullptr;
    int state = 0;  // 0 new, 1 being created, 2 done
    // Set as soon as a "template" key is present, even if the template then fails to load, so that
    // its overrides are not reported as misplaced on top of the load error.
    bool isInstance = false;
    std::unordered_map<std::string, Object*> inner;  // a nested template's ids -> copies
};

// The "fields" of one component, put aside until the components of all entries exist. fields
// points into the document; component becomes null if the game destroys it between two steps.
struct PendingFields {
    Component* component;
    const Json* fields;
    std::string pointer;
};

// The state of one build. It is also the reference resolver given to the JSON visitor, so an id
// met while reading a field comes back to Resolve, which looks it up among the objects made so
// far.
class Builder final : public RefResolver {
public:
    // Options and result are kept by reference and must outlive the builder. The context stores
    // the address of this object, so a builder must not be copied or moved once constructed.
    Builder(const BuildOptions& o, BuildResult& r) : m_o(o), m_r(r) {
        m_context.report = o.report;
        m_context.file = o.file;
        m_context.refs = this;
        if (o.checkAssets) m_context.assetExists = &AssetPathExists;
    }

    /// Runs the build until it is done (true) or `deadline` has passed (false: call again).
    /// Objects destroyed by others between two calls are dropped from the build.
    bool Step(const Json& doc, Clock::time_point deadline) {
        if (m_stage != Stage::Start) Revalidate();
        const bool done = Work(doc, deadline);
        // Taken after the work, so the next step compares with it and sees whether anything was
        // destroyed between the two calls.
        m_seenDestroys = ObjectWorld::Current() ? ObjectWorld::Current()->DestroyCount() : 0;
        return done;
    }
    bool Succeeded() const { return m_ok; }
    /// How far the build is, 0 to 1.
    float Progress() const {
        // Treats each stage as an equal share of the whole. In Components, stage 3 of 8, with the
        // cursor at 5 of 10 entries, this gives (3 + 0.5) / 8, about 0.44. At least 1 is used for
        // n, so an empty document does not divide by zero. During ReadFields the cursor counts
        // pending fields, which may outnumber the entries, hence the clamp to n.
        const size_t n = std::max<size_t>(1, m_entries.size());
        const float stage = static_cast<float>(static_cast<int>(m_stage));
        const float within = static_cast<float>(std::min(m_cursor, n)) / static_cast<float>(n);
        return std::min(1.0f, (stage + within) / static_cast<float>(static_cast<int>(Stage::Done)));
    }

    // The setter in ref both tests the type and assigns: it returns false for an object the field
    // cannot hold, and the next candidate is tried. WrongType therefore means that the id exists
    // but neither its object nor the related ones fit.
    Result Resolve(const std::string& id, const ObjectRefAccess& ref) override {
        auto it = m_ids.find(id);
        if (it == m_ids.end()) return Result::NotFound;
        Object* target = it->second;
        if (ref.set(ref.ref, target)) return Result::Ok;
        // An object id stands for its first component of the wanted type, and a component id
        // for its object.
        if (auto* go = dynamic_cast<GameObject*>(target)) {
            for (const auto& c : go->Components())
                if (ref.set(ref.ref, c.get())) return Result::Ok;
        } else if (auto* c = dynamic_cast<Component*>(target)) {
            if (c->GetGameObject() && ref.set(ref.ref, c->GetGameObject())) return Result::Ok;
        }
        return Result::WrongType;
    }

private:
    // The order is the order of work, and Progress uses the numeric values, with Done as the
    // divisor. A new stage has to go where its inputs are ready, and before Done.
    enum class Stage { Start, Index, Create, Components, Fields, ReadFields, Overrides, Properties, Done };

    // Every unit of work checks the clock now and then; false when the deadline has passed.
    bool Due(Clock::time_point deadline) {
        // Without a deadline the clock is never read. Otherwise it is read on every 16th call, as
        // m_units & 15 is 0 at 16, 32 and so on. The count carries over between steps, so even a
        // budget of zero gets 15 units done before the step gives way.
        if (deadline == Clock::time_point::max()) return false;
        return (++m_units & 15) == 0 && Clock::now() >= deadline;
    }

    // Runs the stages one after another in the same call, each block falling through to the next.
    // Due is asked before a unit is started and the cursor moves after it is finished, so a
    // resumed step starts with the very entry it stopped at: none is skipped or done twice. The
    // return value says whether work is left, not whether it went well; that is in m_ok.
    bool Work(const Json& doc, Clock::time_point deadline) {
        if (m_stage == Stage::Start) {
            if (!doc.is_object()) {
                Error("", std::string("expected an object with \"objects\", found ") + KindName(doc));
                return Finish(false);
            }
            // Unknown keys are reported but do not stop the build; only a missing or wrong
            // "objects" does.
            for (auto it = doc.begin(); it != doc.end(); ++it)
                if (it.key() != "objects") Error(JsonPointerAppend("", it.key()), "unknown field");
            auto objects = doc.find("objects");
            if (objects == doc.end() || !objects->is_array()) {
                Error("/objects", "expected an array of objects");
                return Finish(false);
            }
            // Entries and pending fields keep pointers into the document too, so each step must
            // get the same, unchanged document.
            m_objects = &*objects;
            // Sized once and never grown afterwards: Create holds a reference to its entry while
            // it recurses into others, and a reallocation would leave that dangling.
            m_entries.resize(objects->size());
            Next(Stage::Index);
        }
        if (m_stage == Stage::Index) {
            for (; m_cursor < m_entries.size(); ++m_cursor) {
                if (Due(deadline)) return false;
                Index(*m_objects, m_cursor);
            }
            Next(Stage::Create);
        }
        if (m_stage == Stage::Create) {
            // Some entries were already made as the parent of an earlier one; Create returns at
            // once for those.
            for (; m_cursor < m_entries.size(); ++m_cursor) {
                if (Due(deadline)) return false;
                Create(m_cursor);
            }
            // Checked before components are added, so surplus roots are gone before any further
            // work is spent on them.
            if (m_o.templateFile && !CheckSingleRoot()) return Finish(false);
            Next(Stage::Components);
        }
        if (m_stage == Stage::Components) {
            for (; m_cursor < m_entries.size(); ++m_cursor) {
                if (Due(deadline)) return false;
                if (m_entries[m_cursor].go) Components(m_entries[m_cursor]);
            }
            Next(Stage::Fields);
        }
        if (m_stage == Stage::Fields) {
            for (; m_cursor < m_entries.size(); ++m_cursor) {
                if (Due(deadline)) return false;
                if (m_entries[m_cursor].go) Fields(m_entries[m_cursor]);
            }
            Next(Stage::ReadFields);
        }
        // Runs once the Components stage has finished for all entries, as a field may refer to the
        // id of any component in the document.
        if (m_stage == Stage::ReadFields) {
            for (; m_cursor < m_fields.size(); ++m_cursor) {
                if (Due(deadline)) return false;
                const PendingFields& f = m_fields[m_cursor];
                if (f.component) ReadFields(f.component, *f.fields, f.pointer);
            }
            Next(Stage::Overrides);
        }
        // Overrides can hold references too, so they also wait until all ids are known.
        if (m_stage == Stage::Overrides) {
            for (; m_cursor < m_entries.size(); ++m_cursor) {
                if (Due(deadline)) return false;
                if (m_entries[m_cursor].go) Overrides(m_entries[m_cursor]);
            }
            Next(Stage::Properties);
        }
        if (m_stage == Stage::Properties) {
            for (; m_cursor < m_entries.size(); ++m_cursor) {
                if (Due(deadline)) return false;
                Entry& e = m_entries[m_cursor];
                if (e.go) Properties(*e.json, e.pointer, e.go, /*instanceRoot*/ true);
            }
            // Components marked "enabled": false are switched off here, after their fields and the
            // overrides have been applied.
            for (Component* c : m_disabled)
                if (c) c->SetEnabled(false);
            // A scene without any root still counts as built, a template does not. Errors reported
            // on the way do not change the outcome, so a caller who cares about them has to look
            // at the report.
            return Finish(!m_r.roots.empty() || !m_o.templateFile);
        }
        return true;
    }

    // Stage and cursor change together: the cursor left by one stage is past the end of its list
    // and would make the next stage skip its work.
    void Next(Stage stage) {
        m_stage = stage;
        m_cursor = 0;
    }
    // Returns true whatever ok is, since it answers "is the build over" for Work.
    bool Finish(bool ok) {
        m_ok = ok;
        m_stage = Stage::Done;
        return true;
    }

    // Between two steps the game runs: what it destroyed must not be touched again. Every object
    // the build makes is noted with its handle as it is made; when anything was destroyed since
    // the last step, the dead ones are dropped from everything the build holds before it goes on
    // (before it makes anything new, so a reused address is never taken for a dead one).
    void Note(Object* obj) {
        if (obj) m_noted.push_back({obj, obj->Slot(), obj->Generation()});
    }
    // Returns early when the world's destroy count has not moved, so an undisturbed build pays
    // almost nothing. Otherwise each noted handle is resolved by slot and generation. The stored
    // pointers of dead objects serve as keys to compare and are not dereferenced.
    void Revalidate() {
        ObjectWorld* world = ObjectWorld::Current();
        if (!world || world->DestroyCount() == m_seenDestroys) return;
        std::unordered_set<const Object*> dead;
        std::erase_if(m_noted, [&](const Noted& n) {
            if (Object::Resolve(n.slot, n.generation)) return false;
            dead.insert(n.obj);
            return true;
        });
        if (dead.empty()) return;
        auto isDead = [&](const Object* o) { return o && dead.count(o) > 0; };
        auto gone = [&](const auto& kv) { return isDead(kv.second); };
        // A cleared go makes the remaining stages skip the entry. Its state stays 2, so it is not
        // created again; a child created later finds no parent object and goes to the top.
        for (auto& e : m_entries) {
            if (isDead(e.go)) e.go = nullptr;
            std::erase_if(e.inner, gone);
        }
        std::erase_if(m_ids, gone);
        std::erase_if(m_r.ids, gone);
        // Set to null instead of erased: m_cursor may be in the middle of this list, and removing
        // elements would shift the ones still to be read.
        for (auto& f : m_fields)
            if (isDead(f.component)) f.component = nullptr;
        std::erase_if(m_disabled, isDead);
        // Goes backwards so that an erase does not move the indices still to be visited. The flags
        // are erased at the same index, as both lists are matched by position; the flag list is
        // empty when roots are not held inactive.
        for (size_t i = m_r.roots.size(); i-- > 0;)
            if (isDead(m_r.roots[i])) {
                m_r.roots.erase(m_r.roots.begin() + static_cast<std::ptrdiff_t>(i));
                if (i < m_r.rootActiveFlags.size())
                    m_r.rootActiveFlags.erase(m_r.rootActiveFlags.begin() + static_cast<std::ptrdiff_t>(i));
            }
    }

    void Error(const std::string& pointer, const std::string& message) {
        m_o.report->Add(m_o.file, pointer, message);
    }

    // The first object to claim an id keeps it; a later one is reported and stays unregistered.
    // m_ids serves lookups during the build, while the list in the result hands the same pairs to
    // the caller in the order they were added. An empty id or a null object is ignored without a
    // message.
    bool AddId(const std::string& id, Object* obj, const std::string& pointer) {
        if (id.empty() || !obj) return false;
        if (!m_ids.emplace(id, obj).second) {
            Error(pointer, "id " + id + " is used twice in this file");
            return false;
        }
        m_r.ids.emplace_back(id, obj);
        return true;
    }

    // Returns false both for a missing id, which is allowed and silent, and for a bad one, which
    // is reported. In the second case id is cleared, so the owner is treated as having none.
    bool ReadId(const Json& owner, const std::string& pointer, std::string& id) {
        auto it = owner.find("id");
        if (it == owner.end()) return false;
        std::string at = pointer + "/id";
        if (!IdText(*it, id)) {
            Error(at, std::string("expected an id (an integer or a string), found ") + KindName(*it));
            id.clear();
            return false;
        }
        if (id.find('/') != std::string::npos) {
            Error(at, "ids cannot contain '/' (it joins the ids of nested templates)");
            id.clear();
            return false;
        }
        return true;
    }

    // Runs for all entries before the first object is created, which is what allows "parent" to
    // name an entry further down.
    void Index(const Json& objects, size_t i) {
        Entry& e = m_entries[i];
        e.pointer = "/objects/" + std::to_string(i);
        const Json& j = objects[i];
        if (!j.is_object()) {
            Error(e.pointer, std::string("expected an object, found ") + KindName(j));
            return;
        }
        e.json = &j;
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!IsOneOf(it.key(), {"id", "name", "parent", "active", "layer", "tag", "transform", "components",
                                    "template", "overrides"}))
                Error(JsonPointerAppend(e.pointer, it.key()), "unknown field");
        if (ReadId(j, e.pointer, e.id)) {
            // The second user of an id loses it but is still built. Clearing it here also keeps
            // Create from registering it and reporting the same clash again.
            if (!m_entryById.emplace(e.id, i).second) {
                Error(e.pointer + "/id", "id " + e.id + " is used twice in this file");
                e.id.clear();
            }
        }
    }

    // Makes the object of entry i, its parent first by recursion. The state makes repeated calls
    // cheap: a finished entry returns its object, which is null if it could not be made or has
    // been destroyed since.
    GameObject* Create(size_t i) {
        Entry& e = m_entries[i];
        if (!e.json) return nullptr;
        if (e.state == 2) return e.go;
        // Reached when the recursion comes back to an entry still in progress. If A names B as
        // parent and B names A, Create(A) calls Create(B), which calls Create(A) again and gets
        // null here; B then goes to the top and A becomes its child.
        if (e.state == 1) {
            Error(e.pointer + "/parent", "the parents form a cycle");
            return nullptr;
        }
        e.state = 1;
        const Json& j = *e.json;
        // The defaults for an object at the top. Whatever goes wrong with "parent" below leaves
        // them in place, so the object is built as a root and not lost.
        Transform* parent = m_o.parent;
        bool isRoot = true;
        if (auto p = j.find("parent"); p != j.end() && !p->is_null()) {
            std::string pid;
            if (!IdText(*p, pid)) {
                Error(e.pointer + "/parent", std::string("expected the id of the parent, found ") + KindName(*p));
            } else if (auto it = m_entryById.find(pid); it != m_entryById.end() && m_parentDepth >= MAX_PARENT_DEPTH) {
                Error(e.pointer + "/parent", "the chain of parents is deeper than " + std::to_string(MAX_PARENT_DEPTH) +
                                                 " objects; the object is left at the top");
            } else if (it != m_entryById.end()) {
                // Counts how far Create has recursed through parents listed after their children.
                // The check above stops at the limit, which bounds the call stack for a long chain
                // in that order.
                ++m_parentDepth;
                GameObject* pgo = Create(it->second);
                --m_parentDepth;
                if (pgo && pgo->GetTransform()->Depth() >= MAX_PARENT_DEPTH) {
                    // Listed parent first, the chain grows here rather than in the recursion above.
                    Error(e.pointer + "/parent", "the chain of parents is deeper than " +
                                                     std::to_string(MAX_PARENT_DEPTH) + " objects; the object is left at the top");
                } else if (pgo) {
                    parent = pgo->GetTransform();
                    isRoot = false;
                }
            } else if (GameObject* nested = NestedObject(pid)) {
                // An object inside a nested template ("instance/inner") can take children too.
                parent = nested->GetTransform();
                isRoot = false;
            } else {
                Error(e.pointer + "/parent", "no object with id " + pid + " in this file");
            }
        }
        std::string name;
        bool hasName = false;
        if (auto n = j.find("name"); n != j.end()) {
            if (n->is_string()) {
                name = n->get<std::string>();
                hasName = true;
            } else {
                Error(e.pointer + "/name", std::string("expected a string, found ") + KindName(*n));
            }
        }
        GameObject* go = nullptr;
        if (auto t = j.find("template"); t != j.end()) {
            e.isInstance = true;
            if (!t->is_string()) {
                Error(e.pointer + "/template", std::string("expected a resource path, found ") + KindName(*t));
            } else {
                std::string why;
                const GameObject* tmpl = LoadTemplateForNesting(t->get<std::string>(), why);
                if (!tmpl) {
                    Error(e.pointer + "/template", why);
                } else {
                    // The copy fills this table with pairs of template object and copy, which the
                    // loop below uses to turn the template's ids into ids of this instance.
                    RefRemapTable map;
                    go = CopyHierarchy(tmpl, parent, false, map);
                    if (go) {
                        NoteCopies(go);
                        // Each id is stored twice: plain in e.inner, for the overrides of this
                        // entry, and prefixed in m_ids, for references from the whole document.
                        // For an entry "door" and an inner id "7" these are "7" and "door/7". An
                        // instance without an id gets only the first kind.
                        for (const auto& [innerId, obj] : Resources::TemplateIds(tmpl)) {
                            Object* copy = map.Map(obj);
                            e.inner.emplace(innerId, copy);
                            if (!e.id.empty()) AddId(e.id + "/" + innerId, copy, e.pointer + "/template");
                        }
                        if (hasName) go->SetName(name);
                    }
                }
            }
        }
        // A template that failed to load is replaced by a plain object, so the entry's id,
        // children and components still have something to attach to.
        if (!go) go = GameObject::Create(hasName ? name : std::string("GameObject"), parent);
        // Marked done with go left null, so it is not tried again for each child that names it.
        if (!go) {
            e.state = 2;
            return nullptr;
        }
        if (isRoot) {
            // With an outer parent given, the scene id is left alone.
            if (!m_o.parent) go->SetSceneId(m_o.sceneId);
            m_r.roots.push_back(go);
            // A template never wakes, and a scene built over several frames wakes at its end: the
            // roots stay inactive and the file's flags are kept aside.
            if (m_o.dormant || m_o.holdRoots) {
                // The flag is read before SetActive(false) overwrites it. Exactly one flag is
                // added per root, which keeps the two lists in step.
                if (m_r.roots.size() == 1) m_r.rootActive = go->ActiveSelf();
                m_r.rootActiveFlags.push_back(go->ActiveSelf());
                go->SetActive(false);
            }
        }
        e.go = go;
        Note(go);
        e.state = 2;
        if (!e.id.empty()) AddId(e.id, go, e.pointer + "/id");
        return go;
    }

    // A nested template's copy: every object and component in it.
    void NoteCopies(GameObject* root) {
        // The walk uses its own stack, so a deep template does not deepen the call stack.
        // Components are noted as well because inner ids may point at them, and Revalidate can
        // only drop what was noted.
        std::vector<Transform*> stack{root->GetTransform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            for (const auto& c : t->GetGameObject()->Components()) Note(c.get());
            Note(t->GetGameObject());
            for (Transform* child : t->Children()) stack.push_back(child);
        }
    }

    // The object with a nested id ("instance/inner"), creating the instance first.
    GameObject* NestedObject(const std::string& id) {
        // Just the part before the first slash names an entry of this document; the rest may
        // contain further slashes. Null comes back when there is no slash, the instance is unknown
        // or could not be made, or the id belongs to a component and not to an object.
        size_t slash = id.find('/');
        if (slash == std::string::npos) return nullptr;
        auto it = m_entryById.find(id.substr(0, slash));
        if (it == m_entryById.end() || !Create(it->second)) return nullptr;
        auto found = m_ids.find(id);
        return found == m_ids.end() ? nullptr : dynamic_cast<GameObject*>(found->second);
    }

    // Fails only when there is no root at all. Surplus roots are reported and removed, and the
    // build continues with the first one.
    bool CheckSingleRoot() {
        if (m_r.roots.empty()) {
            Error("/objects", "a template holds one root object; this file has none");
            return false;
        }
        if (m_r.roots.size() > 1) {
            Error("/objects", "a template holds one root object; this file has " + std::to_string(m_r.roots.size()) +
                                  " (the first is kept)");
            // One pass over the entries however many roots are dropped.
            std::unordered_set<const Transform*> dropped;
            // Collects the Transforms of the surplus roots, so that each entry needs one lookup of
            // its topmost Transform to tell whether it goes too.
            for (size_t i = 1; i < m_r.roots.size(); ++i) dropped.insert(m_r.roots[i]->GetTransform());
            for (auto& e : m_entries)
                if (e.go && dropped.count(e.go->GetTransform()->Root())) e.go = nullptr;
            // Destroyed only after the loop above, which still reads the Transforms of these
            // objects.
            for (size_t i = 1; i < m_r.roots.size(); ++i) Object::DestroyImmediate(m_r.roots[i]);
            m_r.roots.resize(1);
            if (m_r.rootActiveFlags.size() > 1) m_r.rootActiveFlags.resize(1);
            // Ids of the dropped objects must not resolve.
            std::unordered_map<std::string, Object*> kept;
            std::vector<std::pair<std::string, Object*>> keptList;
            for (auto& e : m_entries)
                if (e.go && !e.id.empty()) {
                    kept[e.id] = e.go;
                    keptList.emplace_back(e.id, e.go);
                }
            m_ids.swap(kept);
            m_r.ids.swap(keptList);
        }
        return true;
    }

    // Adds the components of one entry and registers their ids. A faulty component is reported and
    // skipped while the others are still added. Field values are not read here, only queued,
    // because they may refer to components of later entries.
    void Components(Entry& e) {
        auto it = e.json->find("components");
        if (it == e.json->end()) return;
        std::string at = e.pointer + "/components";
        if (!it->is_array()) {
            Error(at, std::string("expected an array of components, found ") + KindName(*it));
            return;
        }
        for (size_t k = 0; k < it->size(); ++k) {
            const Json& c = (*it)[k];
            std::string cp = at + "/" + std::to_string(k);
            if (!c.is_object()) {
                Error(cp, std::string("expected an object, found ") + KindName(c));
                continue;
            }
            for (auto m = c.begin(); m != c.end(); ++m)
                if (!IsOneOf(m.key(), {"type", "id", "enabled", "fields"}))
                    Error(JsonPointerAppend(cp, m.key()), "unknown field");
            auto type = c.find("type");
            if (type == c.end() || !type->is_string()) {
                Error(cp + "/type", "expected the name of a component type");
                continue;
            }
            const std::string& typeName = type->get_ref<const std::string&>();
            const TypeInfo* info = TypeRegistry::Find(typeName);
            if (!info) {
                Error(cp + "/type", "unknown component type '" + typeName + "'");
                continue;
            }
            // Tested before the general check on the kind, to give a message that says where the
            // values belong.
            if (info->type == std::type_index(typeid(Transform))) {
                Error(cp + "/type", "every object has its Transform; give its fields in \"transform\"");
                continue;
            }
            if (info->kind != TypeKind::Component || !info->addTo) {
                Error(cp + "/type", "'" + typeName + "' is not a component type content can add");
                continue;
            }
            Component* comp = info->addTo(*e.go);
            if (!comp) continue;
            Note(comp);
            std::string id;
            // Registered now so that Resolve finds the component when the queued fields are read.
            if (ReadId(c, cp, id)) AddId(id, comp, cp + "/id");
            if (auto en = c.find("enabled"); en != c.end()) {
                if (!en->is_boolean())
                    Error(cp + "/enabled", std::string("expected true or false, found ") + KindName(*en));
                else if (!en->get<bool>())
                    m_disabled.push_back(comp);
            }
            if (auto f = c.find("fields"); f != c.end()) m_fields.push_back({comp, &*f, cp + "/fields"});
        }
    }

    // The visitor is constructed before the type check because it is the one that reports a value
    // that is not an object. pointer is the prefix for the positions in its messages.
    void ReadFields(Object* target, const Json& fields, const std::string& pointer) {
        JsonReadVisitor v(fields, m_context, pointer);
        if (!fields.is_object()) return;  // reported by the visitor
        if (auto* c = dynamic_cast<Component*>(target)) c->Reflect(v);
        v.Finish();
    }

    // Handles just the object's own "transform"; component fields were queued by Components and
    // are read in the next stage.
    void Fields(Entry& e) {
        if (auto t = e.json->find("transform"); t != e.json->end())
            ReadFields(e.go->GetTransform(), *t, e.pointer + "/transform");
    }

    // Applies changes to the copy of a nested template. They run after Create, so a "name" given
    // here wins over the entry's own; layer, tag and active flag of the entry are set in a later
    // stage and win over an override of the instance root.
    void Overrides(Entry& e) {
        auto it = e.json->find("overrides");
        if (it == e.json->end()) return;
        std::string at = e.pointer + "/overrides";
        if (!e.isInstance) {
            Error(at, "overrides apply to nested templates (\"template\")");
            return;
        }
        if (!it->is_array()) {
            Error(at, std::string("expected an array of overrides, found ") + KindName(*it));
            return;
        }
        for (size_t k = 0; k < it->size(); ++k) {
            const Json& o = (*it)[k];
            std::string op = at + "/" + std::to_string(k);
            if (!o.is_object()) {
                Error(op, std::string("expected an object, found ") + KindName(o));
                continue;
            }
            // Without a "target" the override applies to the root of the instance.
            Object* target = e.go;
            if (auto t = o.find("target"); t != o.end()) {
                std::string tid;
                if (!IdText(*t, tid)) {
                    Error(op + "/target", std::string("expected an id in the template, found ") + KindName(*t));
                    continue;
                }
                // Targets are looked up among this instance's own ids, without the prefix: "7"
                // here, where a reference elsewhere in the document writes "door/7".
                auto found = e.inner.find(tid);
                if (found == e.inner.end()) {
                    Error(op + "/target", "the template has no object or component with id " + tid);
                    continue;
                }
                target = found->second;
            }
            // The type of the target decides which keys are allowed. A component takes "fields"
            // and "enabled", the latter applied at once and not collected in m_disabled.
            if (auto* comp = dynamic_cast<Component*>(target)) {
                for (auto m = o.begin(); m != o.end(); ++m)
                    if (!IsOneOf(m.key(), {"target", "fields", "enabled"}))
                        Error(JsonPointerAppend(op, m.key()), "unknown field for a component override");
                if (auto f = o.find("fields"); f != o.end()) ReadFields(comp, *f, op + "/fields");
                if (auto en = o.find("enabled"); en != o.end()) {
                    if (en->is_boolean())
                        comp->SetEnabled(en->get<bool>());
                    else
                        Error(op + "/enabled", std::string("expected true or false, found ") + KindName(*en));
                }
                continue;
            }
            auto* go = dynamic_cast<GameObject*>(target);
            if (!go) continue;
            for (auto m = o.begin(); m != o.end(); ++m)
                if (!IsOneOf(m.key(), {"target", "name", "active", "layer", "tag", "transform"}))
                    Error(JsonPointerAppend(op, m.key()),
                          m.key() == "fields" ? "fields need a component as the target" : "unknown field for an object override");
            if (auto n = o.find("name"); n != o.end()) {
                if (n->is_string())
                    go->SetName(n->get<std::string>());
                else
                    Error(op + "/name", std::string("expected a string, found ") + KindName(*n));
            }
            if (auto t = o.find("transform"); t != o.end()) ReadFields(go->GetTransform(), *t, op + "/transform");
            // The last argument is true just for the root of the instance, the one object of the
            // copy that can also be a root of the build.
            Properties(o, op, go, go == e.go);
        }
    }

    // Layer, tag and the active flag, last: deactivating earlier would not change the outcome but
    // reads better in this order.
    void Properties(const Json& j, const std::string& pointer, GameObject* go, bool mayBeRoot) {
        // Serves both entries and object overrides. A missing key leaves the current value alone,
        // and so does a bad one after it has been reported. A layer may be given by name or as an
        // integer below LAYER_COUNT.
        if (auto l = j.find("layer"); l != j.end()) {
            if (l->is_string()) {
                int layer = LayerTagTable::NameToLayer(l->get_ref<const std::string&>());
                if (layer < 0)
                    Error(pointer + "/layer", "unknown layer '" + l->get<std::string>() + "'");
                else
                    go->SetLayer(layer);
            } else if (l->is_number_integer() && l->get<int64_t>() >= 0 && l->get<int64_t>() < LayerTagTable::LAYER_COUNT) {
                go->SetLayer(static_cast<int>(l->get<int64_t>()));
            } else {
                Error(pointer + "/layer", "expected a layer name or a number from 0 to 31, found " + l->dump());
            }
        }
        if (auto t = j.find("tag"); t != j.end()) {
            if (!t->is_string())
                Error(pointer + "/tag", std::string("expected a tag name, found ") + KindName(*t));
            else if (!LayerTagTable::HasTag(t->get_ref<const std::string&>()))
                Error(pointer + "/tag", "unknown tag '" + t->get<std::string>() + "'");
            else
                go->SetTag(t->get<std::string>());
        }
        if (auto a = j.find("active"); a != j.end()) {
            if (!a->is_boolean()) {
                Error(pointer + "/active", std::string("expected true or false, found ") + KindName(*a));
            } else {
                bool active = a->get<bool>();
                // A root that is held inactive is not switched on here; the wanted flag is stored
                // for later. For roots A, B and C with "active": false on B, k is 1 and the second
                // flag becomes false. The first root also sets rootActive, which mirrors its flag.
                // Other objects get their flag directly.
                auto root = std::find(m_r.roots.begin(), m_r.roots.end(), go);
                if ((m_o.dormant || m_o.holdRoots) && mayBeRoot && root != m_r.roots.end()) {
                    if (go == m_r.roots.front()) m_r.rootActive = active;
                    const size_t k = static_cast<size_t>(root - m_r.roots.begin());
                    if (k < m_r.rootActiveFlags.size()) m_r.rootActiveFlags[k] = active;
                } else {
                    go->SetActive(active);
                }
            }
        }
    }

    const BuildOptions& m_o;
    BuildResult& m_r;
    ReadContext m_context;
    std::vector<Entry> m_entries;
    // Ids of the entries themselves, complete after Index and usable before the object exists.
    // m_ids below maps to objects already made, including components and the contents of nested
    // templates.
    std::unordered_map<std::string, size_t> m_entryById;
    int m_parentDepth = 0;  ///< parents being created above the current Create
    std::unordered_map<std::string, Object*> m_ids;
    std::vector<PendingFields> m_fields;
    std::vector<Component*> m_disabled;
    const Json* m_objects = nullptr;
    Stage m_stage = Stage::Start;
    // Position within the current stage: an index into m_fields during ReadFields, into m_entries
    // in the others.
    size_t m_cursor = 0;
    unsigned m_units = 0;
    bool m_ok = false;
    // An object the build made, with its handle. The handle tells whether it is still alive; the
    // pointer is then used to find it in the build's lists.
    struct Noted {
        const Object* obj;
        uint32_t slot, generation;
    };
    std::vector<Noted> m_noted;
    uint64_t m_seenDestroys = 0;
};

}  // namespace

// Tells whether a path names an asset that fits a field of the given type, and fills why if not.
// The field's type picks the rule: objects and components need a template file, text assets one of
// their own extensions, configuration assets a JSON file of a fitting type, and the rest is left
// to Resources.
bool AssetPathExists(const std::string& path, const std::type_info& type, std::string& why) {
    if (!IsResourcePath(path, why)) return false;
    const std::type_index wanted(type);
    const TypeInfo* info = TypeRegistry::Find(wanted);
    if (wanted == std::type_index(typeid(GameObject)) || (info && info->kind == TypeKind::Component)) {
        if (!Resources::FindFile(path, {".json"}).empty()) return true;
        why = "no template at '" + path + "'";
        return false;
    }
    if (wanted == std::type_index(typeid(TextAsset))) {
        if (!Resources::FindFile(path, TextAsset::Extensions()).empty()) return true;
        why = "no text asset at '" + path + "'";
        return false;
    }
    if (info && info->kind == TypeKind::Asset) {
        std::string file = Resources::FindFile(path, {".json"});
        if (file.empty()) {
            why = "no configuration asset at '" + path + "'";
            return false;
        }
        // The file's type must be the field's type or derive from it.
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // Parsing without exceptions: broken JSON yields a value that is not an object, so actual
        // stays null and the path is accepted below.
        Json doc = Json::parse(ss.str(), nullptr, false);
        const TypeInfo* actual = nullptr;
        if (doc.is_object())
            if (auto t = doc.find("type"); t != doc.end() && t->is_string()) actual = TypeRegistry::Find(t->get<std::string>());
        if (!actual || actual->kind != TypeKind::Asset || !actual->create) return true;  // reported with that file
        // An instance is made just to ask isInstance, which also accepts derived types, and is
        // freed on return.
        std::unique_ptr<Object> probe = actual->create();
        if (info->isInstance(probe.get())) return true;
        why = "'" + path + "' is a " + actual->name + ", not a " + info->name;
        return false;
    }
    if (Resources::Exists(path)) return true;
    why = "no asset at '" + path + "'";
    return false;
}

// Returns null when the document is no object or its type is missing, unknown or not a creatable
// asset. Errors inside "fields" are reported but still give an asset, with its defaults where
// nothing was read.
std::unique_ptr<Object> ReadConfigAsset(const Json& doc, const std::string& file, const std::string& name,
                                        ContentReport& report, bool checkAssets) {
    if (!doc.is_object()) {
        report.Add(file, "", std::string("expected an object with \"type\" and \"fields\", found ") + KindName(doc));
        return nullptr;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "type" && it.key() != "fields") report.Add(file, JsonPointerAppend("", it.key()), "unknown field");
    auto type = doc.find("type");
    const TypeInfo* info = nullptr;
    if (type == doc.end() || !type->is_string()) {
        report.Add(file, "/type", "expected the name of a configuration asset type");
        return nullptr;
    }
    if (!(info = TypeRegistry::Find(type->get_ref<const std::string&>()))) {
        report.Add(file, "/type", "unknown type '" + type->get<std::string>() + "'");
        return nullptr;
    }
    if (info->kind != TypeKind::Asset || !info->create) {
        report.Add(file, "/type", "'" + info->name + "' is not a configuration asset type");
        return nullptr;
    }
    std::unique_ptr<Object> asset = info->create();
    asset->SetName(name);
    if (auto f = doc.find("fields"); f != doc.end() && info->reflect) {
        ReadContext context;
        context.report = &report;
        context.file = file;
        if (checkAssets) context.assetExists = &AssetPathExists;
        JsonReadVisitor v(*f, context, "/fields");
        if (f->is_object()) {
            // An exception from reflect becomes a report entry, and the asset is returned with the
            // fields read up to then.
            try {
                info->reflect(asset.get(), v);
            } catch (const std::exception& e) {
                report.Add(file, "/fields", std::string("cannot read: ") + e.what());
            }
            v.Finish();
        }
    }
    return asset;
}

// Builds everything in one call: a negative budget means no deadline, so a single Step runs to the
// end.
bool BuildHierarchy(const Json& doc, const BuildOptions& options, BuildResult& result) {
    HierarchyBuild build(doc, options, result);
    build.Step(-1.0);
    return build.Succeeded();
}

struct HierarchyBuild::Impl {
    Impl(const BuildOptions& o, BuildResult& r) : builder(o, r) {}
    Builder builder;
};

// Without an engine the build is finished before it starts: m_impl stays null, Step returns true
// and Succeeded false. The result is kept by reference and has to outlive this object.
HierarchyBuild::HierarchyBuild(const Json& doc, const BuildOptions& options, BuildResult& result)
    : m_doc(doc), m_options(options) {
    if (!Engine::Current()) {
        options.report->Add(options.file, "", "content objects need a running engine");
        m_done = true;
        return;
    }
    m_impl = std::make_unique<Impl>(m_options, result);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
HierarchyBuild::~HierarchyBuild() = default;

// Returns true once the build is over, well or badly, and keeps doing so if called again. The
// budget is a target, not a hard limit: the clock is read between units and a unit is never cut
// short.
bool HierarchyBuild::Step(double budgetSeconds) {
    if (m_done) return true;
    const auto deadline = budgetSeconds < 0.0
                              ? Clock::time_point::max()
                              : Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budgetSeconds));
    // Lives until the function returns, so it covers all the work of the step, also when an
    // exception is caught below.
    ActivationHold hold;
    try {
        m_done = m_impl->builder.Step(m_doc, deadline);
    } catch (const std::exception& e) {
        // An exception ends the build for good. Objects made before it are not destroyed here and
        // stay listed in the result.
        m_options.report->Add(m_options.file, "", std::string("cannot build: ") + e.what());
        m_done = true;
        m_failed = true;
    }
    return m_done;
}

bool HierarchyBuild::Succeeded() const { return m_done && !m_failed && m_impl && m_impl->builder.Succeeded(); }

// m_done is tested first because m_impl is null when there was no engine.
float HierarchyBuild::Progress() const { return m_done ? 1.0f : m_impl->builder.Progress(); }

}  // namespace eng::content
