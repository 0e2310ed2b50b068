/*
 * Binds a theme's plug-in library: Load opens it, then resolves init, update, draw and release in
 * that order, and binds them only when all four resolve; Close unbinds them and releases the
 * library. Load calls Close first, so reloading never leaves an older library's entry points
 * bound.
 */
#include "themes/theme_plugin.h"

#include <cerrno>

#include "common/log.h"

namespace {

// The entry point |name| of |library| as a function of type |Function|; logs the step.
template <class Function>
Function Resolve(const platform::DynamicLibrary& library, const char* step, const char* name) {
  LogMessage("%s", step);
  return reinterpret_cast<Function>(library.Symbol(name));
}

}  // namespace

bool CThemePlugin::Load(const std::string& path) {
  Close();
  LogMessage("load dll %s", path.c_str());
  // Cleared so a code logged on failure is not one left over from an earlier call.
  errno = 0;
  if (!library_.Open(path)) {
    LogMessage("Theme: couldn't load library %s,code = %d", path.c_str(), errno);
    LogMessage("%s", library_.error().c_str());
    return false;
  }
  const char* missing = nullptr;
  auto init = Resolve<ThemeInitFunction>(library_, "get init_theme function", kThemeInitName);
  ThemeUpdateFunction update = nullptr;
  ThemeDrawFunction draw = nullptr;
  ThemeReleaseFunction release = nullptr;
  // The chain stops at the first missing entry point, so only that one is logged; the members stay
  // null until all four resolve.
  if (!init) {
    missing = kThemeInitName;
  } else if (!(update = Resolve<ThemeUpdateFunction>(library_, "get update_theme function", kThemeUpdateName))) {
    missing = kThemeUpdateName;
  } else if (!(draw = Resolve<ThemeDrawFunction>(library_, "get draw_theme function", kThemeDrawName))) {
    missing = kThemeDrawName;
  } else if (!(release = Resolve<ThemeReleaseFunction>(library_, "get release_theme function", kThemeReleaseName))) {
    missing = kThemeReleaseName;
  }
  if (missing) {
    LogMessage("Theme: couldn't get %s function from %s", missing, path.c_str());
    library_.Close();
    return false;
  }
  init_ = init;
  update_ = update;
  draw_ = draw;
  release_ = release;
  return true;
}

void CThemePlugin::Close() {
  init_ = nullptr;
  update_ = nullptr;
  draw_ = nullptr;
  release_ = nullptr;
  library_.Close();
}
