#pragma once

// windows.h, without the parts that clash with standard C++ (min/max macros) and with the
// DrawText macro removed: it would rename IBackend::DrawText in files that include this.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#undef DrawText
