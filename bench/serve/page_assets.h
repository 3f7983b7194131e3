// The live page's files, built into the bench: the only files a request can name.
#pragma once
#include <cstddef>

namespace bench {

struct PageAsset {
    const char* path; // as requested
    const char* type; // its content type
    const unsigned char* bytes;
    size_t size;
};

extern const PageAsset kPageAssets[];
extern const size_t kPageAssetCount;

} // namespace bench
