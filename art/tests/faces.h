// The faces that the reading tests look at, one row a face: what it prints, where, and what moves over it.
#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "art/canvas.h"
#include "art/dial_kit.h"

// A row gives the face's picture and the width its gauge is drawn at nominally; each scale with its
// pointer's pivot, its calibration table and the numerals the face prints at values of it; the
// legends; the pointers with the values they rest at; and the opening of the bezel that all the
// print stays inside. Tables, pivots and nominal widths are the gauge's own, as its records give
// them; numerals and legends are written as the reader reads them: "X" for a times sign, "OC" for
// degrees Celsius (a degree sign reads as an O, and an O matches a 0), "5" for ".5" (a point is too
// small to be a glyph).
namespace art::faces {

struct Pivot {
    double x, y;
};

struct TablePoint {
    double x, y;
    double value;
};

// A numeral printed at the mark of a value.
struct Numeral {
    double value;
    std::string text;
};

struct Scale {
    Pivot pivot;
    std::vector<TablePoint> table;
    std::vector<Numeral> numerals;
    std::vector<double> marks; // values with a mark on the line to where the pointer shows them
    double marks_from_px = 0;  // the marks lie between these radii from the pivot
    double marks_to_px = 0;
    bool secondary = false; // a scale beside the main one, whose numerals may be as small as a legend
};

// A pointer picture turning about the scale's pivot: its own pivot in its picture (the element's
// offset), and the values at which it rests for long: at 0 with the gauge unpowered, or parked at
// a range's end.
struct Pointer {
    unsigned picture;
    Pivot in_picture;
    int scale;
    std::vector<double> rests;
};

// Where the print stays: inside a circle (a round bezel's opening) or a box (a plate's).
struct Opening {
    bool round;
    double x, y;      // the circle's centre, or the box's top-left
    double r_or_w, h; // its radius, or the box's width and height
};

constexpr Opening circle(double x, double y, double r) { return {true, x, y, r, 0}; }
constexpr Opening box(double x, double y, double w, double h) { return {false, x, y, w, h}; }

// A legend, read as one word, anywhere on the face or within an area of it.
struct Legend {
    Legend(const char* text) : text(text) {}
    Legend(const char* text, Opening within) : text(text), within(within) {}
    std::string text;
    std::optional<Opening> within;
};

// A picture whose element carries the luminous bit, the colour its glowing parts take, and
// whether it glows at all (a lamp's picture when it is off does not).
struct Luminous {
    unsigned picture;
    Colour glow;
    bool glows = true;
};

struct Face {
    const char* gauge;
    const char* module;
    unsigned picture;
    int nominal_width_px;
    std::vector<Scale> scales;
    std::vector<Legend> legends;
    std::vector<Pointer> pointers;
    Opening opening;
    std::vector<Luminous> luminous;
};

inline void PrintTo(const Face& face, std::ostream* out) { *out << face.gauge << " " << face.picture; }

// clang-format off
inline const std::vector<Face>& hxvarn_faces() {
    static const Colour glow = kit::kLuminous;
    static const Opening kHydraulicDial = circle(349, 105, 74);
    static const Opening kEgtLit = box(57, 15, 69, 166); // the luminous copy's picture on the face
    static const std::vector<Face> faces = {
        {"RPM", "HxVarn", 0x2800, 75,
         {{{100, 98}, {{146, 89, 0}, {134, 132, 10}, {94, 149, 20}, {56, 125, 30}, {68, 62, 50}},
           {{0, "0"}, {50, "50"}}, {0, 10, 20, 30, 40, 50}, 36, 47, true},
          {{100, 98}, {{78, 8, 50}, {191, 118, 70}, {45, 180, 90}, {3, 101, 100}, {45, 20, 110}},
           {{60, "60"}, {70, "70"}, {80, "80"}, {90, "90"}, {100, "100"}}, {50, 60, 70, 80, 90, 100, 110}, 80, 96}},
         {"RPM"},
         {{0x1304, {2, 3}, 0, {0, 50}}, {0x110e, {36, 7}, 1, {50}}},
         circle(100, 98, 96), {{0x2802, glow}, {0x1306, glow}, {0x1110, glow}}},
        {"EGT", "HxVarn", 0x2700, 75,
         {{{127, 98}, {{109, 178, 0}, {84, 153, 2}, {67, 122, 4}, {78, 52, 8}, {103, 24, 10}},
           {{2, "2"}, {4, "4"}, {6, "6"}, {8, "8"}}, {0, 2, 4, 6, 8, 10}, 52, 63}},
         {{"EGT", kEgtLit}, {"OC", kEgtLit}, {"X100", kEgtLit}},
         {{0x1804, {4, 4}, 0, {0}}},
         circle(99.5, 99.5, 95), {{0x2702, glow}, {0x1806, glow}}},
        {"Fuel_Flow", "HxVarn", 0x2500, 75,
         {{{98, 100}, {{98, 7, 0}, {191, 87, 1}, {131, 188, 2}, {23, 147, 3}, {12, 135, 4}, {5, 104, 6}, {7, 72, 8},
                       {25, 42, 10}, {50, 21, 12}},
           {{0, "0"}, {1, "1"}, {2, "2"}, {3, "3"}, {6, "6"}, {9, "9"}, {12, "12"}}, {0, 1, 2, 3, 4, 6, 8, 9, 10, 12}, 80, 96}},
         {"FUEL", "FLOW", "LB/HR", "X1000"},
         {{0x110e, {36, 7}, 0, {0}}},
         circle(98, 100, 96), {{0x2502, glow}, {0x1110, glow}}},
        {"Fuel_Qty", "HxVarn", 0x2600, 75,
         {{{95, 96}, {{47, 171, 0}, {11, 56, 10}, {150, 21, 20}, {162, 158, 30}, {137, 177, 32}},
           {{0, "E"}, {10, "10"}, {20, "20"}, {30, "30"}}, {0, 10, 20, 30, 32}, 78, 94}},
         {"FUEL", "LB", "X100"},
         {{0x110e, {36, 7}, 0, {0}}},
         circle(95, 96, 94), {{0x2602, glow}, {0x1110, glow}}},
        {"Oil_Press", "HxVarn", 0x2900, 75,
         {{{103, 98}, {{102, 195, 0}, {16, 150, 50}, {18, 50, 70}, {101, 3, 90}, {186, 58, 130}, {175, 160, 150}},
           {{0, "0"}, {50, "50"}, {70, "70"}, {90, "90"}, {130, "130"}, {150, "150"}}, {0, 50, 70, 90, 110, 130, 150}, 80, 96}},
         {"OIL", "PSI"},
         {{0x110e, {36, 7}, 0, {0}}},
         circle(103, 98, 96), {{0x2902, glow}, {0x1110, glow}}},
        {"Oil_Temp", "HxVarn", 0x3000, 75,
         {{{103, 98}, {{21, 158, 0}, {3, 109, 20}, {11, 57, 40}, {47, 18, 50}, {96, 2, 60}, {145, 13, 70},
                       {182, 47, 80}, {196, 99, 90}, {183, 149, 100}, {143, 186, 125}, {94, 194, 150}},
           {{0, "0"}, {40, "40"}, {60, "60"}, {80, "80"}, {100, "100"}, {150, "150"}}, {0, 20, 40, 50, 60, 70, 80, 90, 100, 125, 150}, 80, 96}},
         {"OIL", "OC"},
         {{0x110e, {36, 7}, 0, {0}}},
         circle(103, 98, 96), {{0x3002, glow}, {0x1110, glow}}},
        {"Voltmeter", "HxVarn", 0x3200, 56,
         {{{74, 72}, {{10, 42, 10}, {22, 32, 20}, {35, 24, 22}, {62, 15, 24}, {94, 17, 25}, {107, 22, 26},
                      {126, 32, 30}, {136, 44, 35}},
           {{10, "10"}, {20, "20"}, {22, "22"}, {24, "24"}, {25, "25"}, {26, "26"}, {30, "30"}}, {10, 20, 22, 24, 25, 26, 30, 35}, 42, 54}},
         {"VOLTS"},
         {{0x1304, {2, 3}, 0, {0, 24}}},
         box(4, 4, 136, 83), {{0x3202, glow}, {0x1306, glow}}},
        {"Ammeter", "HxVarn", 0x3300, 56,
         {{{74, 72}, {{9, 43, 0}, {21, 34, 10}, {34, 26, 20}, {46, 21, 30}, {68, 16, 50}, {83, 17, 70},
                      {102, 22, 100}, {119, 32, 150}},
           {{0, "0"}, {50, "50"}, {100, "100"}, {150, "150"}}, {0, 10, 20, 30, 50, 70, 100, 150, 200}, 42, 54}},
         {"AMPS"},
         {{0x1304, {2, 3}, 0, {0}}},
         box(4, 4, 136, 83), {{0x3302, glow}, {0x1306, glow}}},
        {"VSI", "HxVarn", 0x1400, 75,
         {{{102, 101}, {{191, 121, -100}, {159, 176, -66}, {84, 195, -33}, {34, 170, -16.5}, {4, 101, 0},
                        {36, 32, 16.5}, {87, 9, 33}, {163, 31, 66}, {191, 86, 100}},
           {{-100, "6"}, {-66, "4"}, {-33, "2"}, {-16.5, "1"}, {0, "0"}, {16.5, "1"}, {33, "2"}, {66, "4"}, {100, "6"}},
           {-100, -66, -33, -16.5, 0, 16.5, 33, 66, 100}, 80, 96}},
         {"UP", "DOWN", "1000", "FT", "PER", "MIN"},
         {{0x110e, {36, 7}, 0, {0}}},
         circle(102, 101, 95), {{0x1402, glow}, {0x1110, glow}}},
        {"Gyro", "HxVarn", 0x1500, 75,
         {{{102, 101}, {{99, 7, 0}, {115, 10, 10}, {191, 100, 90}, {102, 195, 180}, {7, 100, 270}, {98, 6, 359}},
           {{0, "N"}, {30, "3"}, {60, "6"}, {90, "E"}, {120, "12"}, {150, "15"}, {180, "S"}, {210, "21"}, {240, "24"},
            {270, "W"}, {300, "30"}, {330, "33"}},
           {0, 10, 90, 180, 270}, 82, 96}},
         {},
         {{0x110e, {36, 7}, 0, {0}}},
         circle(102, 101, 95), {{0x1502, glow}, {0x1110, glow}}},
        {"Turn_Coordinator", "HxVarn", 0x2300, 104,
         {{{84, 62}, {{27, 41, -1100}, {61, 17, -900}, {84, 13, 0}, {107, 15, 900}, {139, 39, 1100}},
           {{-1100, "L"}, {1100, "R"}}, {-1100, -900, 0, 900, 1100}, 42, 55}},
         {"2", "MIN", "TURN"},
         {{0x2304, {4, 5}, 0, {0}}},
         circle(84, 84, 80), {{0x2302, glow}, {0x2306, glow}}},
        {"Mach_indicator", "HxVarn", 0x2400, 75,
         {{{102, 98}, {{105, 4, 0}, {127, 8, 0.5}, {163, 30, 0.6}, {189, 72, 0.7}, {190, 127, 0.8}, {163, 168, 0.9},
                       {99, 194, 1.0}, {36, 170, 1.1}, {10, 127, 1.2}, {10, 73, 1.3}, {35, 30, 1.4}, {72, 9, 1.5}},
           {{0.5, "5"}, {0.6, "6"}, {0.7, "7"}, {0.8, "8"}, {0.9, "9"}, {1.0, "1.0"}, {1.1, "1.1"}, {1.2, "1.2"},
            {1.3, "1.3"}, {1.4, "1.4"}, {1.5, "1.5"}},
           {0, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5}, 80, 96}},
         {"MACH"},
         {{0x110e, {36, 7}, 0, {0}}},
         circle(102, 98, 95), {{0x2402, glow}, {0x1110, glow}}},
        {"Airspeed", "HxVarn", 0x1100, 104,
         {{{101, 101}, {{114, 8, 0}, {157, 25, 100}, {195, 109, 200}, {143, 181, 300}, {54, 182, 400}, {5, 111, 500},
                        {40, 27, 600}, {80, 7, 700}},
           {{0, "0"}, {100, "1"}, {200, "2"}, {300, "3"}, {400, "4"}, {500, "5"}, {600, "6"}, {700, "7"}}, {0, 100, 200, 300, 400, 500, 600, 700}, 80, 96}},
         {"KNOTS", "X100"},
         {{0x110e, {36, 7}, 0, {0}}, {0x110a, {36, 7}, 0, {462}}},
         circle(101, 101, 95), {{0x1102, glow}, {0x1110, glow}, {0x110c, glow}}},
        {"Hydraulic_Indicator", "HxVarn", 0x1800, 201,
         {{{349, 105}, {{415, 129, 0}, {318, 164, 300000}, {284, 80, 600000}, {413, 82, 960000}},
           {{0, "0"}, {240000, "1"}, {480000, "2"}, {720000, "3"}, {960000, "4"}}, {0, 240000, 300000, 480000, 600000, 720000, 960000}, 50, 64}},
         {{"HYD", kHydraulicDial}, {"PRESS", kHydraulicDial}, {"PSI", kHydraulicDial}, {"X", kHydraulicDial},
          {"10", kHydraulicDial}},
         {{0x1804, {4, 4}, 0, {0}}},
         kHydraulicDial, {{0x1802, glow}, {0x1806, glow}}},
    };
    return faces;
}
// clang-format on

} // namespace art::faces
