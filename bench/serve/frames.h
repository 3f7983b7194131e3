// The live panel's frames as tiles, each packed once as it changes, so that a page is sent only
// what changed since the frame it last drew, and every page the same bytes.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bench/draw/image.h"

namespace bench {

// A frame as the pages are sent it, unchanged once made: shared by every page and every thread.
//
// A frame message, little-endian: the frame number (u32), the panel's width and height (u16
// each), the tile count (u32), then one raw deflate stream (RFC 1951) of the tiles, each its x,
// y, width and height (u16 each) and its RGBA pixels row by row. Each tile is deflated once, on
// its own, as a piece ending on a byte boundary; a message is the pieces it needs one after the
// other and a final empty block.
struct FrameSet {
    struct Piece {
        uint32_t changed; // the frame that last changed the tile
        std::shared_ptr<const std::string> packed;
    };
    uint32_t number = 0;
    int width_px = 0, height_px = 0;
    std::vector<Piece> pieces;
    // The message from the frame before this one: what a page that keeps up is sent.
    std::shared_ptr<const std::string> delta;

    // The message for a page that last drew frame `since`: every tile changed after it; every tile
    // for 0 or a number not given yet.
    std::string since(uint32_t since) const;
    // The message of every tile, for a page that has drawn nothing yet: made once, when a page first
    // needs it, and the same for every page after (from any thread).
    std::shared_ptr<const std::string> whole() const;

private:
    mutable std::once_flag whole_made_;
    mutable std::shared_ptr<const std::string> whole_;
};

class TileFrames {
public:
    static constexpr int kTile_px = 32;

    TileFrames();
    ~TileFrames();
    TileFrames(const TileFrames&) = delete;
    TileFrames& operator=(const TileFrames&) = delete;

    // Takes the next frame (numbered from 1): each tile whose pixels differ from the last frame's
    // is packed anew and marked with the new number.
    std::shared_ptr<const FrameSet> take(const Image& frame);

private:
    struct Tile {
        int x, y, w, h;
        std::vector<Rgba> pixels;
    };
    std::shared_ptr<const std::string> pack(const Tile& tile);

    int width_ = 0, height_ = 0;
    uint32_t latest_ = 0;
    std::vector<Tile> tiles_;
    std::vector<FrameSet::Piece> pieces_;
    struct Deflater;
    std::unique_ptr<Deflater> deflater_;
};

} // namespace bench
