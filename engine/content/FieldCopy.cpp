/*
 * Copies the fields of one object to another by running the same Reflect function twice. The first
 * run records each source field on a tape, and the second plays the tape into the destination.
 * Fields are matched by position and kind, not by name, so both runs must visit the same fields in
 * the same order. Object references can be redirected on the way through a remap table, and a
 * mismatch stops the playback and is reported to the caller.
 */
#include "engine/content/FieldCopy.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <deque>
#include <string>
#include <vector>

namespace eng {

namespace {

// One kind for each visitor call, including the start and end of records and lists, so a
// difference in structure shows up as well as one in type.
enum class Kind : uint8_t {
    Bool, I32, U32, I64, F32, F64, Str, V2, V3, V4, Quat, Col, Rct, Bnd, Enum, Ref, Int, Asset, Mask, Var,
    RecordBegin, RecordEnd, ListBegin, ListEnd,
};

// One recorded call. The kind tells which union member is set. Strings and variants cannot live in
// the plain union, so they sit in the tape's pools and the entry holds their index.
struct Entry {
    Kind kind;
    union {
        bool b;
        int32_t i32;
        uint32_t u32;
        int64_t i64;
        float f32;
        double f64;
        // Room for the largest raw type, six floats; a type copied through Raw must fit in here
        // and be copyable byte by byte.
        float f[6];
        Object* ref;
        size_t index;  ///< into the string or variant pool; list size
    };
};

struct Tape {
    std::vector<Entry> entries;
    std::vector<std::string> strings;
    std::vector<ContentValue> variants;
    // Empties the vectors but keeps their memory, which is what makes reusing a tape cheap.
    void Clear() {
        entries.clear();
        strings.clear();
        variants.clear();
    }
};

// Records the source's fields.
class Recorder final : public FieldVisitor {
public:
    explicit Recorder(Tape& t) : m_t(t) {}
    bool AssignsFields() const override { return false; }
    void Value(const char*, bool& v) override { Add(Kind::Bool).b = v; }
    void Value(const char*, int32_t& v) override { Add(Kind::I32).i32 = v; }
    void Value(const char*, uint32_t& v) override { Add(Kind::U32).u32 = v; }
    void Value(const char*, int64_t& v) override { Add(Kind::I64).i64 = v; }
    void Value(const char*, float& v) override { Add(Kind::F32).f32 = v; }
    void Value(const char*, double& v) override { Add(Kind::F64).f64 = v; }
    void Value(const char*, std::string& v) override { Str(Kind::Str, v); }
    void Value(const char*, Vector2& v) override { Raw(Kind::V2, &v, sizeof v); }
    void Value(const char*, Vector3& v) override { Raw(Kind::V3, &v, sizeof v); }
    void Value(const char*, Vector4& v) override { Raw(Kind::V4, &v, sizeof v); }
    void Value(const char*, Quaternion& v) override { Raw(Kind::Quat, &v, sizeof v); }
    void Value(const char*, Color& v) override { Raw(Kind::Col, &v, sizeof v); }
    void Value(const char*, Rect& v) override { Raw(Kind::Rct, &v, sizeof v); }
    void Value(const char*, Bounds& v) override { Raw(Kind::Bnd, &v, sizeof v); }
    void Enum(const char*, int64_t& v, const EnumInfo&) override { Add(Kind::Enum).i64 = v; }
    void ObjectRef(const char*, const ObjectRefAccess& r) override { Add(Kind::Ref).ref = r.get(r.ref); }
    bool BeginRecord(const char*) override {
        Add(Kind::RecordBegin);
        return true;
    }
    void EndRecord() override { Add(Kind::RecordEnd); }
    size_t BeginList(const char*, size_t n) override {
        Add(Kind::ListBegin).index = n;
        // Returns the source's own count, so that the list is visited at its present size and left
        // unchanged.
        return n;
    }
    void EndList() override { Add(Kind::ListEnd); }
    void Integer(const char*, int64_t& v, int64_t, int64_t) override { Add(Kind::Int).i64 = v; }
    void AssetPath(const char*, std::string& p, const std::type_info&) override { Str(Kind::Asset, p); }
    void Mask(const char*, uint32_t& m) override { Add(Kind::Mask).u32 = m; }
    void Variant(const char*, ContentValue& v) override {
        // The index is taken before the push, so it is that of the element about to be added.
        Add(Kind::Var).index = m_t.variants.size();
        m_t.variants.push_back(v);
    }

private:
    // The reference points into the vector and holds only until the next Add, so callers fill it
    // in at once.
    Entry& Add(Kind k) {
        Entry& e = m_t.entries.emplace_back();
        e.kind = k;
        return e;
    }
    void Raw(Kind k, const void* p, size_t n) { std::memcpy(Add(k).f, p, n); }
    void Str(Kind k, const std::string& s) {
        Add(k).index = m_t.strings.size();
        m_t.strings.push_back(s);
    }
    Tape& m_t;
};

// Plays the recording into the copy, pairing fields by position.
class Player final : public FieldVisitor {
public:
    Player(Tape& t, const RefRemap* remap) : m_t(t), m_remap(remap) {}
    // Also true when entries are left over, which means that the destination visited fewer fields
    // than the source.
    bool Broken() const { return m_broken || m_pos != m_t.entries.size(); }

