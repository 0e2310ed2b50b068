/*
 * Loads shaders and vertex declarations on the device from GetRenderDevice and keeps them for the
 * manager's life. The constructor records the device's shader versions, clamped to a byte. The two
 * stage loaders pass their folder and log texts to Load. Load builds the path and returns a stored
 * shader of the same stage and path if there is one; otherwise it reads the source, creates the
 * device shader and stores it. CreateVertexDeclaration likewise returns a stored declaration with
 * an equal element list before making a new one, and the destructor releases everything stored.
 */
#include "render/shader_manager.h"

#include <algorithm>
#include <new>

#include "common/loading_progress.h"
#include "common/log.h"
#include "platform/gfx/shader_files.h"
#include "render/manager_folder.h"
#include "render/render_device.h"

namespace gfx = platform::gfx;

namespace {

// Clamps a reported version into a byte; for example, 300 becomes 255 and -1 becomes 0.
uint8_t VersionByte(int value) {
  return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

CShaderManager::CShaderManager() {
  LogMessage("Initializing shader manager");
  // Without a device, all four versions stay 0.
  if (const gfx::Device* device = GetRenderDevice()) {
    const gfx::Caps& caps = device->caps();
    vertex_shader_major_ = VersionByte(caps.vertex_shader_major);
    vertex_shader_minor_ = VersionByte(caps.vertex_shader_minor);
    pixel_shader_major_ = VersionByte(caps.pixel_shader_major);
    pixel_shader_minor_ = VersionByte(caps.pixel_shader_minor);
  }
  LogMessage("Vertex shaders version: %i.%i", vertex_shader_major_, vertex_shader_minor_);
  LogMessage("Pixel shaders version: %i.%i", pixel_shader_major_, pixel_shader_minor_);
  LogMessage("Complete");
}

CShaderManager::~CShaderManager() {
  LogMessage("Destroying shaders and declarations");
  // Shaders are released before declarations; pointers handed out by the loaders are invalid after
  // this.
  for (std::unique_ptr<CShader>& shader : shaders_) {
    LogMessage(shader->kind == CShader::kPixel ? "unloading pixel shader: (%s) - complete"
                                               : "unloading vertex shader: (%s) - complete",
               shader->path.c_str());
    shader.reset();
  }
  shaders_.clear();
  for (std::unique_ptr<CVertexDeclaration>& declaration : declarations_) {
    declaration.reset();
    LogMessage("unloading vertex declaration - complete");
  }
  declarations_.clear();
  LogMessage("Destroying complete");
}

bool CShaderManager::SetVertexShaderPath(const char* folder) {
  return SetManagerFolder("Setting vertex shaders path:", folder, vertex_folder_);
}

bool CShaderManager::SetPixelShaderPath(const char* folder) {
  return SetManagerFolder("Setting pixel shaders path:", folder, pixel_folder_);
}

// Every profile compiles the same GLSL file, so the profile takes no part in loading.
CVertexShader* CShaderManager::LoadVertexShader(const char* file, const char* /*profile*/) {
  // The pixel loader's texts differ only in wording; Load picks the message for each failure from
  // this table.
  static constexpr StageTexts kTexts = {
      "Couldn't load vertex shader, becouse file string is empty !",
      "Couldn't create vertex shader object for (%s) object!",
      "Couldn't compile vertex shader: (%s), error = (%s)",
      "Couldn't create vertex shader: (%s), code = (%s)",
      "Loading vertex shader: (%s) complete.",
  };
  // The cast holds because Load returns only objects of the kind it was asked for.
  return static_cast<CVertexShader*>(Load(CShader::kVertex, vertex_folder_, file, kTexts));
}

CPixelShader* CShaderManager::LoadPixelShader(const char* file, const char* /*profile*/) {
  static constexpr StageTexts kTexts = {
      "Error, name of shader is NULL !",
      "Couldn't create pixel shader object for (%s) object!",
      "Couldn't compile pixel shader: (%s), error = (%s)",
      "Couldn't create pixel shader: (%s), code = (%s)",
      "Loading pixel shader: (%s) complete.",
  };
  return static_cast<CPixelShader*>(Load(CShader::kPixel, pixel_folder_, file, kTexts));
}

CShader* CShaderManager::Load(CShader::Kind kind, const std::string& folder, const char* file,
                              const StageTexts& texts) {
  // Runs on every call, before any check, so failing calls are included.
  CountLoadedResource(true);
  if (!file || !*file) {
    LogMessage("%s", texts.empty_name);
    return nullptr;
  }
  // nothrow new, so an allocation failure is logged and returns null instead of throwing.
  std::unique_ptr<CShader> shader(kind == CShader::kVertex ? static_cast<CShader*>(new (std::nothrow) CVertexShader)
                                                           : new (std::nothrow) CPixelShader);
  if (!shader) {
    LogMessage(texts.no_object, file);
    return nullptr;
  }
  // The path is joined exactly as given, with no normalising; for example, folder "." and file
  // "x.cg" give ".\\x.cg", and a different letter case or spelling becomes a separate entry.
  const std::string path = folder + "\\" + file;
  // The same path in the other stage's loader is not this shader: with both folders alike, a
  // vertex and a pixel shader of one name must stay two objects of their own stages.
  for (const std::unique_ptr<CShader>& loaded : shaders_)
    if (loaded->kind == kind && loaded->path == path) return loaded.get();
  shader->path = path;

  gfx::Device* device = GetRenderDevice();
  // No failure from here on stores anything, so a later call with the same path tries again.
  if (!device) {
    LogMessage(texts.no_create, file, "no device");
    return nullptr;
  }
  std::string source, error;
  // Fills error on failure, and that error is logged with the file name.
  if (!gfx::LoadShaderSource(path, source, error)) {
    LogMessage(texts.no_compile, file, error.c_str());
    return nullptr;
  }
  shader->shader = device->CreateShader(kind == CShader::kVertex ? gfx::ShaderKind::kVertex : gfx::ShaderKind::kPixel,
                                        source, error);
  if (!shader->shader) {
    LogMessage(texts.no_compile, file, error.c_str());
    return nullptr;
  }
  shaders_.push_back(std::move(shader));
  LogMessage(texts.complete, path.c_str());
  return shaders_.back().get();
}

CVertexDeclaration* CShaderManager::CreateVertexDeclaration(const gfx::VertexElement* elements) {
  if (!elements) {
    LogMessage("Couldn't load vertex declaration, becouse array of elements is empty !");
    return nullptr;
  }
  std::unique_ptr<CVertexDeclaration> declaration(new (std::nothrow) CVertexDeclaration);
  if (!declaration) {
    LogMessage("Couldn't create vertex declaration object !");
    return nullptr;
  }
  // A list without its end marker would be read past its end; it stops at the element limit.
  size_t count = 0;
  // Counts the elements before the end marker; a position, size and colour list followed by the
  // marker gives a count of 3.
  while (count < CVertexDeclaration::kMaxElements && !(elements[count] == gfx::kDeclEnd))
    ++count;
  // Reaching the limit means no marker was found within kMaxElements entries.
  if (count == CVertexDeclaration::kMaxElements) {
    LogMessage("Error, couldn't create vertex declaration, code = (%s)", "D3DERR_INVALIDCALL");
    return nullptr;
  }
  // count + 1 keeps the end marker, so two stored lists compare equal only when they match up to
  // and including it.
  declaration->elements.assign(elements, elements + count + 1);
  // Equal lists share one device declaration; the copy just made is freed when the stored one is
  // returned.
  for (const std::unique_ptr<CVertexDeclaration>& stored : declarations_)
    if (stored->elements == declaration->elements) return stored.get();

  gfx::Device* device = GetRenderDevice();
  // The device is given the caller's array, which matches the stored copy element for element.
  if (device) declaration->declaration = device->CreateVertexDeclaration(elements);
  if (!declaration->declaration) {
    LogMessage("Error, couldn't create vertex declaration, code = (%s)", "E_FAIL");
    return nullptr;
  }
  declarations_.push_back(std::move(declaration));
  LogMessage("Loading vertex declaration complete.");
  return declarations_.back().get();
}
