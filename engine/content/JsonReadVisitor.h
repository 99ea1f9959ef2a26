#pragma once
// Fills fields from a JSON record. Include from .cpp files only (brings in nlohmann/json).
//
// A field absent from the record keeps its value; a value of the wrong kind is reported and the
// field keeps its value; members that no field takes are reported as unknown.
#include <functional>
#include <string>
#include <vector>

#include "engine/content/ContentJson.h"
#include "engine/object/Reflect.h"

namespace eng::content {

/// Turns content ids into objects while a file loads.
class RefResolver {
public:
    enum class Result { Ok, NotFound, WrongType };
    virtual ~RefResolver() = default;
    /// Finds the object with this id and stores it through `ref` when it fits.
    virtual Result Resolve(const std::string& id, const ObjectRefAccess& ref) = 0;
};

struct ReadContext {
    ContentReport* report = nullptr;  ///< required
    std::string file;
    RefResolver* refs = nullptr;  ///< null: the file has no objects to refer to
    /// Optional: false when no asset of that type exists at the path (content checks).
    std::function<bool(const std::string& path, const std::type_info& type, std::string& why)> assetExists;
};

class JsonReadVisitor final : public FieldVisitor {
public:
    /// `record` must outlive the visitor; `pointer` is where it sits in its file.
    JsonReadVisitor(const Json& record, const ReadContext& context, std::string pointer);

    /// Reports the members of the top record that no field took; call after Reflect.
    void Finish();

    bool AssignsFields() const override { return true; }
    void Value(const char* name, bool& v) override;
    void Value(const char* name, int32_t& v) override;
    void Value(const char* name, uint32_t& v) override;
    void Value(const char* name, int64_t& v) override;
    void Value(const char* name, float& v) override;
    void Value(const char* name, double& v) override;
    void Value(const char* name, std::string& v) override;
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
    void Integer(const char* name, int64_t& v, int64_t min, int64_t max) override;
    void AssetPath(const char* name, std::string& path, const std::type_info& type) override;
    bool Validates() const override { return true; }
    void Problem(const std::string& message) override { Error(message); }
    void Mask(const char* name, uint32_t& mask) override;
    void Variant(const char* name, ContentValue& v) override;

private:
    struct Frame {
        const Json* node = nullptr;  ///< null: absent in content, every visit is a no-op
        std::string pointer;
        bool list = false;
        size_t next = 0;                      ///< next element of a list
        std::vector<std::string_view> taken;  ///< members of a record that fields took
    };
    /// The value for the next field, or null when content does not give it; sets m_at.
    const Json* Take(const char* name);
    void Error(const std::string& message);
    void Unknown(const Frame& f);
    bool ReadInt(const Json& j, int64_t& out, int64_t min, int64_t max);
    bool ReadFloats(const Json& j, float* out, size_t n);

    /// The pointer of the value being read, built only for messages.
    std::string At() const;
    void SetAt(std::string pointer);
    void KeepAtOfPoppedFrame();

    const ReadContext& m_context;
    std::vector<Frame> m_frames;
    size_t m_atFrame = 0;
    const char* m_atName = nullptr;
    size_t m_atIndex = 0;
    bool m_atList = false;
    bool m_useOverride = true;
    bool m_atPopped = false;
    std::string m_atOverride;
    std::string m_poppedBase;
};

}  // namespace eng::content
