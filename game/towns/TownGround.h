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

/// The quads as a glTF model; `text` receives its text as the content folder holds it. glTF is
/// right-handed: z is mirrored here, and the engine mirrors it back when it reads the model.
nlohmann::json GroundModelJson(const std::vector<GroundQuad>& quads, std::string& text);

}  // namespace towns
