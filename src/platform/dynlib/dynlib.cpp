/*
 * Owns at most one loaded shared library, on Windows through LoadLibrary and elsewhere through
 * dlopen, and releases it on Close, reassignment or destruction. Open takes a name as the game
 * gives it: a ".dll" ending is swapped for the platform's own suffix, and the path is resolved
 * through the fs layer, so the system's search never picks the file. OpenProgramLibrary passes the
 * name to the system unchanged. Both go through Take, which stores the handle and keeps the last
 * failure's text in error_. Symbol looks names up in whatever is currently loaded.
 */
#include "platform/dynlib/dynlib.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <filesystem>
#include <utility>

#include "platform/fs/fs.h"

namespace platform {

DynamicLibrary::~DynamicLibrary() {
  Close();
}

// The source is left without a handle, so its destructor does not close the library that has moved
// here.
DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), error_(std::move(other.error_)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    // Any library this object held is closed before it takes over the other one.
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    error_ = std::move(other.error_);
  }
  return *this;
}

std::string_view DynamicLibrary::Suffix() {
#ifdef _WIN32
  return ".dll";
#else
  return ".so";
#endif
}

// The ending is matched without regard to case and only the last four characters count. On Linux
// "ai.DLL" becomes "ai.so", while "ai" or "ai.so" stay unchanged.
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

#ifdef _WIN32

namespace {

// The system's text for an error code, without its line end.
std::string SystemMessage(DWORD code) {
  char* text = nullptr;
  const DWORD size =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // FormatMessageA allocates the buffer itself. When it fails, the message is "error " followed by
  // the code.
  std::string message = size ? std::string(text, size) : "error " + std::to_string(code);
  LocalFree(text);
  // System messages end in CR LF, which are removed here.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
    message.pop_back();
  return message;
}

}  // namespace

bool DynamicLibrary::Open(std::string_view game_name) {
  Close();
  // A full path, so that the system's search order never comes into play; the library's own
  // dependencies are then looked for beside it first.
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(fs::ResolvePath(WithPlatformSuffix(game_name)), ec);
  if (ec) {
    error_ = ec.message();
    return false;
  }
  // With LOAD_WITH_ALTERED_SEARCH_PATH, the library's dependencies are searched for starting from
  // its own folder.
  return Take(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

bool DynamicLibrary::OpenProgramLibrary(const std::string& file) {
  Close();
  // The name goes to the system's usual search order unchanged.
  return Take(LoadLibraryA(file.c_str()));
}

bool DynamicLibrary::Take(void* handle) {
  handle_ = handle;
  if (!handle_) {
    error_ = SystemMessage(GetLastError());
    return false;
  }
  // A success clears the text of any earlier failure.
  error_.clear();
  return true;
}

void DynamicLibrary::Close() {
  // The handle is set to null before it is freed, so a second Close does nothing.
  if (handle_) FreeLibrary(static_cast<HMODULE>(std::exchange(handle_, nullptr)));
}

// Null when no library is loaded or the name is not exported.
void* DynamicLibrary::Symbol(const char* name) const {
  return handle_ ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name)) : nullptr;
}

#else

bool DynamicLibrary::Open(std::string_view game_name) {
  Close();
  std::filesystem::path path = fs::ResolvePath(WithPlatformSuffix(game_name));
  // dlopen searches the system's folders for a name without a slash; plug-ins come from ours.
  if (path.is_relative()) path = std::filesystem::path(".") / path;
  // RTLD_NOW resolves every symbol at load time, so an unresolved one makes Open fail. RTLD_LOCAL
  // keeps the library's symbols out of the libraries loaded after it. A bare "x.so" is loaded as
  // "./x.so".
  return Take(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

bool DynamicLibrary::OpenProgramLibrary(const std::string& file) {
  Close();
  // Without a slash dlopen searches the calling program's run path, not the working folder.
  return Take(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL));
}

bool DynamicLibrary::Take(void* handle) {
  handle_ = handle;
  if (!handle_) {
    const char* message = dlerror();
    // dlerror can return null, in which case a fixed text is stored instead.
    error_ = message ? message : "unknown error";
    return false;
  }
  error_.clear();
  return true;
}

// The handle is set to null before dlclose, so a second Close does nothing.
void DynamicLibrary::Close() {
  if (handle_) dlclose(std::exchange(handle_, nullptr));
}

void* DynamicLibrary::Symbol(const char* name) const {
  return handle_ ? dlsym(handle_, name) : nullptr;
}

#endif

}  // namespace platform
