/*
 * Turns glTF bytes into a Model and builds game objects from it. Load reads a file and passes its
 * bytes to LoadFromMemory, which parses them with tinygltf and runs a GltfReader over the result:
 * textures, materials, meshes, then nodes, since later steps look up what earlier ones stored. A
 * bad index or short data ends the load with a null result and the first error found. List
 * positions follow the file's own numbering, so an unusable texture still takes a slot.
 * Instantiate gives the game objects raw pointers to meshes and materials that the Model goes on
 * owning.
 */
#include "engine/render/Model.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>

#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"

namespace eng {

// Reads a parsed glTF into engine assets. glTF is right-handed with counter-clockwise front faces:
// z is mirrored, and each triangle's winding is reversed to the engine's clockwise front faces (a
// mirror alone keeps faces counter-clockwise as seen from their mirrored front).
struct GltfReader {
    // The reader borrows the parsed file, the model being filled and the caller's error string. It
    // must not outlive them, so LoadFromMemory keeps it as a local.
    const tinygltf::Model& g;
    Model& out;
    std::string& error;

    // Reads accessor `index` as floats, `comps` per element; false (with error) when it is malformed.
    bool ReadFloats(int index, int comps, std::vector<float>& values) {
        if (index < 0 || size_t(index) >= g.accessors.size()) return Fail("accessor " + std::to_string(index) + " does not exist");
        const tinygltf::Accessor& a = g.accessors[size_t(index)];
        const int n = tinygltf::GetNumComponentsInType(uint32_t(a.type));
        // Callers divide the float count by a fixed component count, so the type must match
        // exactly: a VEC4 accessor read as NORMAL is refused rather than read with shifted values.
        if (n != comps) return Fail("accessor " + std::to_string(index) + " has " + std::to_string(n) + " components, expected " + std::to_string(comps));
        // The zero fill matters: an accessor without a buffer view stands for zeros, and a sparse
        // block may then replace some of its elements.
        values.assign(a.count * size_t(comps), 0.0f);
        if (a.bufferView >= 0 && !ReadDense(a, a.bufferView, a.byteOffset, a.componentType, comps, a.count, values.data()))
            return false;
        // Sparse data overwrites single elements of the dense values. With three components and
        // indices {5, 9}, floats 0-2 of sv go to values 15-17 and floats 3-5 go to values 27-29.
        if (a.sparse.isSparse) {
            std::vector<uint32_t> idx;
            if (!ReadIndices(a.sparse.indices.bufferView, size_t(a.sparse.indices.byteOffset),
                             a.sparse.indices.componentType, size_t(a.sparse.count), idx))
                return false;
            std::vector<float> sv(size_t(a.sparse.count) * size_t(comps));
            if (!ReadDense(a, a.sparse.values.bufferView, size_t(a.sparse.values.byteOffset), a.componentType, comps,
                           size_t(a.sparse.count), sv.data()))
                return false;
            for (size_t i = 0; i < idx.size(); ++i) {
                // Checked before the copy, because the index comes from the file and sets the
                // write position in values.
                if (idx[i] >= a.count) return Fail("sparse index out of range in accessor " + std::to_string(index));
                std::memcpy(&values[size_t(idx[i]) * size_t(comps)], &sv[i * size_t(comps)], sizeof(float) * size_t(comps));
            }
        }
        return true;
    }

