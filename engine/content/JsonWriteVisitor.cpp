/*
 * Builds a JSON tree while a record's Reflect runs: a visited field is converted and handed to
 * Put, which stores it in the container on top of a stack. BeginRecord and BeginList put an empty
 * container in place and push a pointer to it, and the matching End call pops it, so calls must
 * nest. The output document must outlive the visitor, which holds pointers into it.
 */
#include "engine/content/JsonWriteVisitor.h"

#include "engine/content/LayerTagTable.h"

namespace eng::content {

JsonWriteVisitor::JsonWriteVisitor(Json& out, const WriteContext& context) : m_context(context) {
    if (!out.is_object()) out = Json::object();
    m_stack.push_back(&out);
}

// Arrays append and ignore the name; objects assign by key, so a repeated name overwrites the
// earlier value.
void JsonWriteVisitor::Put(const char* name, Json value) {
    Json& top = *m_stack.back();
    if (top.is_array())
        top.push_back(std::move(value));
    else
        top[name ? name : ""] = std::move(value);
}

Json JsonWriteVisitor::Floats(const float* f, size_t n) {
    Json a = Json::array();
    for (size_t i = 0; i < n; ++i) a.push_back(FloatJson(f[i]));
    return a;
}

// Reads the components through a pointer to the first, so they must be adjacent floats in the
// order they are written.
void JsonWriteVisitor::Value(const char* name, Vector2& v) { Put(name, Floats(&v.x, 2)); }
void JsonWriteVisitor::Value(const char* name, Vector3& v) { Put(name, Floats(&v.x, 3)); }
void JsonWriteVisitor::Value(const char* name, Vector4& v) { Put(name, Floats(&v.x, 4)); }
void JsonWriteVisitor::Value(const char* name, Quaternion& v) { Put(name, Floats(&v.x, 4)); }
void JsonWriteVisitor::Value(const char* name, Color& v) { Put(name, Floats(&v.r, 4)); }

void JsonWriteVisitor::Value(const char* name, Rect& v) {
    float r[4] = {v.x, v.y, v.width, v.height};
    Put(name, Floats(r, 4));
}

void JsonWriteVisitor::Value(const char* name, Bounds& v) {
    Vector3 size = v.Size();
    Json b = Json::object();
    b["center"] = Floats(&v.center.x, 3);
    b["size"] = Floats(&size.x, 3);
    Put(name, std::move(b));
}

void JsonWriteVisitor::Enum(const char* name, int64_t& v, const EnumInfo& info) {
    if (const char* member = info.NameOf(v))
        Put(name, member);
    else
        Put(name, v);
}

void JsonWriteVisitor::ObjectRef(const char* name, const ObjectRefAccess& ref) {
    const Object* target = ref.get(ref.ref);
    std::string id;
    // Null stands for three cases: no target, no idOf function, or an object that idOf declines.
    if (target && m_context.idOf && m_context.idOf(target, id))
        Put(name, IdJson(id));
    else
        Put(name, nullptr);
}

bool JsonWriteVisitor::BeginRecord(const char* name) {
    Put(name, Json::object());
    Json& top = *m_stack.back();
    // The pointer stays valid because the parent gets no new members until this child is popped;
    // growing an array could move its elements.
    m_stack.push_back(top.is_array() ? &top.back() : &top[name ? name : ""]);
    return true;
}

void JsonWriteVisitor::EndRecord() {
    if (m_stack.size() > 1) m_stack.pop_back();
}

size_t JsonWriteVisitor::BeginList(const char* name, size_t currentSize) {
    Put(name, Json::array());
    Json& top = *m_stack.back();
    m_stack.push_back(top.is_array() ? &top.back() : &top[name ? name : ""]);
    return currentSize;
}

void JsonWriteVisitor::EndList() {
    if (m_stack.size() > 1) m_stack.pop_back();
}

void JsonWriteVisitor::AssetPath(const char* name, std::string& path, const std::type_info&) {
    if (path.empty())
        Put(name, nullptr);
    else
        Put(name, path);
}

// Bits are visited from low to high. With the built-in table, mask 3 gives ["Default", "UI"], mask
// 0 gives an empty array, and mask 5 gives the number 5 because layer 2 has no name.
void JsonWriteVisitor::Mask(const char* name, uint32_t& mask) {
    Json names = Json::array();
    for (int i = 0; i < LayerTagTable::LAYER_COUNT; ++i) {
        if (!(mask & (1u << i))) continue;
        const std::string& n = LayerTagTable::LayerToName(i);
        if (n.empty()) {
            // A bit without a name cannot be written by name: keep the number.
            Put(name, mask);
            return;
        }
        names.push_back(n);
    }
    Put(name, std::move(names));
}

void JsonWriteVisitor::Variant(const char* name, ContentValue& v) {
    std::visit(
        [&](auto& x) {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::monostate>)
                Put(name, nullptr);
            else if constexpr (std::is_same_v<X, double>)
                Put(name, NumberJson(x));
            else
                Put(name, x);
        },
        v);
}

}  // namespace eng::content
