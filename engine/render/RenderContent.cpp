/*
 * Fills two registries so that content can name render types and load render assets: TypeRegistry
 * maps names to component and material types, and Resources maps a requested type plus file
 * extensions to a loader. Loaders share one shape: load from the file, report an error on failure,
 * name the result after its content path, and hand ownership back as an Object pointer. A null
 * result tells the caller that nothing was loaded.
 */
#include "engine/render/RenderContent.h"

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace eng {
void RegisterRenderContent() {
    // The flag is set before the registrations, so a repeated or nested call returns at once and
    // no type or loader is registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    // Locals: this runs during static initialisation, before other files' globals are made.
    const std::vector<std::string> IMAGE_EXTENSIONS = {".png", ".jpg", ".jpeg"};
    const std::vector<std::string> MODEL_EXTENSIONS = {".glb", ".gltf"};
    TypeRegistry::Register<MeshFilter>("MeshFilter");
    // Registered ahead of the five renderer types below that name it as their base.
    TypeRegistry::Register<Renderer>("Renderer");
    TypeRegistry::Register<MeshRenderer>("MeshRenderer").Base<Renderer>();
    TypeRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer").Base<Renderer>();
    TypeRegistry::Register<SpriteRenderer>("SpriteRenderer").Base<Renderer>();
    TypeRegistry::Register<LineRenderer>("LineRenderer").Base<Renderer>();
    // Play, Pause, Clear and Emit are exposed under string names, so they can be reached without
    // compiled calls. The cast fixes Emit to the form taking an int, which an overloaded member
    // needs before its address can be passed.
    TypeRegistry::Register<ParticleSystem>("ParticleSystem")
        .Base<Renderer>()
        .Method("Play", &ParticleSystem::Play)
        .Method("Pause", &ParticleSystem::Pause)
        .Method("Clear", &ParticleSystem::Clear)
        .Method("Emit", static_cast<void (ParticleSystem::*)(int)>(&ParticleSystem::Emit));
    TypeRegistry::Register<Camera>("Camera");
    TypeRegistry::Register<Light>("Light");
    TypeRegistry::Register<Material>("Material");

    // Texture and Sprite register the same image extensions, so the requested type, not the file
    // name, decides which loader handles a .png.
    Resources::RegisterLoader(typeid(Texture), IMAGE_EXTENSIONS,
                              [](const std::string& file, const std::string& path, ContentReport& report) {
                                  std::string error;
                                  std::unique_ptr<Texture> t = Texture::LoadFromFile(file, error);
                                  // On failure the pointer is null, so naming is skipped and the
                                  // null passes through the conversion to Object below.
                                  if (!t) report.Add(file, "", error);
                                  else t->SetName(path);
                                  return std::unique_ptr<Object>(std::move(t));
                              });
    Resources::RegisterLoader(typeid(Sprite), IMAGE_EXTENSIONS,
                              [](const std::string& file, const std::string& path, ContentReport& report) {
                                  std::string error;
                                  std::unique_ptr<Texture> t = Texture::LoadFromFile(file, error, false);
                                  if (!t) {
                                      report.Add(file, "", error);
                                      // Spelled as an Object pointer because the lambda's return
                                      // type is deduced, and both returns must agree on it.
                                      return std::unique_ptr<Object>();
                                  }
                                  // Clamping stops filtering at the image border from picking up
                                  // texels of the opposite edge. It has to come before the next
                                  // line, which moves the texture into the sprite and leaves t
                                  // null.
                                  t->SetWrap(TextureWrapMode::Clamp);
                                  auto s = std::make_unique<Sprite>(std::move(t));
                                  s->SetName(path);
                                  return std::unique_ptr<Object>(std::move(s));
                              });
    Resources::RegisterLoader(typeid(Model), MODEL_EXTENSIONS,
                              [](const std::string& file, const std::string& path, ContentReport& report) {
                                  std::string error;
                                  std::unique_ptr<Model> m = Model::Load(file, error);
                                  if (!m) report.Add(file, "", error);
                                  else m->SetName(path);
                                  return std::unique_ptr<Object>(std::move(m));
                              });
    // Loads the whole model, then moves mesh 0 out of it. The rest of the model is destroyed when
    // m goes out of scope, while the mesh lives on with the caller.
    Resources::RegisterLoader(typeid(Mesh), MODEL_EXTENSIONS,
                              [](const std::string& file, const std::string& path, ContentReport& report) {
                                  std::string error;
                                  std::unique_ptr<Model> m = Model::Load(file, error);
                                  if (!m) {
                                      report.Add(file, "", error);
                                      return std::unique_ptr<Object>();
                                  }
                                  std::unique_ptr<Mesh> mesh = m->TakeMesh(0);
                                  // A file can load correctly and still hold no mesh, so this case
                                  // gets its own message; error would be of no use here.
                                  if (!mesh) report.Add(file, "", "the model has no mesh");
                                  else mesh->SetName(path);
                                  return std::unique_ptr<Object>(std::move(mesh));
                              });
}

}  // namespace eng