    // Converts `count` elements to floats and packs them tightly into dst, which must have room
    // for count * comps values. `offset` is relative to the view; the accessor is used just for
    // its normalized flag. Sparse values pass their own view and offset but share the accessor's
    // component type.
    bool ReadDense(const tinygltf::Accessor& a, int viewIndex, size_t offset, int componentType, int comps, size_t count,
                   float* dst) {
        if (viewIndex < 0 || size_t(viewIndex) >= g.bufferViews.size()) return Fail("buffer view out of range");
        const tinygltf::BufferView& view = g.bufferViews[size_t(viewIndex)];
        if (view.buffer < 0 || size_t(view.buffer) >= g.buffers.size()) return Fail("buffer out of range");
        const std::vector<unsigned char>& data = g.buffers[size_t(view.buffer)].data;
        const int csize = tinygltf::GetComponentSizeInBytes(uint32_t(componentType));
        if (csize <= 0) return Fail("unknown component type " + std::to_string(componentType));
        const size_t elem = size_t(csize) * size_t(comps);
        // A stride of 0 means tightly packed elements. In an interleaved view with stride 32, a
        // float VEC3 takes 12 bytes and the next one starts 32 bytes after the last.
        const size_t stride = view.byteStride ? view.byteStride : elem;
        const size_t start = view.byteOffset + offset;
        // The last element needs its own bytes but not a full stride: 3 elements of 12 bytes at
        // stride 32 take 2 * 32 + 12 = 76 bytes. The end must lie within both the buffer and the
        // view. Testing count first keeps count - 1 from wrapping when there are no elements.
        if (count > 0 && (start + stride * (count - 1) + elem > data.size() || offset + stride * (count - 1) + elem > view.byteLength))
            return Fail("accessor data runs past its buffer");
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* p = data.data() + start + stride * i;
            for (int c = 0; c < comps; ++c) {
                const unsigned char* q = p + size_t(c) * size_t(csize);
                float v = 0.0f;
                switch (componentType) {
                    // Copied with memcpy because the bytes may not be aligned for a float; the
                    // wider integer types below do the same.
                    case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, q, 4); break;
                    // Normalized bytes map 0..255 to 0..1, so 51 becomes 0.2. Without the flag the
                    // integer value is kept, and 51 stays 51.
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = a.normalized ? *q / 255.0f : float(*q); break;
                    case TINYGLTF_COMPONENT_TYPE_BYTE: {
                        int8_t s;
                        std::memcpy(&s, q, 1);
                        // The signed range has one extra negative value: -128 / 127 is about
                        // -1.008, so it is clamped to -1. The 16-bit case does the same for
                        // -32768.
                        v = a.normalized ? std::fmax(s / 127.0f, -1.0f) : float(s);
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                        uint16_t s;
                        std::memcpy(&s, q, 2);
                        v = a.normalized ? s / 65535.0f : float(s);
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_SHORT: {
                        int16_t s;
                        std::memcpy(&s, q, 2);
                        v = a.normalized ? std::fmax(s / 32767.0f, -1.0f) : float(s);
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                        uint32_t s;
                        std::memcpy(&s, q, 4);
                        v = float(s);
                        break;
                    }
                    // Reached by component types that have a known size but no conversion here,
                    // such as double.
                    default: return Fail("unsupported component type " + std::to_string(componentType));
                }
                dst[i * size_t(comps) + size_t(c)] = v;
            }
        }
        return true;
    }

