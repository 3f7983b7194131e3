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
// degrees Celsius (a degree sign reads as an O, and an O matches a 0).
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
// offset), and the values at which it rests for long: at 0 with the gauge unpowered, parked at a
// range's end, or at a cruise reading.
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

// A legend, read as one word, anywhere within the face's opening, or within an area of its own.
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
    static const Opening kAboveTheDial = box(276, 0, 148, 22); // the plate between its edge and the bezel
    static const Opening kEgtLit = box(57, 15, 69, 166); // the luminous copy's picture on the face
    static const std::vector<Face> faces = {
        {"RPM", "HxVarn", 0x2800, 75,
         {{{100, 98}, {{146, 89, 0}, {134, 132, 10}, {94, 149, 20}, {56, 125, 30}, {68, 62, 50}},
           {{0, "0"}, {50, "50"}}, {0, 10, 20, 30, 40, 50}, 36, 47, true},
          {{100, 98}, {{78, 8, 50}, {191, 118, 70}, {45, 180, 90}, {3, 101, 100}, {45, 20, 110}},
           {{60, "60"}, {70, "70"}, {80, "80"}, {90, "90"}, {100, "100"}}, {50, 60, 70, 80, 90, 100, 110}, 80, 96}},
         {"RPM"},
         {{0x1304, {2, 3}, 0, {0, 50}}, {0x110e, {36, 7}, 1, {50, 95}}},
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
         {{0x110e, {36, 7}, 0, {0, 4.5}}},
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
           {{10, "10"}, {24, "24"}, {30, "30"}}, {10, 20, 22, 24, 25, 26, 30, 35}, 44, 54}},
         {"VOLTS"},
         {{0x1304, {2, 3}, 0, {0, 24}}},
         box(4, 4, 136, 83), {{0x3202, glow}, {0x1306, glow}}},
        {"Ammeter", "HxVarn", 0x3300, 56,
         {{{74, 72}, {{9, 43, 0}, {21, 34, 10}, {34, 26, 20}, {46, 21, 30}, {68, 16, 50}, {83, 17, 70},
                      {102, 22, 100}, {119, 32, 150}},
           {{0, "0"}, {100, "100"}}, {0, 10, 20, 30, 50, 70, 100, 150, 200}, 44, 54}},
         {"AMPS"},
         {{0x1304, {2, 3}, 0, {0}}},
         box(4, 4, 136, 83), {{0x3302, glow}, {0x1306, glow}}},
        {"VSI", "HxVarn", 0x1400, 75,
         {{{102, 101}, {{191, 121, -100}, {159, 176, -66}, {84, 195, -33}, {34, 170, -16.5}, {4, 101, 0},
                        {36, 32, 16.5}, {87, 9, 33}, {163, 31, 66}, {191, 86, 100}},
           {{-100, "6"}, {-66, "4"}, {-33, "2"}, {-16.5, "1"}, {0, "0"}, {16.5, "1"}, {33, "2"}, {66, "4"}, {100, "6"}},
           {-100, -66, -33, -16.5, 0, 16.5, 33, 66, 100}, 80, 96}},
         {"UP", "DN", "X1000", "FT/MIN"},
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
           {{-1100, "L"}, {1100, "R"}}, {-1100, -900, 900, 1100}, 42, 55}},
         {"2", "MIN", "TURN"},
         {{0x2304, {4, 5}, 0, {0}}},
         circle(84, 84, 80), {{0x2302, glow}, {0x2306, glow}}},
        {"Mach_indicator", "HxVarn", 0x2400, 75,
         {{{102, 98}, {{105, 4, 0}, {127, 8, 0.5}, {163, 30, 0.6}, {189, 72, 0.7}, {190, 127, 0.8}, {163, 168, 0.9},
                       {99, 194, 1.0}, {36, 170, 1.1}, {10, 127, 1.2}, {10, 73, 1.3}, {35, 30, 1.4}, {72, 9, 1.5}},
           {{0.5, ".5"}, {0.6, ".6"}, {0.7, ".7"}, {0.8, ".8"}, {0.9, ".9"}, {1.0, "1.0"}, {1.1, "1.1"}, {1.2, "1.2"},
            {1.3, "1.3"}, {1.5, "1.5"}},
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
         {{"HYD", kAboveTheDial}, {"PRESS", kAboveTheDial}, {"PSI", kHydraulicDial},
          {"X10", kHydraulicDial}},
         {{0x1804, {4, 4}, 0, {0}}},
         kHydraulicDial, {{0x1802, glow}, {0x1806, glow}}},
    };
    return faces;
}
// The attitude group, the altimeter and the switch, lamp, button and lever faces of the HxVarn
// panel; legends under a switch or lamp are read within the area beside it that names it.
inline const std::vector<Face>& hxvarn_switch_faces() {
    static const Colour glow = kit::kLuminous;
    static const Colour red = kit::brightest(Colour::rgb(0xff5040)), green = kit::brightest(Colour::rgb(0x50f070));
    static const std::vector<Face> faces = {
        // The attitude indicator's card glows in its sky and ground, as it is lit; its other luminous
        // pictures each in one colour.
        {"Attitude", "HxVarn", 0x1000, 148,
         {{{107, 95}, {{61, 40, -40}, {83, 28, -20}, {107, 24, 0}, {132, 29, 20}, {152, 41, 40}},
           {}, {-40, -30, -20, -10, 10, 20, 30, 40}, 69, 79}},
         {},
         {{0x1007, {0, 2}, 0, {0}}},
         circle(107, 96, 84),
         {{0x1003, kit::kMarking}, {0x1005, kit::kMarking}, {0x1007, Colour::rgb(0xf49a24)}, {0x1009, Colour::rgb(0xf5a623)}}},
        // The attitude's fixed pitch scale, read as the face is: its picture's share of the nominal width.
        {"Attitude", "HxVarn", 0x1005, 35, {},
         {{"15", box(0, 20, 25, 30)}, {"15", box(25, 20, 25, 30)}, {"15", box(0, 80, 25, 30)}, {"15", box(25, 80, 25, 30)}},
         {}, box(0, 0, 50, 123), {}},
        {"Roll_Dive", "HxVarn", 0x1300, 104,
         {{{102, 62}, {{47, 44, 90}, {74, 26, 45}, {102, 14, 0}, {128, 26, -45}, {154, 44, -90}},
           {{45, "45"}, {-45, "45"}}, {90, 45, -45, -90}, 45, 54},
          {{115, 117}, {{140, 65, -90}, {159, 92, -45}, {164, 118, 0}, {159, 144, 45}, {141, 170, 90}},
           {{-90, "90"}, {-45, "45"}, {45, "45"}, {90, "90"}}, {-90, -45, 45, 90}, 45, 54}},
         {{"L", box(40, 50, 25, 25)}, {"R", box(140, 50, 25, 25)}, "ROLL", "CLIMB", "DIVE"},
         {{0x1304, {2, 3}, 0, {0}}, {0x1304, {2, 3}, 1, {0}}},
         box(5, 5, 190, 190), {{0x1302, glow}, {0x1306, glow}}},
        {"Altimeter", "HxVarn", 0x1200, 148,
         {{{138, 122}, {{136, 29, 0}, {221, 93, 200}, {188, 192, 400}, {84, 192, 600}, {52, 93, 800}, {85, 47, 900},
                        {135, 27, 999}},
           {{0, "0"}, {100, "1"}, {200, "2"}, {300, "3"}, {400, "4"}, {500, "5"}, {600, "6"}, {700, "7"},
            {800, "8"}, {900, "9"}},
           {0, 100, 200, 300, 400, 500, 600, 700, 800, 900}, 77, 88}},
         {"ALT", "100", "FT"},
         {{0x1212, {27, 7}, 0, {0}}, {0x120e, {7, 13}, 0, {0}}, {0x120a, {54, 55}, 0, {0}}},
         circle(138, 122, 96),
         {{0x1202, glow}, {0x1207, glow}, {0x1208, glow}, {0x120c, glow}, {0x1210, glow}, {0x1214, glow}}},
        {"Power_switches", "HxVarn", 0x3400, 115, {},
         {{"ON", box(0, 8, 38, 22)}, {"OFF", box(0, 76, 38, 22)}, {"BATT", box(36, 96, 44, 18)},
          {"ON", box(146, 8, 40, 22)}, {"OFF", box(146, 76, 40, 22)}, {"GEN", box(105, 96, 44, 18)}},
         {}, box(1, 1, 193, 115), {}},
        {"Start_switches", "HxVarn", 0x3500, 91, {},
         {{"START", box(12, 4, 70, 26)}, {"ON", box(50, 34, 36, 18)}, {"OFF", box(50, 76, 36, 18)},
          {"IGNITION", box(92, 4, 82, 26)}, {"ON", box(150, 34, 32, 18)}, {"OFF", box(150, 76, 32, 18)}},
         {}, box(1, 1, 180, 114), {}},
        {"Inv_lights", "HxVarn", 0x2100, 76, {},
         {{"BOTH", box(15, 44, 75, 64)}, {"INSTR", box(15, 44, 75, 64)}, {"INV", box(15, 44, 75, 64)},
          {"LABS", box(92, 44, 70, 44)}, {"OFF", box(92, 44, 70, 44)}},
         {}, box(1, 1, 174, 114), {}},
        {"Master_caution", "HxVarn", 0x3900, 58, {},
         {{"CAUTION", box(7, 6, 104, 31)}, {"WARNING", box(7, 53, 105, 31)}},
         {}, box(4, 4, 108, 82), {{0x3902, Colour::rgb(0xffc21c)}, {0x3904, Colour::rgb(0xf0291f)}}},
        {"Annunciators", "HxVarn", 0x1900, 78, {},
         {{"ENG", box(10, 74, 60, 42)}, {"OUT", box(10, 74, 60, 42)}, {"FUEL", box(52, 148, 60, 42)},
          {"FLOW", box(52, 148, 60, 42)}, {"AMMUN", box(72, 255, 80, 42)}, {"LOW", box(72, 255, 80, 42)}},
         {}, box(4, 4, 148, 292), {{0x1808, red, false}, {0x1809, red}}},
        {"Fire_control", "HxVarn", 0x2000, 141, {},
         {{"TEST", box(5, 5, 50, 28)}, {"FIRE", box(50, 20, 92, 32)}, {"SYSTEM", box(50, 20, 92, 32)},
          {"FWD", box(50, 20, 92, 32)}, {"PUSH", box(138, 2, 48, 22)}},
         {}, box(1, 1, 195, 69), {{0x2002, glow, false}, {0x2003, glow, false}, {0x1808, red, false}, {0x1809, red}}},
        {"Gear_Handle", "HxVarn", 0x3100, 42, {},
         {{"UP", box(0, 0, 42, 15)}, {"DN", box(0, 82, 42, 15)}},
         {}, box(0, 0, 42, 97), {}},
        {"Gear_lights", "HxVarn", 0x2200, 47, {},
         {{"GEAR", box(1, 76, 92, 19)}},
         {}, box(1, 1, 92, 94), {{0x2202, red, false}, {0x2203, red}, {0x2204, green}}},
        {"Fuel_pump_switch", "HxVarn", 0x3800, 32, {},
         {{"FUEL", box(1, 88, 58, 17)}, {"PUMP", box(1, 105, 58, 19)}},
         {}, box(1, 1, 58, 123), {}},
        {"Emer_Fuel", "HxVarn", 0x1700, 23, {},
         {{"EMER", box(1, 1, 44, 17)}, {"FUEL", box(1, 16, 44, 18)}, {"ON", box(1, 34, 44, 19)},
          {"OFF", box(1, 90, 44, 23)}},
         {}, box(1, 1, 44, 112), {}},
        // The switch and lamp of the hydraulic gauge; its dial's row is its own.
        {"Hydraulic_Indicator", "HxVarn", 0x1800, 201, {},
         {{"ALTERNATE", box(15, 80, 135, 26)}, {"ON", box(145, 70, 40, 20)}, {"OFF", box(140, 96, 45, 20)},
          {"HYD", box(205, 118, 60, 22)}, {"PRESS", box(200, 138, 70, 22)}},
         {}, box(1, 1, 460, 239), {{0x1808, red, false}, {0x1809, red}}},
        {"Deice", "HxVarn", 0x1600, 85, {},
         {{"ENGINE", box(50, 45, 90, 22)}, {"DE", box(55, 64, 40, 22)}, {"-ICE", box(85, 64, 45, 22)},
          {"FUSELAGE", box(15, 181, 120, 21)}, {"DE", box(35, 200, 36, 22)}, {"-ICE", box(62, 200, 45, 22)}},
         {}, box(1, 1, 184, 264), {}},
        {"Control_surfaces", "HxVarn", 0x4100, 125, {},
         {{"UP", box(10, 20, 30, 20)}, {"1/2", box(10, 85, 30, 20)}, {"DN", box(10, 150, 30, 20)},
          {"SPOIL", box(45, 118, 43, 13)}, {"ER", box(45, 129, 43, 12)}, {"FLAPS", box(25, 170, 45, 18)}},
         {}, box(1, 1, 87, 186), {}},
        {"Throttle", "HxVarn", 0x4000, 123, {},
         {{"IDLE", box(85, 170, 50, 25)}, {"FULL", box(160, 105, 55, 25)}, {"THROTTLE", box(100, 195, 110, 22)}},
         {}, box(1, 1, 244, 218), {}},
        {"Switchbank", "HxVarn", 0x4300, 313, {},
         {{"LIGHTS", box(0, 30, 58, 25)},
          {"INSTR", box(30, 4, 45, 20)}, {"PANEL", box(70, 4, 50, 20)}, {"ON", box(92, 22, 25, 15)}, {"OFF", box(92, 68, 30, 15)},
          {"NAV", box(135, 4, 40, 20)}, {"ON", box(172, 22, 25, 15)}, {"OFF", box(172, 68, 30, 15)},
          {"STROBE", box(190, 4, 55, 20)}, {"ON", box(235, 22, 25, 15)}, {"OFF", box(235, 68, 30, 15)},
          {"LANDING", box(250, 4, 62, 20)}, {"ON", box(298, 22, 25, 15)}, {"OFF", box(298, 68, 30, 15)},
          {"PITOT", box(340, 0, 45, 18)}, {"HEAT", box(382, 0, 40, 18)}, {"ON", box(398, 16, 25, 15)},
          {"OFF", box(398, 62, 30, 15)}},
         {}, box(1, 1, 436, 85), {}},
        {"Panel_control", "HxVarn", 0x3600, 39, {}, {}, {}, box(0, 0, 55, 35), {{0x3602, glow}}},
        {"Lower_pnl_ctl", "HxVarn", 0x3700, 43, {}, {}, {}, box(0, 0, 43, 27), {{0x3702, glow}}},
    };
    return faces;
}

