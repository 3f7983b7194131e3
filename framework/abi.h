// Calling convention and export markers for everything that crosses the module interface.
#pragma once

#define GAUGE_CALL __attribute__((stdcall))

#if defined(_WIN32)
#define GAUGE_EXPORT __declspec(dllexport)
#else
#define GAUGE_EXPORT __attribute__((visibility("default")))
#endif

static_assert(sizeof(void*) == 4, "gauge modules are 32-bit");
