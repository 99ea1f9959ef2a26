/*
 * Builds a complete glTF document as one string, with its binary data embedded as a base64 URI, so
 * a model test needs no second file. TriangleGltf packs positions, colours, morph deltas and
 * indices into one byte vector with Put, encodes it with Base64 and joins the text into fixed
 * JSON. The offsets, lengths and counts in that JSON are written by hand, so they must change
 * together with the Put calls.
 */
#pragma once
// A tiny glTF 2.0 file for model tests: one triangle with vertex colours and a morph target.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zdtest {

// Reads three bytes as one 24-bit number and writes it as four 6-bit digits. Bytes missing from
// the last group count as zero and their digits become '=', so the single byte 0xFF gives "/w==".
// Empty input gives an empty string.
inline std::string Base64(const std::vector<uint8_t>& in) {
    static const char* T = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = uint32_t(in[i]) << 16 | (i + 1 < in.size() ? uint32_t(in[i + 1]) << 8 : 0) |
                     (i + 2 < in.size() ? in[i + 2] : 0);
        out += T[(v >> 18) & 63];
        out += T[(v >> 12) & 63];
        out += i + 1 < in.size() ? T[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? T[v & 63] : '=';
    }
    return out;
}

// Appends the raw bytes of each value in the machine's own byte order. glTF buffers are
// little-endian, so the output matches the format on a little-endian machine.
template <typename T>
inline void Put(std::vector<uint8_t>& b, std::initializer_list<T> values) {
    for (T v : values) {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        b.insert(b.end(), bytes, bytes + sizeof(T));
    }
}

// One triangle (counter-clockwise, facing +z in glTF's right-handed axes) with vertex colours and a
// "Belly" morph target, under a translated parent node.
inline std::string TriangleGltf(int indexAccessorCount = 3) {
    // indexAccessorCount reaches only the JSON. The buffer holds three indices and their view
    // spans 6 bytes whatever is passed, so a count of 4 describes an accessor that runs past its
    // view.
    std::vector<uint8_t> buf;
    Put<float>(buf, {0, 0, 0, 1, 0, 0, 0, 1, 0});                              // 0: positions, 36 bytes
    Put<uint8_t>(buf, {255, 0, 0, 255, 128, 255, 0, 255, 0, 0, 255, 255});     // 36: colours, 12 bytes
    Put<float>(buf, {0, 0, 0, 0, 0, 0, 0, 0, 2});                              // 48: belly deltas, 36 bytes
    // Three 16-bit indices take 6 bytes. The fourth value only fills the buffer up to 92 bytes, a
    // multiple of four, and lies outside the index view.
    Put<uint16_t>(buf, {0, 1, 2, 0});                                          // 84: indices (+ pad)
    std::string b64 = Base64(buf);
    return R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0]}],
  "nodes": [{"name": "Root", "translation": [1, 2, 3], "children": [1]},
            {"name": "Body", "mesh": 0}],
  "meshes": [{"name": "Tri", "weights": [0.25], "extras": {"targetNames": ["Belly"]},
              "primitives": [{"attributes": {"POSITION": 0, "COLOR_0": 1}, "indices": 3, "material": 0,
                              "targets": [{"POSITION": 2}]}]}],
  "materials": [{"name": "Red", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1], "roughnessFactor": 0.25}}],
  "buffers": [{"byteLength": 92, "uri": "data:application/octet-stream;base64,)" + b64 + R"("}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                  {"buffer": 0, "byteOffset": 36, "byteLength": 12},
                  {"buffer": 0, "byteOffset": 48, "byteLength": 36},
                  {"buffer": 0, "byteOffset": 84, "byteLength": 6}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,0,0], "max": [1,1,0]},
                {"bufferView": 1, "componentType": 5121, "normalized": true, "count": 3, "type": "VEC4"},
                {"bufferView": 2, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,0,0], "max": [0,0,2]},
                {"bufferView": 3, "componentType": 5123, "count": )" + std::to_string(indexAccessorCount) + R"(, "type": "SCALAR"}]
})";
}

}  // namespace zdtest
