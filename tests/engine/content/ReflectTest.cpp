/*
 * Checks that the field list a type gives in Reflect is enough to write it as JSON, read it back,
 * copy it and dump it as text. Filled supplies a record with every field set, and the tests mostly
 * compare records through their JSON text, so a field that is lost or changed on the way shows up
 * as a difference between two strings. The enum parser is tested on plain strings, apart from the
 * records. A last small type, whose field list depends on its own values, covers the case in which
 * a copy has to fail.
 */
#include <gtest/gtest.h>

#include "ContentTestTypes.h"
#include "engine/content/FieldCopy.h"
#include "engine/content/FieldDump.h"
#include "engine/content/JsonRecord.h"

using namespace eng;
using zdtest::Kind;
using zdtest::Stats;

namespace {

// A plain record with the value kinds that need no objects.
struct Record {
    int32_t m_count = 0;
    uint32_t m_flags = 0;
    int64_t m_money = 0;
    uint8_t m_byte = 0;
    int16_t m_short = 0;
    float m_speed = 0;
    double m_precise = 0;
    bool m_on = false;
    std::string m_name;
    Vector2 m_v2;
    Vector3 m_v3;
    Vector4 m_v4;
    Quaternion m_q;
    Color m_c;
    Rect m_r;
    Bounds m_b;
    Kind m_kind = Kind::SMALL;
    Stats m_stats;
    std::vector<Stats> m_list;
    // std::vector<bool> packs its elements and hands out proxies instead of bool references, so
    // code that visits other vectors by element reference cannot serve it.
    std::vector<bool> m_bits;
    std::array<int32_t, 2> m_pair{};
    LayerMask m_mask;
    ContentValue m_any;

    // The order of these calls is the order of the members in the JSON text. m_any goes through
    // Variant because the type it holds is known only at run time.
    void Reflect(FieldVisitor& v) {
        v.Field("m_count", m_count);
        v.Field("m_flags", m_flags);
        v.Field("m_money", m_money);
        v.Field("m_byte", m_byte);
        v.Field("m_short", m_short);
        v.Field("m_speed", m_speed);
        v.Field("m_precise", m_precise);
        v.Field("m_on", m_on);
        v.Field("m_name", m_name);
        v.Field("m_v2", m_v2);
        v.Field("m_v3", m_v3);
        v.Field("m_v4", m_v4);
        v.Field("m_q", m_q);
        v.Field("m_c", m_c);
        v.Field("m_r", m_r);
        v.Field("m_b", m_b);
        v.Field("m_kind", m_kind);
        v.Field("m_stats", m_stats);
        v.Field("m_list", m_list);
        v.Field("m_bits", m_bits);
        v.Field("m_pair", m_pair);
        v.Field("m_mask", m_mask);
        v.Variant("m_any", m_any);
    }
};

Record Filled() {
    Record r;
    r.m_count = -7;
    // Above 2147483647, so a path that went through a signed 32-bit integer would change it;
    // m_money below does the same for values wider than 32 bits.
    r.m_flags = 4000000000u;
    r.m_money = 9000000000123LL;
    r.m_byte = 200;
    r.m_short = -300;
    // 0.1f widened to double is about 0.10000000149, so the plain 0.1 expected in the text needs a
    // writer that works from the float itself.
    r.m_speed = 0.1f;
    r.m_precise = 1.0 / 3.0;
    r.m_on = true;
    // The two escaped bytes are one UTF-8 letter, and the quotes have to be escaped in JSON, so
    // both must come back unchanged. The space after the bytes also ends the hex escape, which
    // would otherwise take in following hex digits.
    r.m_name = "caf\xc3\xa9 \"quoted\"";
    r.m_v2 = {1, 2};
    r.m_v3 = {1, 2, 3};
    r.m_v4 = {1, 2, 3, 4};
    r.m_q = Quaternion::Euler(0, 90, 0);
    r.m_c = Color(0.25f, 0.5f, 0.75f, 1);
    r.m_r = Rect(1, 2, 3, 4);
    r.m_b = Bounds({1, 2, 3}, {2, 4, 6});
    r.m_kind = Kind::LARGE;
    r.m_stats.m_hp = 3;
    r.m_stats.m_weights = {0.5f, 1.5f};
    r.m_list = {Stats{1, {}}, Stats{2, {2.5f}}};
    r.m_bits = {true, false, true};
    r.m_pair = {8, 9};
    // The names are looked up in the layer table, so Filled must run while the fixture's folder is
    // alive.
    r.m_mask = LayerMask::GetMask({"Ground", "Walls"});
    r.m_any = std::string("text");
    return r;
}

class ReflectTest : public ::testing::Test {
protected:
    zdtest::ContentFolder folder;  // gives the layer names Ground and Walls
};

}  // namespace

