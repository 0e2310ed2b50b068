#include "platform/dynlib/dynlib.h"

#include <dlfcn.h>

#include <filesystem>
#include <utility>

#include "platform/fs/fs.h"

namespace platform {

DynamicLibrary::~DynamicLibrary() {
  Close();
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), error_(std::move(other.error_)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    error_ = std::move(other.error_);
  }
  return *this;
}

std::string_view DynamicLibrary::Suffix() {
  return ".so";
}

std::string DynamicLibrary::WithPlatformSuffix(std::string_view game_name) {
  constexpr std::string_view kWindowsSuffix = ".dll";
  std::string name(game_name);
  if (name.size() >= kWindowsSuffix.size() &&
      fs::EqualsNoCase(std::string_view(name).substr(name.size() - kWindowsSuffix.size()), kWindowsSuffix)) {
    name.resize(name.size() - kWindowsSuffix.size());
    name += Suffix();
  }
  return name;
}

bool DynamicLibrary::Open(std::string_view game_name) {
  Close();
  std::filesystem::path path = fs::ResolvePath(WithPlatformSuffix(game_name));
  // dlopen searches the system's folders for a name without a slash; plug-ins come from ours.
  if (path.is_relative()) path = std::filesystem::path(".") / path;
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* message = dlerror();
    error_ = message ? message : "unknown error";
    return false;
  }
  error_.clear();
  return true;
}

void DynamicLibrary::Close() {
  if (handle_) dlclose(std::exchange(handle_, nullptr));
}

void* DynamicLibrary::Symbol(const char* name) const {
  return handle_ ? dlsym(handle_, name) : nullptr;
}

}  // namespace platform