    // Reads integers without going through float, which cannot hold every whole number above
    // 16777216. It serves both triangle indices and the index list of sparse accessors.
    bool ReadIndices(int viewIndex, size_t offset, int componentType, size_t count, std::vector<uint32_t>& out) {
        if (viewIndex < 0 || size_t(viewIndex) >= g.bufferViews.size()) return Fail("index buffer view out of range");
        const tinygltf::BufferView& view = g.bufferViews[size_t(viewIndex)];
        if (view.buffer < 0 || size_t(view.buffer) >= g.buffers.size()) return Fail("buffer out of range");
        const std::vector<unsigned char>& data = g.buffers[size_t(view.buffer)].data;
        const int csize = tinygltf::GetComponentSizeInBytes(uint32_t(componentType));
        if (csize != 1 && csize != 2 && csize != 4) return Fail("bad index component type");
        const size_t stride = view.byteStride ? view.byteStride : size_t(csize);
        const size_t start = view.byteOffset + offset;
        // The same end test as in ReadDense, with one index as the element. A count of 0 passes
        // and leaves `out` empty.
        if (count > 0 && (start + stride * (count - 1) + size_t(csize) > data.size() || offset + stride * (count - 1) + size_t(csize) > view.byteLength))
            return Fail("indices run past their buffer");
        out.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* p = data.data() + start + stride * i;
            // Indices of one, two or four bytes are widened to 32 bits, so callers handle a single
            // type.
            uint32_t v = 0;
            if (csize == 1) v = *p;
            else if (csize == 2) { uint16_t s; std::memcpy(&s, p, 2); v = s; }
            else std::memcpy(&v, p, 4);
            out[i] = v;
        }
        return true;
    }

    // Checks the accessor itself, then leaves the view, range and component size checks to
    // ReadIndices. The values are not compared with a vertex count here; Meshes does that.
    bool ReadAccessorIndices(int index, std::vector<uint32_t>& out) {
        if (index < 0 || size_t(index) >= g.accessors.size()) return Fail("index accessor does not exist");
        const tinygltf::Accessor& a = g.accessors[size_t(index)];
        if (a.type != TINYGLTF_TYPE_SCALAR) return Fail("index accessor is not scalar");
        return ReadIndices(a.bufferView, a.byteOffset, a.componentType, a.count, out);
    }

    // Keeps the first reason, so an outer caller can add a general message without hiding the
    // precise one: when ReadFloats fails inside readVec3, "count differs from POSITION" does not
    // replace its text. A string that is not empty on entry stays as it is. The false result lets
    // callers write `return Fail(...)`.
    bool Fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }

    // Applies a 1/2.2 power to linear colour, so 0.5 becomes about 0.73. Negative input is raised
    // to 0 first, since a fractional power of a negative number is NaN. Alpha is coverage, not
    // light, and passes through unchanged.
    static Color LinearToDisplay(double r, double g, double b, double a) {
        auto f = [](double v) { return float(std::pow(std::max(v, 0.0), 1.0 / 2.2)); };
        return Color(f(r), f(g), f(b), float(a));
    }

    // Adds exactly one entry per glTF texture, null where the image cannot be used, because
    // materials refer to textures by position. Dropping an entry would shift every later index.
    bool Textures() {
        for (const tinygltf::Texture& t : g.textures) {
            if (t.source < 0 || size_t(t.source) >= g.images.size()) {
                out.m_textures.push_back(nullptr);
                continue;
            }
            const tinygltf::Image& img = g.images[size_t(t.source)];
            // A missing, undecoded or non-8-bit image leaves an empty slot and the load goes on;
            // pixel data shorter than its stated size fails the whole load below.
            if (img.width <= 0 || img.height <= 0 || img.image.empty() || img.bits != 8) {
                out.m_textures.push_back(nullptr);
                continue;
            }
            Image im(img.width, img.height);
            const int comp = img.component;
            // Checks the byte count before the pixel loop reads: a 4 x 2 image with 3 components
            // needs 24 bytes. Starting with size_t makes the product use that type throughout.
            if (comp < 1 || comp > 4 || img.image.size() < size_t(img.width) * img.height * comp) return Fail("image data too short");
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x) {
                    // File rows run top-down; ours bottom-up.
                    const unsigned char* s = img.image.data() + (size_t(img.height - 1 - y) * img.width + x) * comp;
                    Color32 c(s[0], comp > 1 ? s[1] : s[0], comp > 2 ? s[2] : s[0], comp == 4 ? s[3] : (comp == 2 ? s[1] : 255));
                    im.SetPixel(x, y, c);
                }
            auto tex = std::make_unique<Texture>(im, true);
            tex->SetName(img.name.empty() ? t.name : img.name);
            out.m_textures.push_back(std::move(tex));
        }
        return true;
    }

    // Must run after Textures, whose pointers it borrows. It cannot fail: missing or bad values
    // fall back to defaults.
    void Materials() {
        for (const tinygltf::Material& m : g.materials) {
            const auto& pbr = m.pbrMetallicRoughness;
            const auto& f = pbr.baseColorFactor;
            // The factor is linear in glTF, hence the conversion. Without exactly four numbers the
            // colour is white, which leaves a texture untinted.
            Color c = f.size() == 4 ? LinearToDisplay(f[0], f[1], f[2], f[3]) : Color::white();
            const bool unlit = m.extensions.count("KHR_materials_unlit") > 0;
            const bool blend = m.alphaMode == "BLEND";
            // Two independent flags pick one of four shaders; BLEND together with the unlit
            // extension gives TransparentUnlit.
            MaterialShader shader = blend ? (unlit ? MaterialShader::TransparentUnlit : MaterialShader::Transparent)
                                          : (unlit ? MaterialShader::Unlit : MaterialShader::Lit);
            auto mat = std::make_unique<Material>(shader, c, m.name.empty() ? "Material" : m.name);
            mat->SetDoubleSided(m.doubleSided);
            // Roughness and smoothness are opposites: roughness 0.3 gives smoothness 0.7.
            mat->SetSmoothness(float(1.0 - pbr.roughnessFactor));
            int ti = pbr.baseColorTexture.index;
            // The model keeps ownership and the material gets a raw pointer, which is null if
            // Textures left that slot empty. An index outside the list sets no texture.
            if (ti >= 0 && size_t(ti) < out.m_textures.size()) mat->SetMainTexture(out.m_textures[size_t(ti)].get());
            out.m_materials.push_back(std::move(mat));
        }
    }

    // Merges the triangle primitives of each glTF mesh into one MeshData: vertices are appended to
    // shared arrays and each primitive becomes one submesh. The vertex arrays must stay the same
    // length, so a primitive that lacks an attribute adds filler for it; arrays that turn out
    // useless are dropped at the end.
    bool Meshes() {
        for (const tinygltf::Mesh& gm : g.meshes) {
            MeshData d;
            std::vector<int> mats;
            size_t targetCount = 0;
            // Primitives may differ in their number of morph targets. The mesh gets the largest
            // number, and a primitive with fewer adds zero deltas for the rest.
            for (const auto& prim : gm.primitives) targetCount = std::max(targetCount, prim.targets.size());
            d.blendShapes.resize(targetCount);
            for (size_t t = 0; t < targetCount; ++t) d.blendShapes[t].name = "Shape" + std::to_string(t);
            // Target names live in the mesh's extras by convention.
            if (gm.extras.Has("targetNames")) {
                const tinygltf::Value& names = gm.extras.Get("targetNames");
                for (size_t t = 0; t < targetCount && t < names.ArrayLen(); ++t)
                    if (names.Get(int(t)).IsString()) d.blendShapes[t].name = names.Get(int(t)).Get<std::string>();
            }
            // anyNormals starts true and turns false at the first primitive without normals, so it
            // really means that every drawn primitive has them. The other two turn true at the
            // first primitive that has the attribute.
            bool anyColor = false, anyNormals = true, anyUv = false;
            for (const auto& prim : gm.primitives) {
                // A mode of -1 counts as triangles. A skipped primitive adds neither a submesh nor
                // a material entry, so the two lists stay in step.
                if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) continue;  // lines and points are not drawn
                auto pos = prim.attributes.find("POSITION");
                if (pos == prim.attributes.end()) return Fail("mesh '" + gm.name + "' has a primitive without POSITION");
                std::vector<float> p;
                if (!ReadFloats(pos->second, 3, p)) return false;
                // Number of vertices from earlier primitives. File indices start at 0 in each
                // primitive, so after a first one of 24 vertices, index 0 of the second becomes
                // 24.
                const size_t base = d.positions.size();
                const size_t n = p.size() / 3;
                for (size_t i = 0; i < n; ++i) d.positions.emplace_back(p[i * 3], p[i * 3 + 1], -p[i * 3 + 2]);
                // Appends one vector per vertex of this primitive, with z mirrored like the
                // positions. A missing attribute is no error: it clears `have` and pads to base +
                // n with default vectors.
                auto readVec3 = [&](const char* name, std::vector<Vector3>& dst, bool& have) -> bool {
                    auto it = prim.attributes.find(name);
                    std::vector<float> v;
                    if (it == prim.attributes.end()) {
                        have = false;
                        dst.resize(base + n);
                        return true;
                    }
                    // A different count would break the pairing of vertex and attribute for this
                    // primitive and those after it.
                    if (!ReadFloats(it->second, 3, v) || v.size() / 3 != n) return Fail(std::string(name) + " count differs from POSITION");
                    dst.resize(base);
                    for (size_t i = 0; i < n; ++i) dst.emplace_back(v[i * 3], v[i * 3 + 1], -v[i * 3 + 2]);
                    return true;
                };
                bool haveN = true;
                if (!readVec3("NORMAL", d.normals, haveN)) return false;
                anyNormals = anyNormals && haveN;
                auto uv = prim.attributes.find("TEXCOORD_0");
                d.uvs.resize(base);
                if (uv != prim.attributes.end()) {
                    std::vector<float> v;
                    if (!ReadFloats(uv->second, 2, v) || v.size() / 2 != n) return Fail("TEXCOORD_0 count differs from POSITION");
                    // v is flipped because Textures stores rows bottom-up: v = 0.25 in the file
                    // becomes 0.75.
                    for (size_t i = 0; i < n; ++i) d.uvs.emplace_back(v[i * 2], 1.0f - v[i * 2 + 1]);
                    anyUv = true;
                } else {
                    d.uvs.resize(base + n);
                }
                auto col = prim.attributes.find("COLOR_0");
                d.colors.resize(base, Color32(255, 255, 255, 255));
                if (col != prim.attributes.end()) {
                    // The accessor is looked up here, ahead of the check in ReadFloats, because
                    // its type decides whether three or four components are asked for.
                    if (col->second < 0 || size_t(col->second) >= g.accessors.size()) return Fail("COLOR_0 accessor does not exist");
                    const tinygltf::Accessor& a = g.accessors[size_t(col->second)];
                    int comps = tinygltf::GetNumComponentsInType(uint32_t(a.type));
                    std::vector<float> v;
                    if ((comps != 3 && comps != 4) || !ReadFloats(col->second, comps, v) || v.size() / size_t(comps) != n)
                        return Fail("COLOR_0 is malformed");
                    // Integer colours are normalised by definition.
                    float scale = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && !a.normalized ? 1.0f / 255.0f
                                  : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT && !a.normalized ? 1.0f / 65535.0f
                                                                                                              : 1.0f;
                    // scale covers integer colours without the normalized flag: byte 128 arrives
                    // as 128.0 and becomes 0.502, then about 0.73 for display. With the flag set
                    // ReadDense has already divided, so scale is 1. Three-component colours get
                    // alpha 1.
                    for (size_t i = 0; i < n; ++i) {
                        const float* c = &v[i * size_t(comps)];
                        Color lin(c[0] * scale, c[1] * scale, c[2] * scale, comps == 4 ? c[3] * scale : 1.0f);
                        d.colors.push_back(Color32::From(LinearToDisplay(lin.r, lin.g, lin.b, lin.a)));
                    }
                    anyColor = true;
                } else {
                    d.colors.resize(base + n, Color32(255, 255, 255, 255));
                }
                // Runs up to the mesh's target count, not the primitive's, so each shape gets n
                // more deltas from each primitive.
                for (size_t t = 0; t < targetCount; ++t) {
                    BlendShapeData& bs = d.blendShapes[t];
                    bs.deltaPositions.resize(base, Vector3());
                    bs.deltaNormals.resize(base, Vector3());
                    const std::map<std::string, int>* target = t < prim.targets.size() ? &prim.targets[t] : nullptr;
                    // Deltas are differences of positions or normals, so the same z mirror applies
                    // to them. A missing target or attribute gives zeros, which leave those
                    // vertices unmoved.
                    auto delta = [&](const char* name, std::vector<Vector3>& dst) -> bool {
                        if (target) {
                            auto it = target->find(name);
                            if (it != target->end()) {
                                std::vector<float> v;
                                if (!ReadFloats(it->second, 3, v) || v.size() / 3 != n) return Fail(std::string("morph target ") + name + " count differs from POSITION");
                                for (size_t i = 0; i < n; ++i) dst.emplace_back(v[i * 3], v[i * 3 + 1], -v[i * 3 + 2]);
                                return true;
                            }
                        }
                        dst.resize(base + n, Vector3());
                        return true;
                    };
                    if (!delta("POSITION", bs.deltaPositions) || !delta("NORMAL", bs.deltaNormals)) return false;
                }
                std::vector<uint32_t> idx;
                // A primitive without indices uses its vertices in order, three to a triangle.
                if (prim.indices >= 0) {
                    if (!ReadAccessorIndices(prim.indices, idx)) return false;
                } else {
                    idx.resize(n);
                    for (size_t i = 0; i < n; ++i) idx[i] = uint32_t(i);
                }
                // The index is compared with this primitive's own vertex count before it is
                // shifted by base; after the shift the test would no longer fit.
                for (uint32_t& i : idx) {
                    if (i >= n) return Fail("mesh '" + gm.name + "' has an index past its vertices");
                    i += uint32_t(base);
                }
                // Drops an incomplete last triangle: 8 indices are cut to 6.
                idx.resize(idx.size() - idx.size() % 3);
                // Swapping the last two corners reverses the winding: (0, 1, 2) becomes (0, 2, 1).
                for (size_t i = 0; i + 2 < idx.size(); i += 3) std::swap(idx[i + 1], idx[i + 2]);
                d.submeshes.push_back(std::move(idx));
                // Stores -1 for no material or an index outside the file's list; Instantiate turns
                // it into the default material.
                mats.push_back(prim.material >= 0 && size_t(prim.material) < g.materials.size() ? prim.material : -1);
            }
            // One primitive without normals discards them for the whole mesh, and they are
            // recalculated below. UVs and colours are dropped only if no primitive had them;
            // otherwise the filler stays.
            if (!anyNormals) d.normals.clear();
            if (!anyUv) d.uvs.clear();
            if (!anyColor) d.colors.clear();
            // Looks across all shapes together: a single nonzero normal delta keeps the arrays of
            // every shape, otherwise all of them are emptied.
            bool anyNormalDelta = false;
            for (auto& bs : d.blendShapes)
                for (const Vector3& v : bs.deltaNormals) anyNormalDelta = anyNormalDelta || v.SqrMagnitude() > 0.0f;
            if (!anyNormalDelta)
                for (auto& bs : d.blendShapes) bs.deltaNormals.clear();
            auto mesh = std::make_unique<Mesh>(std::move(d), gm.name.empty() ? "Mesh" : gm.name);
            // Tests the flag rather than d.normals, because d has been moved into the mesh by now.
            if (!anyNormals) mesh->RecalculateNormals();
            // The two lists grow together, as Instantiate uses one index for both. A mesh without
            // drawable primitives is still added, so that node indices keep their meaning.
            out.m_meshes.push_back(std::move(mesh));
            out.m_meshMaterials.push_back(std::move(mats));
        }
        return true;
    }

    // Fills one ModelNode per glTF node at the same index, then links parents. Nothing here fails:
    // a bad mesh index becomes -1 and a bad child link is ignored.
    void Nodes() {
        out.m_nodes.resize(g.nodes.size());
        for (size_t i = 0; i < g.nodes.size(); ++i) {
            const tinygltf::Node& n = g.nodes[i];
            ModelNode& m = out.m_nodes[i];
            m.name = n.name.empty() ? "Node" + std::to_string(i) : n.name;
            m.mesh = n.mesh >= 0 && size_t(n.mesh) < out.m_meshes.size() ? n.mesh : -1;
            // A full matrix takes precedence over separate translation, rotation and scale.
            if (n.matrix.size() == 16) {
                Matrix4x4 mm;
                for (int k = 0; k < 16; ++k) mm.m[k] = float(n.matrix[size_t(k)]);
                // Mirror z on both sides: M' = S M S with S = diag(1, 1, -1).
                for (int r = 0; r < 4; ++r)
                    for (int c = 0; c < 4; ++c)
                        if ((r == 2) != (c == 2)) mm(r, c) = -mm(r, c);
                // Read after the mirror, which negates entries with exactly one index equal to 2:
                // the z translation changes sign while the z diagonal stays. Just position,
                // rotation and scale are kept, so shear is lost.
                m.position = mm.GetPosition();
                m.rotation = mm.GetRotation();
                m.scale = mm.LossyScale();
            } else {
                if (n.translation.size() == 3) m.position = Vector3(float(n.translation[0]), float(n.translation[1]), -float(n.translation[2]));
                // Mirroring z reverses turns about x and y but not about z, so x and y change
                // sign. A quarter turn about y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0,
                // 0.707).
                if (n.rotation.size() == 4)
                    m.rotation = Quaternion(-float(n.rotation[0]), -float(n.rotation[1]), float(n.rotation[2]), float(n.rotation[3])).Normalized();
                // Scale has no handedness along its axes, so the mirror leaves it as it is.
                if (n.scale.size() == 3) m.scale = Vector3(float(n.scale[0]), float(n.scale[1]), float(n.scale[2]));
            }
            // The node's own weights win over the mesh's defaults. The file's mesh list is indexed
            // only after m.mesh was found valid; without a mesh the node's empty list is used.
            const std::vector<double>& w = !n.weights.empty() ? n.weights : (m.mesh >= 0 ? g.meshes[size_t(n.mesh)].weights : n.weights);
            // Weights of 0..1 become 0..100, clamped first: 0.35 gives 35 and 1.4 gives 100.
            for (double v : w) m.blendWeights.push_back(float(std::clamp(v, 0.0, 1.0) * 100.0));
        }
        // glTF lists children and the engine stores parents. The first node to list a child keeps
        // it; later claims, links to itself and indices outside the list are ignored.
        for (size_t i = 0; i < g.nodes.size(); ++i)
            for (int c : g.nodes[i].children)
                if (c >= 0 && size_t(c) < out.m_nodes.size() && size_t(c) != i && out.m_nodes[size_t(c)].parent < 0)
                    out.m_nodes[size_t(c)].parent = int(i);
        // A child listed under its own descendant would make a cycle: cut such links.
        for (size_t i = 0; i < out.m_nodes.size(); ++i) {
            // With N nodes a climb to a root takes at most N - 1 steps, so more than N proves a
            // cycle. If nodes 0 and 1 are each other's parent, the third step from node 0 exceeds
            // 2 and makes it a root; node 1 then ends its climb there. Instantiate relies on this.
            int steps = 0;
            for (int p = out.m_nodes[i].parent; p >= 0; p = out.m_nodes[size_t(p)].parent)
                if (++steps > int(out.m_nodes.size())) {
                    out.m_nodes[i].parent = -1;
                    break;
                }
        }
    }
};

