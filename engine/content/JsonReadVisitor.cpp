/*
 * Fills a reflected object from one JSON record, with a stack of frames that follows the nested
 * records and lists being read. Each read asks Take for its node in the top frame, checks the
 * node's kind and range, and then stores the value; an absent field keeps what the object already
 * had. Take also notes where the node sits, so Error can build the JSON pointer only when there is
 * something to report. Begin and End calls must balance, and Finish comes last to report the root
 * record's unread keys.
 */
#include "engine/content/JsonReadVisitor.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/content/LayerTagTable.h"

namespace eng::content {

namespace {

// Returns -1 for anything that is not a hex digit, which ParseHexColor tests before combining two
// digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA".
bool ParseHexColor(const std::string& s, Color& out) {
    if (s.empty() || s[0] != '#') return false;
    std::string h = s.substr(1);
    // Short forms double each digit, so "#F80" becomes "FF8800" and reads as 1, 0.533, 0.
    if (h.size() == 3 || h.size() == 4) {
        std::string wide;
        for (char c : h) wide += std::string(2, c);
        h = wide;
    }
    if (h.size() != 6 && h.size() != 8) return false;
    // Alpha starts at 1 and stays so when only six digits are given. The result is written after
    // all digits have passed, so a bad string leaves the colour as it was.
    float ch[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < h.size() / 2; ++i) {
        int a = HexDigit(h[2 * i]), b = HexDigit(h[2 * i + 1]);
        if (a < 0 || b < 0) return false;
        ch[i] = static_cast<float>(a * 16 + b) / 255.0f;
    }
    out = Color(ch[0], ch[1], ch[2], ch[3]);
    return true;
}

}  // namespace

// A record that is not an object still gets a frame, but one without a node: every later read then
// finds nothing and leaves its field alone, after this single report.
JsonReadVisitor::JsonReadVisitor(const Json& record, const ReadContext& context, std::string pointer)
    : m_context(context) {
    Frame top;
    top.pointer = std::move(pointer);
    if (record.is_object()) {
        top.node = &record;
    } else {
        // No frame exists yet, so At() could not look one up; the override supplies the pointer
        // directly.
        SetAt(top.pointer);
        Error(std::string("expected an object, found ") + KindName(record));
    }
    m_frames.push_back(std::move(top));
}

// Puts the pointer together from the parts Take noted: an explicit override first, else the base
// of a live or popped frame plus a list index or field name. With base "/fields" and index 2 this
// gives "/fields/2".
std::string JsonReadVisitor::At() const {
    if (m_useOverride) return m_atOverride;
    const std::string& base = m_atPopped ? m_poppedBase : m_frames[m_atFrame].pointer;
    if (m_atList) return base + "/" + std::to_string(m_atIndex);
    return m_atName ? JsonPointerAppend(base, m_atName) : base;
}

// The override holds until the next successful Take, so a caller that changes it in a loop has to
// save At() beforehand.
void JsonReadVisitor::SetAt(std::string pointer) {
    m_atOverride = std::move(pointer);
    m_useOverride = true;
}

void JsonReadVisitor::Error(const std::string& message) {
    m_context.report->Add(m_context.file, At(), message);
}

// Returns the node for the next read, or null when there is none; null is no error, it means "keep
// the current value". The noted position moves only on success, so it describes the last node
// found.
const Json* JsonReadVisitor::Take(const char* name) {
    Frame& f = m_frames.back();
    if (!f.node) return nullptr;
    if (f.list) {
        // The counter moves even past the end. In a list names are ignored and elements are handed
        // out in order.
        size_t i = f.next++;
        if (i >= f.node->size()) return nullptr;
        m_useOverride = false;
        m_atPopped = false;
        m_atFrame = m_frames.size() - 1;
        m_atList = true;
        m_atIndex = i;
        return &(*f.node)[i];
    }
    if (!name) return nullptr;
    auto it = f.node->find(name);
    if (it == f.node->end()) return nullptr;
    // Keys recorded here are what Unknown later treats as read, even if the value then turns out
    // to have the wrong kind. A bad value is thus reported once, not again as an unknown field.
    f.taken.push_back(it.key());
    m_useOverride = false;
    m_atPopped = false;
    m_atFrame = m_frames.size() - 1;
    m_atList = false;
    // Only the pointer is kept, to avoid building a string per field, so the name must stay valid
    // until the next successful Take.
    m_atName = name;
    return &it.value();
}

// Reports the keys of a record that no read asked for, which catches misspelt field names. Lists
// are skipped, since EndList checks them by count.
void JsonReadVisitor::Unknown(const Frame& f) {
    if (!f.node || f.list) return;
    // Each recorded key exists in the node, so with every name read once equal counts mean nothing
    // is left over and the nested search can be skipped.
    if (f.taken.size() == f.node->size()) return;
    for (auto it = f.node->begin(); it != f.node->end(); ++it) {
        bool taken = false;
        for (auto t : f.taken)
            if (t == it.key()) {
                taken = true;
                break;
            }
        if (!taken) m_context.report->Add(m_context.file, JsonPointerAppend(f.pointer, it.key()), "unknown field");
    }
}

// Checks the root frame, which EndRecord and EndList refuse to pop. Call it after all fields have
// been read, or those still to come are reported as unknown.
void JsonReadVisitor::Finish() {
    if (!m_frames.empty()) Unknown(m_frames.front());
}

// Accepts whole numbers in any JSON number form and writes `out` only on success.
bool JsonReadVisitor::ReadInt(const Json& j, int64_t& out, int64_t min, int64_t max) {
    auto range = [&] {
        Error("expected an integer from " + std::to_string(min) + " to " + std::to_string(max) + ", found " +
              j.dump());
        return false;
    };
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        // The first test keeps the cast to int64_t from wrapping a huge value into a negative one.
        // The lower bound needs no test here because the callers pass a `min` of zero or less.
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) || static_cast<int64_t>(u) > max)
            return range();
        out = static_cast<int64_t>(u);
        return true;
    }
    if (j.is_number_integer()) {
        int64_t v = j.get<int64_t>();
        if (v < min || v > max) return range();
        out = v;
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // 3.0 passes as 3, while 3.5 is refused. NaN is unequal to itself, so it is refused here
        // too; an infinity gets through and fails the range test.
        if (std::floor(d) != d) {
            Error("expected an integer, found " + j.dump());
            return false;
        }
        if (!(d >= static_cast<double>(min) && d <= static_cast<double>(max))) return range();
        out = static_cast<int64_t>(d);
        return true;
    }
    Error(std::string("expected an integer, found ") + KindName(j));
    return false;
}

