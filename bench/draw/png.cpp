// PNG files of the bench's RGBA pictures.
#include <cstdlib>
#include <fstream>

#include <zlib.h>

#include "bench/draw/image.h"

namespace bench {
namespace {

// stb writes the PNG; zlib's fast level does its deflate, many times quicker than stb's own.
constexpr int kDeflateLevel = 3;
// Every row filtered by its left neighbour: on gauge pictures as small as stb's trial of all five
// filters, in half the time.
constexpr int kPngFilter = 1;

unsigned char* deflate_for_png(unsigned char* data, int length, int* out_length, int) {
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out || compress2(out, &size, data, static_cast<uLong>(length), kDeflateLevel) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *out_length = static_cast<int>(size);
    return out;
}

} // namespace
} // namespace bench

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STBIW_ZLIB_COMPRESS bench::deflate_for_png
#include <stb_image_write.h>

namespace bench {

std::string write_png(const Image& image, const std::string& path) {
    if (image.empty())
        return path + ": nothing to write, the picture is empty";
    std::vector<uint8_t> straight(static_cast<size_t>(image.width()) * image.height() * 4);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const Rgba p = image.at(x, y);
            uint8_t* q = &straight[(static_cast<size_t>(y) * image.width() + x) * 4];
            auto un = [&](uint8_t c) {
                if (p.a == 255 || p.a == 0)
                    return p.a == 0 ? uint8_t{0} : c;
                return static_cast<uint8_t>((c * 255 + p.a / 2) / p.a);
            };
            q[0] = un(p.r), q[1] = un(p.g), q[2] = un(p.b), q[3] = p.a;
        }
    std::vector<uint8_t> bytes;
    stbi_write_force_png_filter = kPngFilter;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    if (!stbi_write_png_to_func(append, &bytes, image.width(), image.height(), 4, straight.data(),
                                image.width() * 4))
        return path + ": the picture could not be encoded";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        return path + ": cannot write the file";
    return "";
}

} // namespace bench