Model::Model() : Object("Model") {}
// Defined here, where Mesh, Material and Texture are complete types; the header only declares
// them, and deleting through unique_ptr needs the full definitions.
Model::~Model() = default;

// `binary` chooses between the .glb and .gltf parsers; the bytes are not inspected to decide. On
// failure the half-filled model is freed on return and `error` holds the reason, without a file
// name, which Load adds.
std::unique_ptr<Model> Model::LoadFromMemory(const std::vector<uint8_t>& bytes, bool binary, const std::string& baseDir,
                                             std::string& error) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model g;
    std::string err, warn;
    bool ok = binary ? loader.LoadBinaryFromMemory(&g, &err, &warn, bytes.data(), unsigned(bytes.size()), baseDir)
                     : loader.LoadASCIIFromString(&g, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                                  unsigned(bytes.size()), baseDir);
    if (!ok) {
        error = err.empty() ? "not a glTF 2.0 file" : err;
        return nullptr;
    }
    // Uses new directly because the constructor is private and out of reach for make_unique.
    std::unique_ptr<Model> model(new Model());
    GltfReader r{g, *model, error};
    // The order is fixed: Materials takes pointers from the texture list, and Nodes checks its
    // mesh indices against the mesh list. Only textures and meshes can fail the load.
    if (!r.Textures()) return nullptr;
    r.Materials();
    if (!r.Meshes()) return nullptr;
    r.Nodes();
    return model;
}

