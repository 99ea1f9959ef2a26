#pragma once
// A model asset loaded from glTF 2.0 (.gltf or .glb): meshes (with vertex colours and morph targets
// as blend shapes), materials, textures and the node hierarchy. Instantiate builds game objects
// that draw it; the Model must outlive them.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/object/Object.h"

namespace eng {

class GameObject;
class Material;
class Mesh;
class Texture;
class Transform;

struct ModelNode {
    std::string name;
    int parent = -1;  ///< index into Nodes(), -1 for roots
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    int mesh = -1;                    ///< index into Meshes(), -1 for none
    std::vector<float> blendWeights;  ///< initial blend-shape weights 0..100
};

class Model : public Object {
public:
    /// Loads a model (converted to the engine's left-handed axes); null with `error` naming the file
    /// and the problem when it cannot be read.
    static std::unique_ptr<Model> Load(const std::string& path, std::string& error);
    /// The same from bytes already in memory; `baseDir` resolves external buffers and images.
    static std::unique_ptr<Model> LoadFromMemory(const std::vector<uint8_t>& bytes, bool binary,
                                                 const std::string& baseDir, std::string& error);
    ~Model() override;

    const std::vector<std::unique_ptr<Mesh>>& Meshes() const { return m_meshes; }
    const std::vector<std::unique_ptr<Material>>& Materials() const { return m_materials; }
    const std::vector<std::unique_ptr<Texture>>& Textures() const { return m_textures; }
    const std::vector<ModelNode>& Nodes() const { return m_nodes; }
    /// Material index of each submesh of each mesh (-1: the default material).
    const std::vector<std::vector<int>>& MeshMaterials() const { return m_meshMaterials; }

    /// Game objects for every node under a new object named after the model. Meshes with blend
    /// shapes get a SkinnedMeshRenderer, the others a MeshFilter and MeshRenderer.
    GameObject* Instantiate(Transform* parent = nullptr) const;
    /// Hands over mesh `index` (the model keeps an empty slot); null for a bad index.
    std::unique_ptr<Mesh> TakeMesh(size_t index);

private:
    Model();
    friend struct GltfReader;
    std::vector<std::unique_ptr<Mesh>> m_meshes;
    std::vector<std::unique_ptr<Material>> m_materials;
    std::vector<std::unique_ptr<Texture>> m_textures;
    std::vector<ModelNode> m_nodes;
    std::vector<std::vector<int>> m_meshMaterials;
};

}  // namespace eng
