#pragma once
// Writes fields as a JSON record, in the order Reflect lists them. Include from .cpp files only.
#include <functional>
#include <string>
#include <vector>

#include "engine/content/ContentJson.h"
#include "engine/object/Reflect.h"

namespace eng::content {

struct WriteContext {
    /// The content id of an object being written; false for objects outside the written set,
    /// whose references are written as null. Null: every reference is written as null.
    std::function<bool(const Object* target, std::string& id)> idOf;
};

class JsonWriteVisitor final : public FieldVisitor {
public:
    JsonWriteVisitor(Json& out, const WriteContext& context);

    bool AssignsFields() const override { return false; }
    void Value(const char* name, bool& v) override { Put(name, v); }
    void Value(const char* name, int32_t& v) override { Put(name, v); }
    void Value(const char* name, uint32_t& v) override { Put(name, v); }
    void Value(const char* name, int64_t& v) override { Put(name, v); }
    void Value(const char* name, float& v) override { Put(name, FloatJson(v)); }
    void Value(const char* name, double& v) override { Put(name, NumberJson(v)); }
    void Value(const char* name, std::string& v) override { Put(name, v); }
    void Value(const char* name, Vector2& v) override;
    void Value(const char* name, Vector3& v) override;
    void Value(const char* name, Vector4& v) override;
    void Value(const char* name, Quaternion& v) override;
    void Value(const char* name, Color& v) override;
    void Value(const char* name, Rect& v) override;
    void Value(const char* name, Bounds& v) override;
    void Enum(const char* name, int64_t& v, const EnumInfo& info) override;
    void ObjectRef(const char* name, const ObjectRefAccess& ref) override;
    bool BeginRecord(const char* name) override;
    void EndRecord() override;
    size_t BeginList(const char* name, size_t currentSize) override;
    void EndList() override;
    void Integer(const char* name, int64_t& v, int64_t, int64_t) override { Put(name, v); }
    void AssetPath(const char* name, std::string& path, const std::type_info&) override;
    void Mask(const char* name, uint32_t& mask) override;
    void Variant(const char* name, ContentValue& v) override;

private:
    void Put(const char* name, Json value);
    Json Floats(const float* f, size_t n);

    const WriteContext& m_context;
    std::vector<Json*> m_stack;
};

}  // namespace eng::content