// The single-instrument modules' faces, each drawn at its own width.
inline const std::vector<Face>& module_faces() {
    static const std::vector<Face> faces = {
        {"Zarek AOA Gauge", "Zarek_AOA", 200, 276,
         {{{138, 138}, {{133, 270, 26400}, {121, 267, 26000}, {68, 246, 24000}, {6, 138, 20000}, {62, 30, 16000},
                        {183, 15, 12000}, {264, 104, 8000}},
           {{26000, "-5"}, {24000, "0"}, {20000, "10"}, {16000, "20"}, {12000, "30"}, {8000, "40"}},
           {26000, 24000, 20000, 16000, 12000, 8000}, 100, 125}},
         {"AOA", "UNITS"},
         {{300, {56, 10}, 0, {8000}}},
         circle(138, 138, 128), {}},
        {"Korvo Ground Speed and Drift Gauge", "Korvo_Drift", 100, 278,
         {{{139, 139}, {{10, 173, -35}, {45, 45, -15}, {139, 6, 0}, {233, 45, 15}, {268, 173, 35}},
           {{-30, "30"}, {-20, "20"}, {-10, "10"}, {0, "0"}, {10, "10"}, {20, "20"}, {30, "30"}},
           {-35, -15, 0, 15, 35}, 100, 125}},
         {"L", "R", "DRIFT", "ANGLE", "GROUND", "SPEED", "KNOTS"},
         {{120, {10, 10}, 0, {0}}},
         circle(139, 139, 128), {}},
        {"Pellan Altimeter", "pellan_altimeter", 100, 210, {},
         {"V/S", {"1000", box(0, 18, 60, 14)}, "UP", "DN", {"FT", box(0, 195, 30, 15)}, "MIN", {"FT", box(69, 226, 32, 15)},
          {"1000", box(107, 226, 45, 15)}, {"FT", box(145, 226, 25, 15)}, "K", {"FT", box(180, 270, 30, 15)}, "IN", "HG",
          "CMD", "ALT"},
         {}, box(0, 0, 210, 350), {}},
        {"Pellan Airspeed Indicator", "pellan_airspeed", 100, 161, {},
         {"G", {"MACH", box(60, 224, 50, 16)}, "KT", "CMD", {"MACH", box(70, 244, 40, 14)}, "KNOTS"},
         {}, box(0, 0, 161, 350), {}},
    };
    return faces;
}
// clang-format on

} // namespace art::faces
