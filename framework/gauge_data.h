// Plain data types shared by gauge records and the art recipes that draw their pictures.
#pragma once

namespace gauge {

// A point on a gauge picture, in pixels from its top-left.
struct PixelPoint {
    int x_px;
    int y_px;
};

// A rectangle on a gauge picture: its top-left corner and size, in pixels.
struct PixelBox {
    int x_px;
    int y_px;
    int width_px;
    int height_px;
};

// A picture's resource id and size.
struct PictureSize {
    unsigned id;
    int width_px;
    int height_px;
};

// One calibration entry: where on the face the needle points, and the value shown there.
struct CalPoint {
    int x_px;
    int y_px;
    double value;
};

} // namespace gauge
