#include "game/towns/TownGround.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

#include "game/towns/SceneText.h"

namespace towns {

namespace {

using J = nlohmann::ordered_json;

void PutFloat(std::string& blob, double v) {
    float f = static_cast<float>(v);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int k = 0; k < 4; ++k) blob += static_cast<char>((bits >> (8 * k)) & 0xff);
}

void PutIndex(std::string& blob, uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) blob += static_cast<char>((v >> (8 * k)) & 0xff);
}

std::string Base64(const std::string& data) {
    static const char TABLE[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        uint32_t v = (static_cast<unsigned char>(data[i]) << 16) |
                     (static_cast<unsigned char>(data[i + 1]) << 8) | static_cast<unsigned char>(data[i + 2]);
        out += TABLE[(v >> 18) & 63];
        out += TABLE[(v >> 12) & 63];
        out += TABLE[(v >> 6) & 63];
        out += TABLE[v & 63];
    }
    if (i < data.size()) {
        uint32_t v = static_cast<unsigned char>(data[i]) << 16;
        if (i + 1 < data.size()) v |= static_cast<unsigned char>(data[i + 1]) << 8;
        out += TABLE[(v >> 18) & 63];
        out += TABLE[(v >> 12) & 63];
        out += i + 1 < data.size() ? TABLE[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace

std::array<double, 4> Linear(const std::string& hex) {
    std::array<double, 4> out{0, 0, 0, 1.0};
    for (int k = 0; k < 3; ++k) {
        double c = std::stoi(hex.substr(static_cast<size_t>(1 + 2 * k), 2), nullptr, 16) / 255.0;
        out[static_cast<size_t>(k)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return out;
}

nlohmann::json GroundModelJson(const std::vector<GroundQuad>& quads, std::string& text) {
    std::string pos, normals, colours, indices;
    double mn[3] = {0, 0, 0}, mx[3] = {0, 0, 0};
    bool first = true;
    uint32_t base = 0;
    // 16-bit indices while they reach every vertex, as the smaller towns have always had; 32-bit beyond.
    const bool wide = quads.size() * 4 > 65536;
    const int indexSize = wide ? 4 : 2;
    for (const GroundQuad& q : quads) {
        // mirrored in z for glTF
        const double z0 = -q.z1, z1 = -q.z0;
        const double corners[4][3] = {{q.x0, q.y, z0}, {q.x1, q.y, z0}, {q.x1, q.y, z1}, {q.x0, q.y, z1}};
        for (const auto& c : corners) {
            for (int k = 0; k < 3; ++k) {
                PutFloat(pos, c[k]);
                if (first) {
                    mn[k] = mx[k] = c[k];
                } else {
                    if (c[k] < mn[k]) mn[k] = c[k];
                    if (c[k] > mx[k]) mx[k] = c[k];
                }
            }
            first = false;
            PutFloat(normals, 0.0);
            PutFloat(normals, 1.0);
            PutFloat(normals, 0.0);
            for (double v : q.colour) PutFloat(colours, v);
        }
        for (uint32_t i : {base, base + 2, base + 1, base, base + 3, base + 2})
            PutIndex(indices, i, indexSize);  // counter-clockwise seen from above
        base += 4;
    }
    while (indices.size() % 4) indices += '\0';
    const size_t n = quads.size() * 4;
    J views = J::array();
    size_t offset = 0;
    for (const auto* part : {&pos, &normals, &colours, &indices}) {
        views.push_back(J{{"buffer", 0},
                          {"byteOffset", offset},
                          {"byteLength", part->size()},
                          {"target", part == &indices ? 34963 : 34962}});
        offset += part->size();
    }
    const std::string data = pos + normals + colours + indices;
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
                    {"min", J::array({mn[0], mn[1], mn[2]})},
                    {"max", J::array({mx[0], mx[1], mx[2]})}},
                  J{{"bufferView", 1}, {"componentType", 5126}, {"count", n}, {"type", "VEC3"}},
                  J{{"bufferView", 2}, {"componentType", 5126}, {"count", n}, {"type", "VEC4"}},
                  J{{"bufferView", 3},
                    {"componentType", wide ? 5125 : 5123},
                    {"count", quads.size() * 6},
                    {"type", "SCALAR"}}});
    doc["bufferViews"] = std::move(views);
    doc["buffers"] = J::array(
        {J{{"byteLength", data.size()}, {"uri", "data:application/octet-stream;base64," + Base64(data)}}});
    text = DocumentText(doc);
    return nlohmann::json(doc);
}

}  // namespace towns