std::unique_ptr<Model> Model::Load(const std::string& path, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": cannot open";
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    // The format is taken from the first four bytes, not from the extension, so a renamed file
    // still loads.
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    size_t slash = path.find_last_of('/');
    // External buffers and images are looked up beside the model: "models/cat.gltf" gives
    // "models", and a bare file name gives the current directory.
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    auto model = LoadFromMemory(bytes, binary, dir, error);
    if (!model) {
        error = path + ": " + error;
        return nullptr;
    }
    size_t dot = path.find_last_of('.');
    // Names the model after the file without folder and last extension: "models/cat.v2.glb" has
    // its slash at 6 and last dot at 13, so 6 characters from 7 give "cat.v2". Without a slash,
    // npos + 1 wraps to 0 and the arithmetic still holds. A dot inside a folder name is not taken
    // for an extension.
    model->SetName(path.substr(slash == std::string::npos ? 0 : slash + 1,
                               dot == std::string::npos || dot < slash + 1 ? std::string::npos : dot - slash - 1));
    return model;
}

// The emptied slot stays in the list, so other mesh indices remain valid. Taking the same mesh
// twice gives null the second time, and Instantiate draws nothing for it.
std::unique_ptr<Mesh> Model::TakeMesh(size_t index) {
    if (index >= m_meshes.size()) return nullptr;
    return std::move(m_meshes[index]);
}

