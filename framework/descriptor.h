// The exported module descriptor, Linkage.
#pragma once
#include "framework/lifecycle.h"

// Declares the export, then begins its definition: GAUGE_LINKAGE(1) = {...};
#define GAUGE_LINKAGE(count)                                                                                 \
    extern "C" GAUGE_EXPORT gauge::ModuleDescriptor<count> Linkage;                                          \
    gauge::ModuleDescriptor<count> Linkage
