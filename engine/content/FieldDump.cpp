/*
 * Writes the reflected fields of an object as indented text. DumpFields hands a Dumper to the
 * type's reflect function, which calls back one visitor method per field; those turn the value
 * into text and pass it to Line, which appends to the output string. Records and lists print a
 * header line first and raise the shared depth until their End call, so Begin and End calls have
 * to pair up. The visitor takes fields by non-const reference but changes none of them.
 */
#include "engine/content/FieldDump.h"

#include "engine/content/ContentJson.h"
#include "engine/content/LayerTagTable.h"
#include "engine/object/Object.h"

namespace eng {

namespace {

std::string Num(double v) { return content::NumberJson(v).dump(); }
// Without this overload a float would widen to double and take the other conversion.
std::string Num(float v) { return content::FloatJson(v).dump(); }

// Reads n floats in a row from f, so callers passing the address of a first member rely on the
// others following it in memory. Three values give "(a, b, c)"; n of 0 gives "()".
std::string Floats(const float* f, size_t n) {
    std::string s = "(";
    for (size_t i = 0; i < n; ++i) s += (i ? ", " : "") + Num(f[i]);
    return s + ")";
}

class Dumper final : public FieldVisitor {
public:
    explicit Dumper(std::string& out) : m_out(out) {}
    bool AssignsFields() const override { return false; }
    void Value(const char* n, bool& v) override { Line(n, v ? "true" : "false"); }
    void Value(const char* n, int32_t& v) override { Line(n, std::to_string(v)); }
    void Value(const char* n, uint32_t& v) override { Line(n, std::to_string(v)); }
    void Value(const char* n, int64_t& v) override { Line(n, std::to_string(v)); }
    void Value(const char* n, float& v) override { Line(n, Num(v)); }
    void Value(const char* n, double& v) override { Line(n, Num(v)); }
    void Value(const char* n, std::string& v) override { Line(n, content::Json(v).dump()); }
    void Value(const char* n, Vector2& v) override { Line(n, Floats(&v.x, 2)); }
    void Value(const char* n, Vector3& v) override { Line(n, Floats(&v.x, 3)); }
    void Value(const char* n, Vector4& v) override { Line(n, Floats(&v.x, 4)); }
    void Value(const char* n, Quaternion& v) override { Line(n, Floats(&v.x, 4)); }
    void Value(const char* n, Color& v) override { Line(n, "RGBA" + Floats(&v.r, 4)); }
    void Value(const char* n, Rect& v) override {
        // Gathered by name, so the printed order is x, y, width, height whatever the layout of
        // Rect.
        float r[4] = {v.x, v.y, v.width, v.height};
        Line(n, "Rect" + Floats(r, 4));
    }
    void Value(const char* n, Bounds& v) override {
        Vector3 s = v.Size();
        Line(n, "Center: " + Floats(&v.center.x, 3) + ", Size: " + Floats(&s.x, 3));
    }
    void Enum(const char* n, int64_t& v, const EnumInfo& info) override {
        // A value that has no name in the enum is still shown, as its number.
        const char* m = info.NameOf(v);
        Line(n, m ? m : std::to_string(v));
    }
    void ObjectRef(const char* n, const ObjectRefAccess& r) override {
        const Object* o = r.get(r.ref);
        Line(n, o ? "\"" + o->Name() + "\" (#" + std::to_string(o->GetInstanceID()) + ")" : "none");
    }
    bool BeginRecord(const char* n) override {
        Line(n, "");
        ++m_depth;
        return true;
    }
    void EndRecord() override { --m_depth; }
    // The header shows the length, then a fresh counter starts for the elements. Counters are
    // stacked, so a list inside a list does not disturb the numbering of the outer one.
    size_t BeginList(const char* n, size_t size) override {
        Line(n, "[" + std::to_string(size) + "]");
        m_index.push_back(0);
        ++m_depth;
        return size;
    }
    void EndList() override {
        --m_depth;
        m_index.pop_back();
    }
    void Integer(const char* n, int64_t& v, int64_t, int64_t) override { Line(n, std::to_string(v)); }
    void AssetPath(const char* n, std::string& p, const std::type_info&) override {
        Line(n, p.empty() ? "none" : content::Json(p).dump());
    }
    void Mask(const char* n, uint32_t& m) override {
        // Lists the set bits from low to high, an unnamed layer by its number. With m = 5, layer 0
        // named "A" and layer 2 unnamed, the result is "Layers(A, 2)"; a mask of 0 gives
        // "Layers()".
        std::string s;
        for (int i = 0; i < LayerTagTable::LAYER_COUNT; ++i) {
            if (!(m & (1u << i))) continue;
            const std::string& name = LayerTagTable::LayerToName(i);
            s += (s.empty() ? "" : ", ") + (name.empty() ? std::to_string(i) : name);
        }
        Line(n, "Layers(" + s + ")");
    }
    void Variant(const char* n, ContentValue& v) override {
        std::visit(
            [&](auto& x) {
                using X = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<X, std::monostate>)
                    Line(n, "none");
                else if constexpr (std::is_same_v<X, double>)
                    Line(n, Num(x));
                else
                    Line(n, content::Json(x).dump());
            },
            v);
    }

private:
    // Writes one line at the current depth. A list "items" holding 5 and 7 prints "items: [2]",
    // then "[0]: 5" and "[1]: 7" indented by two spaces. An empty value leaves a bare colon, which
    // is how BeginRecord makes its header.
    void Line(const char* name, const std::string& value) {
        m_out.append(static_cast<size_t>(m_depth) * 2, ' ');
        if (name) {
            m_out += name;
        } else if (!m_index.empty()) {
            // List elements come without a name; the innermost counter labels them and moves on.
            m_out += "[" + std::to_string(m_index.back()++) + "]";
        }
        m_out += value.empty() ? ":" : ": " + value;
        m_out += '\n';
    }
    std::string& m_out;
    int m_depth = 0;
    std::vector<size_t> m_index;
};

}  // namespace

std::string DumpFields(ReflectFn reflect, void* instance) {
    std::string out;
    Dumper d(out);
    reflect(instance, d);
    return out;
}

}  // namespace eng
