#pragma once
// A town's ground: flat vertex-coloured quads (grass, plaza, pond, pavements, roads, lane marks),
// drawn in their order, later over earlier, written as a glTF 2.0 model with one embedded buffer.
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace towns {

struct GroundQuad {
    double x0, x1, z0, z1, y;
    std::array<double, 4> colour;  // linear RGBA
};

/// A display colour "#RRGGBB" as the linear RGBA a vertex colour holds.
std::array<double, 4> Linear(const std::string& hex);

/// Writes the model a piece at a time: Pack the quads a batch a call, Encode the buffer a chunk a
/// call, then Finish. Each call's work is bounded by its batch.
class GroundModelBuilder {
public:
    explicit GroundModelBuilder(const std::vector<GroundQuad>* quads) : m_quads(quads) {}
    /// Packs up to `count` more quads; true once all are packed.
    bool Pack(size_t count);
    /// Encodes up to `bytes` more of the buffer; true once all is encoded.
    bool Encode(size_t bytes);
    /// The document and its text.
    nlohmann::json Finish(std::string& text);

private:
    const std::vector<GroundQuad>* m_quads;
    size_t m_packed = 0, m_encoded = 0;
    std::string m_pos, m_normals, m_colours, m_indices, m_data, m_base64;
    double m_min[3] = {0, 0, 0}, m_max[3] = {0, 0, 0};
};

/// The quads as a glTF model; `text` receives its text as the content folder holds it. glTF is
/// right-handed: z is mirrored here, and the engine mirrors it back when it reads the model.
nlohmann::json GroundModelJson(const std::vector<GroundQuad>& quads, std::string& text);

}  // namespace towns
