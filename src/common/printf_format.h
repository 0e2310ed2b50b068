#pragma once

// Marks a printf-style function so that GCC and Clang check every call's arguments against its
// format: |format_index| is the format's parameter (1-based, counting `this` in members),
// |first_arg| the first argument to check, 0 for a va_list. Other compilers check nothing.
#if defined(__GNUC__) || defined(__clang__)
#define CUBRIX_PRINTF(format_index, first_arg) __attribute__((format(printf, format_index, first_arg)))
#else
#define CUBRIX_PRINTF(format_index, first_arg)
#endif
