/*
 * Builds an engine mesh from the glTF document that the ground builder makes, accepting only that
 * narrow layout. GroundMesh checks the document's shape, decodes the buffer and reads it through
 * Reader, whose View checks an accessor against the buffer before giving out a pointer and whose
 * Floats copies an attribute. Positions are mirrored, colours converted and indices checked and
 * rewound on the way into the mesh data. A failed check leaves a message in `error` and returns
 * null, and JSON exceptions from absent or mistyped fields are caught and end the same way.
 */
#include "game/towns/TownGroundMesh.h"

#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/base/Color.h"
#include "engine/base/Compression.h"
#include "engine/base/MeshData.h"
#include "engine/render/Mesh.h"

namespace towns {

namespace {

// glTF's component type codes, the same numbers the ground writer puts in its accessors.
constexpr int FLOAT = 5126, UNSIGNED_SHORT = 5123, UNSIGNED_INT = 5125;

// Holds references only, so the document, the decoded bytes and the error string must outlive it
// and any pointer from View.
struct Reader {
    const nlohmann::json& g;
    const std::vector<uint8_t>& buffer;
    std::string& error;

    // Returns false so that a bool method can return the call itself; View uses the comma operator
    // to turn it into a null pointer.
    bool Fail(const std::string& why) {
        error = "ground model: " + why;
        return false;
    }

    // The bytes of an accessor: `count` elements of `size` bytes, tightly packed.
    const uint8_t* View(int accessor, int componentType, int components, size_t& count) {
        const auto& accessors = g.at("accessors");
        if (accessor < 0 || static_cast<size_t>(accessor) >= accessors.size()) return Fail("no accessor " + std::to_string(accessor)), nullptr;
        const auto& a = accessors[static_cast<size_t>(accessor)];
        // Indexed by the number of components, so `components` must be 1 to 4.
        static const char* TYPES[] = {"", "SCALAR", "VEC2", "VEC3", "VEC4"};
        if (a.value("componentType", 0) != componentType || a.value("type", "") != TYPES[components] || a.contains("sparse"))
            return Fail("accessor " + std::to_string(accessor) + " is not of the expected kind"), nullptr;
        count = a.value("count", size_t{0});
        const auto& view = g.at("bufferViews").at(a.value("bufferView", size_t{0}));
        // A VEC3 of floats is 12 bytes and a 16-bit index 2. A view without a byteStride counts as
        // tightly packed, since the default below is this same size.
        const size_t size = (componentType == UNSIGNED_SHORT ? 2u : 4u) * static_cast<size_t>(components);
        if (view.value("buffer", 0) != 0 || view.value("byteStride", size) != size)
            return Fail("accessor " + std::to_string(accessor) + " is interleaved or in another buffer"), nullptr;
        const size_t offset = view.value("byteOffset", size_t{0}) + a.value("byteOffset", size_t{0});
        // The order matters: once the offset is known to be inside the buffer the subtraction
        // cannot wrap, and dividing bounds count before it is multiplied. With 100 bytes, offset
        // 40 and size 12, at most 60 / 12 = 5 elements pass.
        if (offset > buffer.size() || count > (buffer.size() - offset) / size || count * size > view.value("byteLength", size_t{0}))
            return Fail("accessor " + std::to_string(accessor) + " runs past its buffer"), nullptr;
        return buffer.data() + offset;
    }

    // `expected` is the vertex count, so that one index can address all the attributes. The bytes
    // are copied because the buffer promises no alignment for float.
    bool Floats(int accessor, int components, size_t expected, std::vector<float>& out) {
        size_t count = 0;
        const uint8_t* p = View(accessor, FLOAT, components, count);
        if (!p) return false;
        if (count != expected) return Fail("an attribute's count differs from POSITION");
        out.resize(count * static_cast<size_t>(components));
        std::memcpy(out.data(), p, out.size() * sizeof(float));
        return true;
    }
};

// Clamps at zero first, since a fractional power of a negative number is NaN.
float ToDisplay(float v) { return static_cast<float>(std::pow(std::max(static_cast<double>(v), 0.0), 1.0 / 2.2)); }

}  // namespace

std::unique_ptr<eng::Mesh> GroundMesh(const nlohmann::json& g, std::string& error) {
    try {
        const auto& buffers = g.at("buffers");
        const auto& meshes = g.at("meshes");
        if (buffers.size() != 1 || meshes.size() != 1 || meshes[0].at("primitives").size() != 1) {
            error = "ground model: not one mesh of one primitive in one buffer";
            return nullptr;
        }
        const std::string uri = buffers[0].value("uri", "");
        const std::string prefix = "data:application/octet-stream;base64,";
        // Must match, character for character, the prefix that GroundModelBuilder::Pack writes.
        if (uri.compare(0, prefix.size(), prefix) != 0) {
            error = "ground model: the buffer is not embedded";
            return nullptr;
        }
        std::optional<std::vector<uint8_t>> bytes = eng::Base64::Decode(std::string_view(uri).substr(prefix.size()));
        if (!bytes) {
            error = "ground model: the buffer is not base64";
            return nullptr;
        }
        Reader r{g, *bytes, error};
        const auto& prim = meshes[0]["primitives"][0];
        const auto& attributes = prim.at("attributes");
        // An absent mode means triangles in glTF, hence the default of 4. With the three names
        // present, a size of 3 rules out further attributes, which this reader would otherwise
        // drop silently.
        if (prim.value("mode", 4) != 4 || !attributes.contains("POSITION") || !attributes.contains("NORMAL") ||
            !attributes.contains("COLOR_0") || attributes.size() != 3 || !prim.contains("indices") || prim.contains("targets")) {
            error = "ground model: the primitive is not coloured triangles with normals";
            return nullptr;
        }
        // Asks for the positions' view first only to learn n, which the three reads below are then
        // held to.
        size_t n = 0;
        if (!r.View(attributes["POSITION"].get<int>(), FLOAT, 3, n)) return nullptr;
        std::vector<float> pos, nor, col;
        if (!r.Floats(attributes["POSITION"].get<int>(), 3, n, pos) || !r.Floats(attributes["NORMAL"].get<int>(), 3, n, nor) ||
            !r.Floats(attributes["COLOR_0"].get<int>(), 4, n, col))
            return nullptr;
        eng::MeshData d;
        d.positions.reserve(n);
        d.normals.reserve(n);
        d.colors.reserve(n);
        // glTF is right-handed: z is mirrored, as the model reader does.
        for (size_t i = 0; i < n; ++i) {
            d.positions.emplace_back(pos[i * 3], pos[i * 3 + 1], -pos[i * 3 + 2]);
            d.normals.emplace_back(nor[i * 3], nor[i * 3 + 1], -nor[i * 3 + 2]);
            // Only red, green and blue go through the curve; alpha is linear already.
            const float* c = &col[i * 4];
            d.colors.push_back(eng::Color32::From(eng::Color(ToDisplay(c[0]), ToDisplay(c[1]), ToDisplay(c[2]), c[3])));
        }
        const int indices = prim["indices"].get<int>();
        // A type other than 32-bit is asked for as 16-bit, so View refuses 8-bit indices. A
        // negative accessor number turns into a huge one here, and at() throws.
        const int type = g.at("accessors").at(static_cast<size_t>(indices)).value("componentType", 0);
        size_t count = 0;
        const uint8_t* p = r.View(indices, type == UNSIGNED_INT ? UNSIGNED_INT : UNSIGNED_SHORT, 1, count);
        if (!p) return nullptr;
        // Drops indices that do not complete a triangle: 14 become 12.
        std::vector<uint32_t> idx(count - count % 3);
        for (size_t i = 0; i < idx.size(); ++i) {
            uint32_t v = 0;
            if (type == UNSIGNED_INT) std::memcpy(&v, p + i * 4, 4);
            else {
                uint16_t s = 0;
                std::memcpy(&s, p + i * 2, 2);
                v = s;
            }
            // Checked before the mesh is made, so no triangle in it refers to a vertex it does not
            // have.
            if (v >= n) {
                error = "ground model: an index past its vertices";
                return nullptr;
            }
            idx[i] = v;
        }
        // The mirror turns windings round: reverse them to the engine's clockwise front faces.
        for (size_t i = 0; i + 2 < idx.size(); i += 3) std::swap(idx[i + 1], idx[i + 2]);
        d.submeshes.push_back(std::move(idx));
        return std::make_unique<eng::Mesh>(std::move(d), meshes[0].value("name", "Mesh"));
    } catch (const nlohmann::json::exception& e) {
        error = std::string("ground model: ") + e.what();
        return nullptr;
    }
}

}  // namespace towns
