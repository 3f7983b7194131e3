// The live panel's frames as tiles, so that a browser is sent only what changed since its last.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/draw/image.h"

namespace bench {

class TileFrames {
public:
    static constexpr int kTile_px = 32;

    struct Tile {
        int x, y, w, h;
        uint32_t changed; // the frame that last changed it
        std::shared_ptr<const std::vector<Rgba>> pixels;
    };

    // Takes the next frame (numbered from 1): each tile whose pixels differ from the last frame's
    // is marked with the new number. Returns that number.
    uint32_t take(const Image& frame);
    uint32_t latest() const { return latest_; }
    // The tiles changed after frame `since`; every tile for 0 or a number not given yet.
    std::vector<Tile> since(uint32_t since) const;
    int width_px() const { return width_; }
    int height_px() const { return height_; }

private:
    int width_ = 0, height_ = 0;
    uint32_t latest_ = 0;
    std::vector<Tile> tiles_;
};

// The tiles as the page reads them, little-endian: the frame number (u32), the panel's width and
// height (u16 each), the tile count (u32), then each tile's x, y, width, height (u16 each) and its
// RGBA pixels row by row.
std::string encode_tiles(uint32_t frame, int width_px, int height_px,
                         const std::vector<TileFrames::Tile>& tiles);

// zlib's deflate format at its fastest level, as HTTP's "deflate" content coding is.
std::string deflated(const std::string& bytes);

} // namespace bench