// Reads exactly n numbers, n being at most 4, the size of the buffer. Callers pass the address of
// a vector's first member, so this relies on its members lying next to each other in the order of
// the array.
bool JsonReadVisitor::ReadFloats(const Json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) {
        Error("expected an array of " + std::to_string(n) + " numbers, found " +
              (j.is_array() ? std::to_string(j.size()) + " elements" : std::string(KindName(j))));
        return false;
    }
    float tmp[4];
    for (size_t i = 0; i < n; ++i) {
        double d = 0;
        if (!ReadNumber(j[i], d)) {
            // Narrows the position to the element at fault, for example "/m_localPosition/1". It
            // also works on top of an override, as when Bounds reads its centre.
            SetAt(At() + "/" + std::to_string(i));
            Error(std::string("expected a number, found ") + KindName(j[i]));
            return false;
        }
        tmp[i] = static_cast<float>(d);
    }
    // Copied only after every element has passed, so a bad third number cannot leave a
    // half-changed vector.
    for (size_t i = 0; i < n; ++i) out[i] = tmp[i];
    return true;
}

void JsonReadVisitor::Value(const char* name, bool& v) {
    const Json* j = Take(name);
    if (!j) return;
    if (j->is_boolean())
        v = j->get<bool>();
    else
        Error(std::string("expected true or false, found ") + KindName(*j));
}

