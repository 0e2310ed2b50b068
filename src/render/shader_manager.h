#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/singleton.h"
#include "platform/gfx/gfx.h"

// A compiled shader of either stage, as the manager hands it out. Callers bind its device
// shader themselves and find its constants by name.
class CShader {
 public:
  enum Kind : int32_t { kVertex = 0, kPixel = 1 };

  // The first constant register of the parameter |name| (a matrix takes four from there), or
  // -1 when the shader has no such parameter.
  int GetRegister(const char* name) const { return shader ? shader->GetRegister(name) : -1; }

  std::string path;  // folder + "\\" + file, as asked for
  Kind kind;
  std::unique_ptr<platform::gfx::Shader> shader;

 protected:
  explicit CShader(Kind k) : kind(k) {}
};

class CVertexShader : public CShader {
 public:
  CVertexShader() : CShader(kVertex) {}
};

class CPixelShader : public CShader {
 public:
  CPixelShader() : CShader(kPixel) {}
};

// A device vertex declaration with the element list it was made from, end marker included.
class CVertexDeclaration {
 public:
  static constexpr size_t kMaxElements = 256;

  std::vector<platform::gfx::VertexElement> elements;
  std::unique_ptr<platform::gfx::VertexDeclaration> declaration;
};

// Compiles the game's shaders from the vertex- and pixel-shader folders, once per full path,
// and keeps vertex declarations, once per element list. It also holds the shader versions the
// device reports, by which the drawing code picks its shader variants. Created with the other
// render managers; everything it holds dies with it.
class CShaderManager : public Singleton<CShaderManager, SingletonLifetime::kDevice> {
 public:
  ~CShaderManager();

  bool SetVertexShaderPath(const char* folder);
  bool SetPixelShaderPath(const char* folder);
  // Loads |file| (a Cg name, found as its GLSL file) from the vertex-shader folder, or returns
  // the vertex shader already loaded from that exact path (letter case counts). |profile|
  // names the shader model the caller wrote for; every profile compiles the same GLSL, so it
  // may be empty or null. Null, logged, on any failure; a later call tries again.
  CVertexShader* LoadVertexShader(const char* file, const char* profile);
  CPixelShader* LoadPixelShader(const char* file, const char* profile);
  // |elements| ends with the end marker within kMaxElements entries. Returns the declaration
  // made earlier from an equal list, else a new one; null, logged, on failure.
  CVertexDeclaration* CreateVertexDeclaration(const platform::gfx::VertexElement* elements);

  uint8_t vertex_shader_major() const { return vertex_shader_major_; }
  uint8_t vertex_shader_minor() const { return vertex_shader_minor_; }
  uint8_t pixel_shader_major() const { return pixel_shader_major_; }
  uint8_t pixel_shader_minor() const { return pixel_shader_minor_; }

  size_t shader_count() const { return shaders_.size(); }
  size_t declaration_count() const { return declarations_.size(); }

 private:
  friend class Singleton<CShaderManager, SingletonLifetime::kDevice>;
  CShaderManager();

  // The texts one stage's loader logs.
  struct StageTexts {
    const char* empty_name;
    const char* no_object;
    const char* no_compile;
    const char* no_create;
    const char* complete;
  };
  // Loads a shader of |kind| from |folder|; the stored object (always of |kind|) or null.
  CShader* Load(CShader::Kind kind, const std::string& folder, const char* file, const StageTexts& texts);

  // Both start as the working folder.
  std::string vertex_folder_ = ".";
  std::string pixel_folder_ = ".";
  uint8_t vertex_shader_major_ = 0, vertex_shader_minor_ = 0;
  uint8_t pixel_shader_major_ = 0, pixel_shader_minor_ = 0;
  std::vector<std::unique_ptr<CShader>> shaders_;  // both stages, in load order
  std::vector<std::unique_ptr<CVertexDeclaration>> declarations_;
};
