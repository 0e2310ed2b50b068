#pragma once

#include <string>
#include <string_view>

namespace platform {

// A shared library loaded at run time (plug-ins). Closed when the object goes.
class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary();
  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Loads |game_name| ("data\\dlls\\figures\\figure.dll"): separators and the library suffix
  // are turned into this system's, and the name is looked up case-insensitively. A relative
  // name is taken from the working folder, never from the system's search path.
  // Returns false on failure; error() tells why.
  bool Open(std::string_view game_name);
  // Loads |file| (a bare file name with this system's suffix) where the system finds the
  // program's own libraries: the run path the program was linked with ($ORIGIN, beside it, or
  // the library folder of an installed game); on Windows the program's folder comes first.
  bool OpenProgramLibrary(const std::string& file);
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }

  // The address of the exported |name|, or nullptr when there is none.
  void* Symbol(const char* name) const;

  // The loader's message for the last failed Open.
  const std::string& error() const { return error_; }

  // The file name suffix of shared libraries on this system (".so"; ".dll" on Windows).
  static std::string_view Suffix();

  // |game_name| with its library suffix (".dll", any case) replaced by Suffix().
  static std::string WithPlatformSuffix(std::string_view game_name);

 private:
  // Keeps |handle|, or the loader's message when it is null; returns whether it loaded.
  bool Take(void* handle);

  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace platform