void JsonReadVisitor::Value(const char* name, int32_t& v) {
    // Starts from the current value, so an absent or refused field writes the same number back.
    // The cast below loses nothing, because Integer stores only values within the given limits.
    int64_t x = v;
    Integer(name, x, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    v = static_cast<int32_t>(x);
}

void JsonReadVisitor::Value(const char* name, uint32_t& v) {
    // Every uint32_t fits in int64_t, so the full unsigned range goes through the signed path:
    // 4294967295 is accepted, 4294967296 and -1 are refused.
    int64_t x = v;
    Integer(name, x, 0, std::numeric_limits<uint32_t>::max());
    v = static_cast<uint32_t>(x);
}

void JsonReadVisitor::Value(const char* name, int64_t& v) {
    Integer(name, v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

void JsonReadVisitor::Integer(const char* name, int64_t& v, int64_t min, int64_t max) {
    const Json* j = Take(name);
    if (!j) return;
    int64_t x = 0;
    if (ReadInt(*j, x, min, max)) v = x;
}

void JsonReadVisitor::Value(const char* name, float& v) {
    const Json* j = Take(name);
    if (!j) return;
    double d = 0;
    if (!ReadNumber(*j, d)) {
        Error(std::string("expected a number, found ") + KindName(*j));
        return;
    }
    // Stops finite values such as 1e39 that a float cannot hold. Non-finite values are let through
    // to the cast, which preserves them.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
        Error("number out of range for a float: " + j->dump());
        return;
    }
    v = static_cast<float>(d);
}

void JsonReadVisitor::Value(const char* name, double& v) {
    const Json* j = Take(name);
    if (!j) return;
    double d = 0;
    if (ReadNumber(*j, d))
        v = d;
    else
        Error(std::string("expected a number, found ") + KindName(*j));
}

void JsonReadVisitor::Value(const char* name, std::string& v) {
    const Json* j = Take(name);
    if (!j) return;
    if (j->is_string())
        v = j->get_ref<const std::string&>();
    else
        Error(std::string("expected a string, found ") + KindName(*j));
}

void JsonReadVisitor::Value(const char* name, Vector2& v) {
    if (const Json* j = Take(name)) ReadFloats(*j, &v.x, 2);
}

void JsonReadVisitor::Value(const char* name, Vector3& v) {
    if (const Json* j = Take(name)) ReadFloats(*j, &v.x, 3);
}

void JsonReadVisitor::Value(const char* name, Vector4& v) {
    if (const Json* j = Take(name)) ReadFloats(*j, &v.x, 4);
}

void JsonReadVisitor::Value(const char* name, Quaternion& v) {
    const Json* j = Take(name);
    if (!j) return;
    // Three numbers are Euler angles in degrees, four are the quaternion itself.
    if (j->is_array() && j->size() == 3) {
        // A separate array is needed because the three angles are not the quaternion's members;
        // the value changes only if all three are numbers.
        float e[3];
        if (ReadFloats(*j, e, 3)) v = Quaternion::Euler(e[0], e[1], e[2]);
        return;
    }
    if (!j->is_array() || j->size() != 4) {
        Error(std::string("expected [x, y, z] Euler degrees or [x, y, z, w], found ") +
              (j->is_array() ? std::to_string(j->size()) + " elements" : std::string(KindName(*j))));
        return;
    }
    ReadFloats(*j, &v.x, 4);
}

// Takes a hex string, three numbers with alpha set to 1, or four numbers. Array components are
// used as given, whereas hex digits are divided by 255.
void JsonReadVisitor::Value(const char* name, Color& v) {
    const Json* j = Take(name);
    if (!j) return;
    if (j->is_string()) {
        if (!ParseHexColor(j->get_ref<const std::string&>(), v))
            Error("expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\", found " + j->dump());
        return;
    }
    if (j->is_array() && j->size() == 3) {
        float c[3];
        if (ReadFloats(*j, c, 3)) v = Color(c[0], c[1], c[2], 1.0f);
        return;
    }
    if (!j->is_array() || j->size() != 4) {
        Error(std::string("expected a colour as [r, g, b, a] or \"#RRGGBBAA\", found ") + KindName(*j));
        return;
    }
    ReadFloats(*j, &v.r, 4);
}

void JsonReadVisitor::Value(const char* name, Rect& v) {
    if (const Json* j = Take(name)) {
        float r[4];
        if (ReadFloats(*j, r, 4)) v = Rect(r[0], r[1], r[2], r[3]);
    }
}

// Reads the object by hand instead of pushing a frame, so it has to report unknown keys itself.
void JsonReadVisitor::Value(const char* name, Bounds& v) {
    const Json* j = Take(name);
    if (!j) return;
    if (!j->is_object()) {
        Error(std::string("expected {\"center\": [x, y, z], \"size\": [x, y, z]}, found ") + KindName(*j));
        return;
    }
    // Saved before the loop, because each SetAt replaces what At() returns and the keys would
    // otherwise pile up in the pointer.
    std::string at = At();
    // Starting from the current bounds lets a document give just one part: with only "size"
    // present, the centre stays.
    Vector3 c = v.center, s = v.Size();
    // The flag is combined after each read, so the remaining keys are still checked and all
    // problems show up in one pass. Any one of them leaves the bounds unchanged.
    bool ok = true;
    for (auto it = j->begin(); it != j->end(); ++it) {
        SetAt(JsonPointerAppend(at, it.key()));
        if (it.key() == "center")
            ok = ReadFloats(it.value(), &c.x, 3) && ok;
        else if (it.key() == "size")
            ok = ReadFloats(it.value(), &s.x, 3) && ok;
        else {
            Error("unknown field");
            ok = false;
        }
    }
    if (ok) v = Bounds(c, s);
}

// Takes a member's name or its number. The error messages list the permitted members, so the
// content can be corrected from the report alone.
void JsonReadVisitor::Enum(const char* name, int64_t& v, const EnumInfo& info) {
    const Json* j = Take(name);
    if (!j) return;
    if (j->is_string()) {
        const auto& s = j->get_ref<const std::string&>();
        if (info.ValueOf(s, v)) return;
        std::string names;
        for (const auto& m : info.members) names += (names.empty() ? "" : ", ") + m.first;
        Error("'" + s + "' is not a member of " + info.typeName + " (" + names + ")");
        return;
    }
    int64_t x = 0;
    if (j->is_number()) {
        // The full 64-bit range is allowed at this point, because membership is the real test and
        // follows next.
        if (!ReadInt(*j, x, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max())) return;
        // Code indexes tables by these values: only a member's value is one.
        if (!info.NameOf(x)) {
            std::string values;
            for (const auto& m : info.members)
                values += (values.empty() ? "" : ", ") + std::to_string(m.second) + " " + m.first;
            Error(std::to_string(x) + " is not the value of a member of " + info.typeName + " (" + values + ")");
            return;
        }
        v = x;
        return;
    }
    Error(std::string("expected a member name of ") + info.typeName + " or a number, found " + KindName(*j));
}

void JsonReadVisitor::ObjectRef(const char* name, const ObjectRefAccess& ref) {
    const Json* j = Take(name);
    if (!j) return;
    // An explicit null clears the reference, unlike an absent field, which leaves it as it is.
    if (j->is_null()) {
        ref.set(ref.ref, nullptr);
        return;
    }
    std::string id;
    if (!IdText(*j, id)) {
        Error(std::string("expected an object id or null, found ") + KindName(*j));
        return;
    }
    if (!m_context.refs) {
        Error("no objects to refer to in this file (id " + id + ")");
        return;
    }
    // The resolver receives the access to the field along with the id, so nothing is stored here
    // on Ok; the other results only become reports.
    switch (m_context.refs->Resolve(id, ref)) {
        case RefResolver::Result::Ok: break;
        case RefResolver::Result::NotFound: Error("no object with id " + id + " in this file"); break;
        case RefResolver::Result::WrongType: Error("object " + id + " is not a " + ref.typeName); break;
    }
}

// Pushes a frame only when it returns true, so EndRecord must be called only then; after false it
// would pop the enclosing record. BeginList differs in this.
bool JsonReadVisitor::BeginRecord(const char* name) {
    const Json* j = Take(name);
    if (!j) return false;
    if (!j->is_object()) {
        Error(std::string("expected an object, found ") + KindName(*j));
        return false;
    }
    Frame f;
    f.node = j;
    // The pointer is taken before the push, while the noted position still refers to the record's
    // own field in the enclosing frame.
    f.pointer = At();
    m_frames.push_back(std::move(f));
    return true;
}

// Lets an Error raised after a record or list has ended still name the last value read, although
// its frame is gone. Nothing is needed if an override holds the whole pointer, an earlier pop has
// already saved the base, or the position lies in an outer frame.
void JsonReadVisitor::KeepAtOfPoppedFrame() {
    // The value last read may sit in the frame going away: keep its pointer (a move, no copy).
    if (!m_useOverride && !m_atPopped && m_atFrame == m_frames.size() - 1) {
        m_poppedBase = std::move(m_frames.back().pointer);
        m_atPopped = true;
    }
}

void JsonReadVisitor::EndRecord() {
    // The root frame stays for Finish.
    if (m_frames.size() <= 1) return;
    // Must run before the pointer is moved out of the frame in the next call, since the reports
    // are built from it.
    Unknown(m_frames.back());
    KeepAtOfPoppedFrame();
    m_frames.pop_back();
}

// Pushes a frame in every case, so EndList must always follow. Returns how many elements the
// caller should visit.
size_t JsonReadVisitor::BeginList(const char* name, size_t currentSize) {
    const Json* j = Take(name);
    Frame f;
    f.list = true;
    if (j && !j->is_array()) {
        Error(std::string("expected an array, found ") + KindName(*j));
        // A wrong kind is then treated like an absent list: the frame has no node, the caller
        // loops over its current size, and each element read finds nothing and keeps its value. An
        // empty array is different and returns 0.
        j = nullptr;
    }
    f.node = j;
    if (j) f.pointer = At();
    m_frames.push_back(std::move(f));
    return j ? j->size() : currentSize;
}

void JsonReadVisitor::EndList() {
    if (m_frames.size() <= 1) return;
    Frame& f = m_frames.back();
    // Catches callers that read fewer elements than were given, such as a fixed-size field: 5
    // elements with 3 reads reports 5 given, 3 used.
    if (f.node && f.next < f.node->size()) {
        // Points at the list as a whole, not at the last element read. The override holds its own
        // copy, so the report position survives the pop.
        SetAt(f.pointer);
        Error("too many elements: " + std::to_string(f.node->size()) + " given, " + std::to_string(f.next) +
              " used");
    }
    KeepAtOfPoppedFrame();
    m_frames.pop_back();
}

// Null clears the path, and an absent field keeps it.
void JsonReadVisitor::AssetPath(const char* name, std::string& path, const std::type_info& type) {
    const Json* j = Take(name);
    if (!j) return;
    if (j->is_null()) {
        path.clear();
        return;
    }
    if (!j->is_string()) {
        Error(std::string("expected a resource path or null, found ") + KindName(*j));
        return;
    }
    const auto& p = j->get_ref<const std::string&>();
    std::string why;
    // The existence check runs only if the context supplies one, and an empty path is exempt as it
    // names no asset. A failed check is reported but the path is still stored.
    if (!p.empty() && m_context.assetExists && !m_context.assetExists(p, type, why)) Error(why);
    path = p;
}

// Takes either the raw bits as a number or a list of layer names. An empty list gives a mask of 0.
void JsonReadVisitor::Mask(const char* name, uint32_t& mask) {
    const Json* j = Take(name);
    if (!j) return;
    if (j->is_number()) {
        int64_t x = 0;
        if (ReadInt(*j, x, 0, std::numeric_limits<uint32_t>::max())) mask = static_cast<uint32_t>(x);
        return;
    }
    if (!j->is_array()) {
        Error(std::string("expected a list of layer names, found ") + KindName(*j));
        return;
    }
    uint32_t m = 0;
    // Bad entries do not stop the loop, so each one is reported with its index, but the mask is
    // replaced only if all names are known.
    bool ok = true;
    std::string at = At();
    for (size_t i = 0; i < j->size(); ++i) {
        const Json& e = (*j)[i];
        SetAt(at + "/" + std::to_string(i));
        if (!e.is_string()) {
            Error(std::string("expected a layer name, found ") + KindName(e));
            ok = false;
            continue;
        }
        int layer = LayerTagTable::NameToLayer(e.get_ref<const std::string&>());
        if (layer < 0) {
            Error("unknown layer '" + e.get<std::string>() + "'");
            ok = false;
            continue;
        }
        // Each layer number is a bit position, so layers 0 and 3 give 1 + 8 = 9; naming a layer
        // twice changes nothing.
        m |= 1u << layer;
    }
    if (ok) mask = m;
}

// The JSON kind picks the type that is stored, so 1 becomes an integer and 1.0 a double. An
// explicit null stores the empty state, while an absent field keeps the old value.
void JsonReadVisitor::Variant(const char* name, ContentValue& v) {
    const Json* j = Take(name);
    if (!j) return;
    switch (j->type()) {
        case Json::value_t::null: v = std::monostate{}; break;
        case Json::value_t::boolean: v = j->get<bool>(); break;
        case Json::value_t::number_integer: v = j->get<int64_t>(); break;
        // The JSON library keeps non-negative parsed integers as unsigned, so ordinary numbers
        // such as 5 arrive here. They are stored as int64_t like negative ones, and larger values
        // are reported and not stored.
        case Json::value_t::number_unsigned: {
            uint64_t u = j->get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                Error("integer out of range: " + j->dump());
            else
                v = static_cast<int64_t>(u);
            break;
        }
        case Json::value_t::number_float: v = j->get<double>(); break;
        case Json::value_t::string: v = j->get<std::string>(); break;
        // Arrays and objects have no counterpart in the value and leave it unchanged.
        default: Error(std::string("expected null, a boolean, a number or a string, found ") + KindName(*j));
    }
}

}  // namespace eng::content
