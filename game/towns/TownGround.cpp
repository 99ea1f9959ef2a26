/*
 * Turns a list of ground quads into a glTF document with one embedded base64 buffer, together with
 * that document's text. GroundModelBuilder spreads the work over many calls: Pack fills one byte
 * stream per attribute and joins them on its last call, Encode turns the joined bytes into base64
 * chunk by chunk, and Finish describes the layout and builds both results. The calls must come in
 * that order, Pack and Encode each repeated until true. Finish gives away the encoded string, so a
 * builder makes one model. GroundModelJson runs the whole sequence in one go.
 */
#include "game/towns/TownGround.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

#include "game/towns/SceneText.h"

namespace towns {

namespace {

using J = nlohmann::ordered_json;

// Splits the float's bit pattern by shifts, low byte first as glTF wants, so the blob is the same
// whatever the host's byte order: 1.0 is 0x3F800000 and goes out as 00 00 80 3F.
void PutFloat(std::string& blob, double v) {
    const float f = static_cast<float>(v);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    const char bytes[4] = {static_cast<char>(bits & 0xff), static_cast<char>((bits >> 8) & 0xff),
                           static_cast<char>((bits >> 16) & 0xff), static_cast<char>((bits >> 24) & 0xff)};
    blob.append(bytes, 4);
}

// Keeps only the low `bytes` bytes of v. With 2, nothing is lost as long as v is at most 65535,
// which Pack ensures by its choice of index size.
void PutIndex(std::string& blob, uint32_t v, int bytes) {
    const char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                       static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
    blob.append(b, static_cast<size_t>(bytes));
}

// Appends the encoding of data[from, to) to out.
void Base64(const std::string& data, size_t from, size_t to, std::string& out) {
    static const char TABLE[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    size_t i = from;
    // Three bytes make one 24-bit number, cut into four 6-bit table positions: "Man" is 0x4D616E,
    // which gives 19, 22, 5, 46 and so "TWFu".
    for (; i + 2 < to; i += 3) {
        uint32_t v = (static_cast<unsigned char>(data[i]) << 16) |
                     (static_cast<unsigned char>(data[i + 1]) << 8) | static_cast<unsigned char>(data[i + 2]);
        out += TABLE[(v >> 18) & 63];
        out += TABLE[(v >> 12) & 63];
        out += TABLE[(v >> 6) & 63];
        out += TABLE[v & 63];
    }
    // One byte left over gives two characters and "==", two give three and "=": "M" becomes
    // "TQ==". Padding may stand only at the very end of the encoding, so a range that stops before
    // the end of the data must be a multiple of three bytes long.
    if (i < to) {
        uint32_t v = static_cast<unsigned char>(data[i]) << 16;
        if (i + 1 < to) v |= static_cast<unsigned char>(data[i + 1]) << 8;
        out += TABLE[(v >> 18) & 63];
        out += TABLE[(v >> 12) & 63];
        out += i + 1 < to ? TABLE[(v >> 6) & 63] : '=';
        out += '=';
    }
}

}  // namespace

// Undoes the sRGB curve channel by channel and leaves alpha at 1. The first character is skipped
// as the "#", and std::stoi throws if a pair does not start with a hex digit. "80" is 128 / 255 =
// 0.502, which becomes about 0.216.
std::array<double, 4> Linear(const std::string& hex) {
    std::array<double, 4> out{0, 0, 0, 1.0};
    for (int k = 0; k < 3; ++k) {
        double c = std::stoi(hex.substr(static_cast<size_t>(1 + 2 * k), 2), nullptr, 16) / 255.0;
        out[static_cast<size_t>(k)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return out;
}

bool GroundModelBuilder::Pack(size_t count) {
    // The index width comes from the whole list, not from the batch, so every call writes the same
    // width: 16384 quads have 65536 vertices, the last numbered 65535, and still fit 2 bytes,
    // while one quad more needs 4. The list must therefore not change between calls.
    const std::vector<GroundQuad>& quads = *m_quads;
    // 16-bit indices while they reach every vertex, as the smaller towns have always had; 32-bit beyond.
    const int indexSize = quads.size() * 4 > 65536 ? 4 : 2;
    const size_t end = std::min(quads.size(), m_packed + count);
    // Sizes per quad: 4 corners of 3 floats are 48 bytes, 4 colours of 4 floats are 64, and two
    // triangles are 6 indices.
    if (m_packed == 0) {
        m_pos.reserve(quads.size() * 48);
        m_normals.reserve(quads.size() * 48);
        m_colours.reserve(quads.size() * 64);
        m_indices.reserve(quads.size() * 6 * static_cast<size_t>(indexSize) + 4);
    }
    for (; m_packed < end; ++m_packed) {
        const GroundQuad& q = quads[m_packed];
        // mirrored in z for glTF
        const double z0 = -q.z1, z1 = -q.z0;
        // Negating z swaps which edge is the smaller, so the ends are swapped too and z0 stays
        // below z1: 2 to 5 becomes -5 to -2.
        const double corners[4][3] = {{q.x0, q.y, z0}, {q.x1, q.y, z0}, {q.x1, q.y, z1}, {q.x0, q.y, z1}};
        for (int c = 0; c < 4; ++c) {
            for (int k = 0; k < 3; ++k) {
                const double v = corners[c][k];
                PutFloat(m_pos, v);
                // The first corner of all seeds the bounds; starting from the fields' zeros would
                // stretch the box to the origin for a town lying away from it.
                if (m_packed == 0 && c == 0) {
                    m_min[k] = m_max[k] = v;
                } else {
                    if (v < m_min[k]) m_min[k] = v;
                    if (v > m_max[k]) m_max[k] = v;
                }
            }
            PutFloat(m_normals, 0.0);
            PutFloat(m_normals, 1.0);
            PutFloat(m_normals, 0.0);
            for (double v : q.colour) PutFloat(m_colours, v);
        }
        // Quads share no vertices, so quad 3 owns vertices 12 to 15 and its triangles are 12, 14,
        // 13 and 12, 15, 14.
        const uint32_t base = static_cast<uint32_t>(m_packed * 4);
        for (uint32_t i :
             {base, base + 2, base + 1, base, base + 3, base + 2})  // counter-clockwise seen from above
            PutIndex(m_indices, i, indexSize);
    }
    if (m_packed < quads.size()) return false;
    // Joins the streams once; a further call finds m_data filled and leaves any encoding already
    // begun alone. Finish computes its offsets from the same order of streams, so the two must
    // change together.
    if (m_data.empty()) {
        while (m_indices.size() % 4) m_indices += '\0';
        m_data.reserve(m_pos.size() + m_normals.size() + m_colours.size() + m_indices.size());
        m_data.append(m_pos).append(m_normals).append(m_colours).append(m_indices);
        m_base64 = "data:application/octet-stream;base64,";
        m_base64.reserve(m_base64.size() + (m_data.size() + 2) / 3 * 4);
    }
    return true;
}

// The step is rounded to threes and is at least 3, so even 0 makes progress: 1000 gives 999 + 3 =
// 1002 bytes. Before Pack has returned true there is no data yet, and this would report completion
// at once.
bool GroundModelBuilder::Encode(size_t bytes) {
    // whole groups of three bytes but at the end, so the pieces join into one encoding
    size_t end = std::min(m_data.size(), m_encoded + bytes / 3 * 3 + 3);
    Base64(m_data, m_encoded, end, m_base64);
    m_encoded = end;
    return m_encoded >= m_data.size();
}

nlohmann::json GroundModelBuilder::Finish(std::string& text) {
    const std::vector<GroundQuad>& quads = *m_quads;
    // Must be the same test as in Pack, or the component type would not match the bytes written.
    const bool wide = quads.size() * 4 > 65536;
    const size_t n = quads.size() * 4;
    J views = J::array();
    size_t offset = 0;
    // View k serves accessor k, and the primitive refers to those numbers: 0 positions, 1 normals,
    // 2 colours, 3 indices.
    for (const auto* part : {&m_pos, &m_normals, &m_colours, &m_indices}) {
        views.push_back(J{{"buffer", 0},
                          {"byteOffset", offset},
                          {"byteLength", part->size()},
                          {"target", part == &m_indices ? 34963 : 34962}});
        offset += part->size();
    }
    static const std::string MARK = "@buffer@";
    J doc = J::object();
    doc["asset"] = {{"version", "2.0"}, {"generator", "Town Crunch town generator"}};
    doc["scene"] = 0;
    doc["scenes"] = J::array({J{{"nodes", J::array({0})}}});
    doc["nodes"] = J::array({J{{"mesh", 0}, {"name", "Ground"}}});
    doc["meshes"] = J::array({J{
        {"name", "Ground"},
        {"primitives",
         J::array({J{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"COLOR_0", 2}}}, {"indices", 3}}})}}});
    doc["accessors"] =
        J::array({J{{"bufferView", 0},
                    {"componentType", 5126},
                    {"count", n},
                    {"type", "VEC3"},
                    {"min", J::array({m_min[0], m_min[1], m_min[2]})},
                    {"max", J::array({m_max[0], m_max[1], m_max[2]})}},
                  J{{"bufferView", 1}, {"componentType", 5126}, {"count", n}, {"type", "VEC3"}},
                  J{{"bufferView", 2}, {"componentType", 5126}, {"count", n}, {"type", "VEC4"}},
                  J{{"bufferView", 3},
                    {"componentType", wide ? 5125 : 5123},
                    {"count", quads.size() * 6},
                    {"type", "SCALAR"}}});
    doc["bufferViews"] = std::move(views);
    doc["buffers"] = J::array({J{{"byteLength", m_data.size()}, {"uri", MARK}}});
    // The text without the buffer's long string, which is spliced in (the only large copy).
    const std::string written = DocumentText(doc);
    // Searching with the quotes finds the whole value, and the 1 steps past the opening quote, so
    // both quotes stay round the spliced string. The prefix and base64 hold nothing that JSON has
    // to escape.
    const size_t at = written.find('"' + MARK + '"') + 1;
    text.clear();
    text.reserve(written.size() + m_base64.size());
    text.append(written, 0, at).append(m_base64).append(written, at + MARK.size(), std::string::npos);
    nlohmann::json out(doc);
    // The string can be moved only now that the text has its copy.
    out["buffers"][0]["uri"] = std::move(m_base64);
    m_data.clear();
    return out;
}

// The batches are so large, about a million quads and a gigabyte, that each loop normally ends on
// its first call.
nlohmann::json GroundModelJson(const std::vector<GroundQuad>& quads, std::string& text) {
    GroundModelBuilder b(&quads);
    while (!b.Pack(1 << 20)) {
    }
    while (!b.Encode(1 << 30)) {
    }
    return b.Finish(text);
}

}  // namespace towns