    bool AssignsFields() const override { return true; }
    void Value(const char*, bool& v) override {
        if (auto* e = Next(Kind::Bool)) v = e->b;
    }
    void Value(const char*, int32_t& v) override {
        if (auto* e = Next(Kind::I32)) v = e->i32;
    }
    void Value(const char*, uint32_t& v) override {
        if (auto* e = Next(Kind::U32)) v = e->u32;
    }
    void Value(const char*, int64_t& v) override {
        if (auto* e = Next(Kind::I64)) v = e->i64;
    }
    void Value(const char*, float& v) override {
        if (auto* e = Next(Kind::F32)) v = e->f32;
    }
    void Value(const char*, double& v) override {
        if (auto* e = Next(Kind::F64)) v = e->f64;
    }
    void Value(const char*, std::string& v) override {
        // The string can be moved out because the position only goes forward, so each entry is
        // played once.
        if (auto* e = Next(Kind::Str)) v = std::move(m_t.strings[e->index]);
    }
    void Value(const char*, Vector2& v) override { Raw(Kind::V2, &v, sizeof v); }
    void Value(const char*, Vector3& v) override { Raw(Kind::V3, &v, sizeof v); }
    void Value(const char*, Vector4& v) override { Raw(Kind::V4, &v, sizeof v); }
    void Value(const char*, Quaternion& v) override { Raw(Kind::Quat, &v, sizeof v); }
    void Value(const char*, Color& v) override { Raw(Kind::Col, &v, sizeof v); }
    void Value(const char*, Rect& v) override { Raw(Kind::Rct, &v, sizeof v); }
    void Value(const char*, Bounds& v) override { Raw(Kind::Bnd, &v, sizeof v); }
    void Enum(const char*, int64_t& v, const EnumInfo&) override {
        if (auto* e = Next(Kind::Enum)) v = e->i64;
    }
    void ObjectRef(const char*, const ObjectRefAccess& r) override {
        if (auto* e = Next(Kind::Ref)) {
            // A null reference stays null, and without a remap the copy refers to the same object
            // as the source.
            Object* target = e->ref && m_remap ? m_remap->Map(e->ref) : e->ref;
            // A remapped target of another type cannot happen with same-typed copies; keep the
            // original then rather than leave the field half-set.
            if (!r.set(r.ref, target)) r.set(r.ref, e->ref);
        }
    }
    bool BeginRecord(const char*) override { return Next(Kind::RecordBegin) != nullptr; }
    void EndRecord() override { Next(Kind::RecordEnd); }
    size_t BeginList(const char*, size_t n) override {
        auto* e = Next(Kind::ListBegin);
        // Answers with the recorded size so that the destination takes on the source's length:
        // with 3 elements recorded and 1 present it returns 3, and the three recorded elements
        // follow. After a mismatch the list is told to keep its own size.
        return e ? e->index : n;
    }
    void EndList() override { Next(Kind::ListEnd); }
    void Integer(const char*, int64_t& v, int64_t, int64_t) override {
        if (auto* e = Next(Kind::Int)) v = e->i64;
    }
    void AssetPath(const char*, std::string& p, const std::type_info&) override {
        if (auto* e = Next(Kind::Asset)) p = std::move(m_t.strings[e->index]);
    }
    void Mask(const char*, uint32_t& m) override {
        if (auto* e = Next(Kind::Mask)) m = e->u32;
    }
    void Variant(const char*, ContentValue& v) override {
        if (auto* e = Next(Kind::Var)) v = std::move(m_t.variants[e->index]);
    }

private:
    // Gives the next entry if it is of the expected kind. The first mismatch is final: from then
    // on every call returns null and the remaining fields keep their values, since later entries
    // could no longer be paired with the right fields.
    const Entry* Next(Kind k) {
        if (m_broken) return nullptr;
        if (m_pos >= m_t.entries.size() || m_t.entries[m_pos].kind != k) {
            m_broken = true;
            return nullptr;
        }
        return &m_t.entries[m_pos++];
    }
    void Raw(Kind k, void* p, size_t n) {
        if (auto* e = Next(k)) std::memcpy(p, e->f, n);
    }
    Tape& m_t;
    const RefRemap* m_remap;
    size_t m_pos = 0;
    bool m_broken = false;
};

}  // namespace

Object* RefRemapTable::Map(Object* target) const {
    // Sorting waits until the first lookup, so that pairs can be gathered in any order and each
    // lookup is then a binary search.
    if (!m_sorted) {
        // std::less gives a total order even for pointers to unrelated objects, which a plain <
        // does not promise. The search below must use the same order.
        std::sort(m_pairs.begin(), m_pairs.end(), [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); });
        m_sorted = true;
    }
    auto it = std::lower_bound(m_pairs.begin(), m_pairs.end(), target,
                               [](const auto& p, const Object* t) { return std::less<>()(p.first, t); });
    // A target without an entry maps to itself, so references to objects outside the table are
    // kept.
    return it != m_pairs.end() && it->first == target ? it->second : target;
}

// Returns false when the two runs did not match. Fields assigned before the mismatch keep their
// new values, so the destination may then be partly copied.
bool CopyFields(ReflectFn reflect, void* src, void* dst, const RefRemap* remap) {
    if (src == dst) return true;
    // One tape per thread, reused: copying a hierarchy allocates nothing per field once warm.
    // A copy may start another (a field's Reflect that copies), so tapes nest by depth.
    thread_local std::deque<Tape> tapes;  // deque: growing keeps outer tapes in place
    // The number of copies now running on this thread, which is also the index of the next free
    // tape.
    thread_local size_t depth = 0;
    if (tapes.size() <= depth) tapes.resize(depth + 1);
    Tape& tape = tapes[depth];
    // Raised before any Reflect runs, so that a copy started inside one takes the next tape
    // instead of clearing this one.
    ++depth;
    tape.Clear();
    Recorder rec(tape);
    // The source is recorded in full before the destination is touched.
    reflect(src, rec);
    Player play(tape, remap);
    reflect(dst, play);
    --depth;
    return !play.Broken();
}

}  // namespace eng