GameObject* Model::Instantiate(Transform* parent) const {
    GameObject* root = GameObject::Create(Name(), parent);
    std::vector<GameObject*> made(m_nodes.size(), nullptr);
    // Parents before children: walk until every node is placed (the hierarchy has no cycles).
    size_t placed = 0;
    // Nodes may come before their parents in the file, so passes repeat. If node 0 is a child of
    // node 2, the first pass creates node 2 and the second creates node 0.
    while (placed < m_nodes.size()) {
        size_t before = placed;
        for (size_t i = 0; i < m_nodes.size(); ++i) {
            if (made[i]) continue;
            const ModelNode& n = m_nodes[i];
            if (n.parent >= 0 && !made[size_t(n.parent)]) continue;
            Transform* p = n.parent >= 0 ? made[size_t(n.parent)]->GetTransform() : root->GetTransform();
            GameObject* go = GameObject::Create(n.name, p);
            go->GetTransform()->SetLocalPositionAndRotation(n.position, n.rotation);
            go->GetTransform()->SetLocalScale(n.scale);
            // The slot is null after TakeMesh; the node is still created, without a renderer, so
            // its children have a parent.
            if (n.mesh >= 0 && m_meshes[size_t(n.mesh)]) {
                Mesh* mesh = m_meshes[size_t(n.mesh)].get();
                std::vector<Material*> mats;
                // Builds one material per submesh, in submesh order.
                for (int mi : m_meshMaterials[size_t(n.mesh)])
                    mats.push_back(mi >= 0 && size_t(mi) < m_materials.size() ? m_materials[size_t(mi)].get() : Material::Default());
                if (mesh->BlendShapeCount() > 0) {
                    auto* smr = go->AddComponent<SkinnedMeshRenderer>();
                    smr->SetSharedMesh(mesh);
                    smr->SetSharedMaterials(mats);
                    for (size_t w = 0; w < n.blendWeights.size(); ++w) smr->SetBlendShapeWeight(int(w), n.blendWeights[w]);
                } else {
                    go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
                    go->AddComponent<MeshRenderer>()->SetSharedMaterials(mats);
                }
            }
            made[i] = go;
            ++placed;
        }
        // A pass that places nothing could never make progress later, so the loop ends instead of
        // running forever.
        if (placed == before) break;
    }
    return root;
}

}  // namespace eng
