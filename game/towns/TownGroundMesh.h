#pragma once
// A generated town's ground as a mesh, straight from the generator's glTF document: its one
// embedded buffer decoded and read as the engine's model reader reads it (z mirrored, windings
// reversed, vertex colours from linear to display), without writing and parsing the model's text,
// which would cost a frame of its own on a phone.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace eng {
class Mesh;
}

namespace towns {

/// The mesh of a ground model of one mesh and one primitive with float positions, normals and
/// colours and 16- or 32-bit indices in one base64 buffer; null, with `error`, for anything else
/// (Model::LoadFromMemory reads those).
std::unique_ptr<eng::Mesh> GroundMesh(const nlohmann::json& gltf, std::string& error);

}  // namespace towns