TEST(EnumNames, ParseFollowsTheRulesOfTheLanguage) {
    struct Case {
        const char* list;
        std::vector<std::pair<std::string, int64_t>> members;
    };
    // A member without a value takes the one before it plus one: "A = 4, B, C = 10, D" gives B 5
    // and D 11. An expression may use earlier members, so A | B is 1 | 8 = 9, and a leading zero
    // means octal, so 010 is 8. A trailing comma adds no member, and an empty list gives none.
    const Case cases[] = {
        {"A, B, C", {{"A", 0}, {"B", 1}, {"C", 2}}},
        {"A = 4, B, C = 10, D", {{"A", 4}, {"B", 5}, {"C", 10}, {"D", 11}}},
        {"NEG = -1, ZERO, HEX = 0x10, BIN = 0b101, OCT = 010", {{"NEG", -1}, {"ZERO", 0}, {"HEX", 16}, {"BIN", 5}, {"OCT", 8}}},
        {"A = 1 << 0, B = 1 << 3, AB = A | B, ALIAS = B,", {{"A", 1}, {"B", 8}, {"AB", 9}, {"ALIAS", 8}}},
        {"  SPACED  =  2u ,  NEXT ", {{"SPACED", 2}, {"NEXT", 3}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EnumInfo info = detail::ParseEnumNames("T", c.list);
        EXPECT_EQ(info.members, c.members) << c.list;
    }
    // The values of Kind have a gap (0, 5, 6), so a lookup by position would fail: HUGE is the
    // third member but has the value 6.
    const EnumInfo& k = EnumTraits<Kind>::Info();
    EXPECT_STREQ(k.NameOf(6), "HUGE");
    int64_t v = 0;
    EXPECT_TRUE(k.ValueOf("LARGE", v));
    EXPECT_EQ(v, 5);
}

TEST_F(ReflectTest, JsonRoundTripKeepsEveryKindAndTheFieldOrder) {
    Record a = Filled();
    std::string text = JsonRecord::ToJson(a);
    // Members in Reflect order; floats as written; enums, masks by name.
    EXPECT_EQ(text.find("\"m_count\""), 1u);
    // The comma in the pattern matters: without it 0.10000000149 would match too, as it also
    // starts with 0.1.
    EXPECT_NE(text.find("\"m_speed\":0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"m_kind\":\"LARGE\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"m_mask\":[\"Ground\",\"Walls\"]"), std::string::npos) << text;

    // Starts from the defaults, so what the checks below find in it was read from the text.
    Record b;
    ContentReport report;
    ASSERT_TRUE(JsonRecord::FromJson(text, b, &report)) << report.ToString();
    EXPECT_EQ(JsonRecord::ToJson(b), text);
    EXPECT_EQ(b.m_money, a.m_money);
    EXPECT_EQ(b.m_flags, a.m_flags);
    EXPECT_EQ(b.m_name, a.m_name);
    EXPECT_EQ(b.m_list.size(), 2u);
    EXPECT_EQ(b.m_list[1].m_weights, std::vector<float>{2.5f});
    EXPECT_EQ(b.m_bits, a.m_bits);
    EXPECT_EQ(b.m_mask, a.m_mask);
    EXPECT_EQ(std::get<std::string>(b.m_any), "text");
}

TEST_F(ReflectTest, AbsentFieldsKeepTheirValuesAndAlternativeFormsRead) {
    Record r = Filled();
    ContentReport report;
    // Three numbers for a quaternion are Euler angles, the last hex pair of the colour is its
    // alpha (0x80 is 128), 6 is the value of HUGE, and 3 sets the mask bits directly. The single
    // element for m_pair replaces the 8 in {8, 9} and leaves the 9.
    ASSERT_TRUE(JsonRecord::FromJson(
        R"({"m_count": 5, "m_q": [0, 90, 0], "m_c": "#FF000080", "m_kind": 6, "m_speed": "Infinity",
            "m_mask": 3, "m_any": null, "m_pair": [1]})",
        r, &report))
        << report.ToString();
    EXPECT_EQ(r.m_count, 5);
    EXPECT_EQ(r.m_money, 9000000000123LL);  // untouched
    // Equal unit quaternions have a dot product of 1, which tolerates rounding in the components.
    // The same rotation with all signs flipped would give -1 and fail.
    EXPECT_NEAR(Quaternion::Dot(r.m_q, Quaternion::Euler(0, 90, 0)), 1.0f, 1e-5f);
    EXPECT_NEAR(r.m_c.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(r.m_kind, Kind::HUGE);
    EXPECT_TRUE(std::isinf(r.m_speed));
    EXPECT_EQ(r.m_mask.value, 3u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(r.m_any));
    EXPECT_EQ(r.m_pair[0], 1);
    EXPECT_EQ(r.m_pair[1], 9);
    // Non-finite numbers survive a write.
    Record back;
    // JSON has no number for infinity, so the writer must choose a form that the reader accepts.
    ASSERT_TRUE(JsonRecord::FromJson(JsonRecord::ToJson(r), back, &report)) << report.ToString();
    EXPECT_TRUE(std::isinf(back.m_speed));
}

TEST_F(ReflectTest, BadValuesAreReportedWithTheirPointerAndLeaveTheFieldAlone) {
    struct Case {
        const char* json;
        const char* pointer;
        const char* message;
        bool partial = false;  ///< the valid elements of a list are taken
    };
    const Case cases[] = {
        {R"({"m_count": "five"})", "/m_count", "expected an integer"},
        {R"({"m_count": 3000000000})", "/m_count", "from -2147483648 to 2147483647"},
        {R"({"m_count": 1.5})", "/m_count", "expected an integer"},
        {R"({"m_byte": 300})", "/m_byte", "from 0 to 255"},
        {R"({"m_flags": -1})", "/m_flags", "from 0 to 4294967295"},
        {R"({"m_speed": 1e300})", "/m_speed", "out of range for a float"},
        {R"({"m_on": 1})", "/m_on", "expected true or false"},
        {R"({"m_v3": [1, 2]})", "/m_v3", "expected an array of 3 numbers"},
        {R"({"m_v3": [1, "x", 3]})", "/m_v3/1", "expected a number"},
        {R"({"m_c": "#GG0000"})", "/m_c", "expected a colour"},
        {R"({"m_kind": "MEDIUM"})", "/m_kind", "'MEDIUM' is not a member of zdtest::Kind (SMALL, LARGE, HUGE)"},
        {R"({"m_kind": 1})", "/m_kind", "1 is not the value of a member of zdtest::Kind (0 SMALL, 5 LARGE, 6 HUGE)"},
        {R"({"m_kind": 200})", "/m_kind", "200 is not the value of a member"},
        {"{\"m_count\": 5,\n \"m_speed\": 1e999}", "", "line 2, column 13: not valid JSON: number overflow"},
        {R"({"m_stats": {"m_hp": true}})", "/m_stats/m_hp", "expected an integer"},
        {R"({"m_stats": {"m_typo": 1}})", "/m_stats/m_typo", "unknown field"},
        {R"({"m_list": [{"m_hp": 1}, {"m_weights": [1, null]}]})", "/m_list/1/m_weights/1", "expected a number", true},
        {R"({"m_list": {}})", "/m_list", "expected an array"},
        {R"({"m_pair": [1, 2, 3]})", "/m_pair", "too many elements: 3 given, 2 used", true},
        {R"({"m_mask": ["Ground", "Lava"]})", "/m_mask/1", "unknown layer 'Lava'"},
        {R"({"m_b": {"center": [0, 0, 0], "side": 1}})", "/m_b/side", "unknown field"},
        {R"({"m_any": [1]})", "/m_any", "expected null, a boolean, a number or a string"},
        {R"({"a/b~c": 1})", "/a~1b~0c", "unknown field"},
        {R"([1, 2])", "", "expected an object"},
        {R"({"m_count": )", "", "not valid JSON"},
    };
    for (const auto& c : cases) {
        Record r = Filled();
        const std::string before = JsonRecord::ToJson(r);
        ContentReport report;
        EXPECT_FALSE(JsonRecord::FromJson(c.json, r, &report, "rec.json")) << c.json;
        // Stops the test on a wrong count, since the next line reads element 0 and an empty report
        // has none.
        ASSERT_EQ(report.Count(), 1u) << c.json << "\n" << report.ToString();
        const ContentError& e = report.Errors()[0];
        EXPECT_EQ(e.file, "rec.json");
        EXPECT_EQ(e.pointer, c.pointer) << c.json;
        EXPECT_NE(e.message.find(c.message), std::string::npos) << c.json << " -> " << e.message;
        // With an empty pointer the message follows the file name directly, so the prefix is
        // "rec.json: " with no second colon.
        const std::string prefix = std::string("rec.json: ") + (*c.pointer ? std::string(c.pointer) + ": " : "");
        // rfind with position 0 can match only at the start, so this asks whether the text begins
        // with the prefix.
        EXPECT_EQ(e.ToString().rfind(prefix, 0), 0u) << e.ToString();
        if (!c.partial) {
            EXPECT_EQ(JsonRecord::ToJson(r), before) << "a bad value changed the record: " << c.json;
        }
    }
}

TEST_F(ReflectTest, CopyIsDeepAndDumpListsEveryField) {
    Record a = Filled();
    Record b;
    ASSERT_TRUE(CopyRecord(a, b));
    EXPECT_EQ(JsonRecord::ToJson(b), JsonRecord::ToJson(a));
    a.m_list[1].m_weights.push_back(9);  // the copy owns its own lists
    EXPECT_EQ(b.m_list[1].m_weights.size(), 1u);

    std::string dump = DumpRecord(b);
    EXPECT_NE(dump.find("m_kind: LARGE\n"), std::string::npos) << dump;
    // A list prints its length, then each element under its index, with the nested fields indented
    // two more spaces.
    EXPECT_NE(dump.find("m_list: [2]\n  [0]:\n    m_hp: 1\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("m_mask: Layers(Ground, Walls)\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("m_v3: (1.0, 2.0, 3.0)\n"), std::string::npos) << dump;
}

namespace {
// Lists a field only for some values: copies detect it instead of pairing the wrong fields.
struct Fickle {
    int m_mode = 0;  // not a content field
    int32_t m_a = 0;
    std::string m_b;
    void Reflect(FieldVisitor& v) {
        if (m_mode == 1) v.Field("m_a", m_a);
        v.Field("m_b", m_b);
    }
};
}  // namespace

TEST(FieldCopy, AReflectThatDependsOnValuesIsDetected) {
    // The first record lists m_a and m_b, the second, with m_mode 0, only m_b. Pairing by position
    // would match an integer with a string, so the copy must return false.
    Fickle a{1, 4, "x"};
    Fickle b;
    EXPECT_FALSE(CopyRecord(a, b));
}
