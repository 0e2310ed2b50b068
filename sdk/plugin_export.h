#pragma once

// Marks a plug-in's entry points: unmangled C symbols, visible outside the library.
#if defined(_WIN32)
#define CUBRIX_PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#define CUBRIX_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif
