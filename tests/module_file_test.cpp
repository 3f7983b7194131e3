// The shipped DLLs as the Windows loader sees them: exports, imports and bitmap resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "bench/host/pe_file.h"
#include "bench/host/picture.h"
#include "support.h"

namespace {

// Reads each listed DLL with read_pe_file and holds it against a table of what it should contain.
// kModules gives each module's imports and its bitmaps with id, width and height; the one test
// walks that table and parses the bitmaps found. Bitmaps are compared both ways, from file to
// table for sizes and strays and from table to file for missing ones. A module marked growing may
// hold bitmaps beyond its list, but those listed are still required at the listed size.
struct Resource {
    uint32_t id;
    int width, height;
};

// What one DLL has to contain. The imports have to match the file's set exactly, so a new library
// dependency fails the test until it is listed here.
struct ShippedModule {
    const char* stem;
    std::set<std::string> imports;  // DLL names, upper case
    std::vector<Resource> bitmaps;
    bool growing = false; // gauges still land in it: these bitmaps are there among others
};

const std::set<std::string> kBaseImports = {"KERNEL32.DLL", "MSVCRT.DLL"};
// The cockpit module plays its sounds with the multimedia library's PlaySoundA, and takes nothing
// else from it.
const std::set<std::string> kSoundImports = {"KERNEL32.DLL", "MSVCRT.DLL", "WINMM.DLL"};

const ShippedModule kModules[] = {
    {"Zarek_AOA", kBaseImports, {{200, 276, 276}, {300, 181, 21}}},
    {"pellan_altimeter",
     kBaseImports,
     {{100, 210, 350},
      {110, 10, 504},
      {113, 35, 264},
      {120, 60, 4620},
      {123, 60, 220},
      {130, 32, 660},
      {133, 32, 220},
      {140, 40, 1156},
      {143, 40, 156},
      {150, 13, 231},
      {153, 13, 21}}},
    {"pellan_airspeed",
     kBaseImports,
     {{100, 161, 350},
      {110, 50, 940},
      {113, 50, 220},
      {120, 46, 1900},
      {123, 46, 220},
      {130, 36, 1180},
      {133, 36, 220},
      {140, 13, 231},
      {143, 13, 21}}},
    {"HxVarn",
     kSoundImports,
     {{0x1000, 210, 192}, {0x1002, 160, 160}, {0x1003, 160, 160}, {0x1005, 50, 123},  {0x1007, 69, 5},
      {0x1009, 60, 5},    {0x100b, 39, 35},   {0x100c, 39, 35},   {0x110e, 132, 15},  {0x1110, 132, 15},
      {0x1300, 200, 200}, {0x1302, 143, 167}, {0x1304, 55, 7},    {0x1306, 55, 7},    {0x1600, 186, 266},
      {0x1602, 44, 46},   {0x1603, 44, 46},   {0x1605, 44, 46},   {0x1606, 44, 46},   {0x1700, 46, 114},
      {0x1702, 30, 56},   {0x1703, 30, 56},   {0x1800, 462, 241}, {0x1802, 148, 145}, {0x1804, 66, 8},
      {0x1806, 66, 8},    {0x1808, 31, 31},   {0x1809, 31, 31},   {0x2000, 197, 71},  {0x2002, 23, 24},
      {0x2003, 23, 24},   {0x2100, 176, 116}, {0x2200, 94, 96},   {0x2202, 23, 23},   {0x2203, 23, 23},
      {0x2204, 23, 23},   {0x3100, 42, 97},   {0x3102, 42, 97},   {0x3103, 42, 97},   {0x3400, 195, 117},
      {0x3402, 35, 80},   {0x3403, 35, 80},   {0x3500, 182, 116}, {0x3502, 30, 56},   {0x3503, 30, 56},
      {0x3600, 55, 35},   {0x3602, 41, 17},   {0x3700, 43, 27},   {0x3702, 17, 17},   {0x3800, 60, 125},
      {0x4000, 246, 220}, {0x4002, 40, 52},   {0x4100, 89, 188},  {0x4102, 26, 29},   {0x4104, 23, 98},
      {0x4105, 23, 98},   {0x4200, 18, 17},   {0x4300, 438, 87}},
     true},
    {"Korvo_Drift", kBaseImports, {{100, 278, 278}, {110, 21, 308}, {113, 21, 28}, {120, 134, 21}}},
};

std::string upper(std::string s) {
    // toupper is defined for unsigned char values and EOF, so the lambda takes an unsigned char; a
    // negative char passed straight in would be undefined.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

TEST(ShippedDll, ExportsImportsAndBitmaps) {
    for (const ShippedModule& m : kModules) {
        SCOPED_TRACE(m.stem);
        std::string error;
        const auto pe = bench::read_pe_file(test::module_path(m.stem), error);
        ASSERT_TRUE(pe) << error;
        EXPECT_EQ(pe->machine, 0x14c) << "i386";
        EXPECT_TRUE(pe->is_dll);
        // Sorted as a copy, so the comparison does not depend on the export order in the file.
        std::vector<std::string> exports = pe->exports;
        std::sort(exports.begin(), exports.end());
        EXPECT_EQ(exports, (std::vector<std::string>{"ImportTable", "Linkage"}));

        std::set<std::string> imports;
        for (const bench::PeImport& imp : pe->imports) {
            imports.insert(upper(imp.dll));
            if (upper(imp.dll) == "WINMM.DLL") {
                EXPECT_EQ(imp.functions, std::vector<std::string>{"PlaySoundA"});
            }
        }
        EXPECT_EQ(imports, m.imports);

        // A growing module may hold more than its list, so its count is not compared; the others
        // have to match, as Zarek_AOA with two.
        if (!m.growing) {
            EXPECT_EQ(pe->bitmaps.size(), m.bitmaps.size());
        }
        // Starts at 0 and is compared with greater-than, so a repeated id or an id of 0 fails as
        // well as one out of order.
        uint32_t previous_id = 0;
        for (const bench::PeBitmap& bitmap : pe->bitmaps) {
            SCOPED_TRACE(testing::Message() << "bitmap " << bitmap.id);
            EXPECT_GT(bitmap.id, previous_id) << "ids ascend, once each";
            previous_id = bitmap.id;
            const auto picture = bench::parse_dib(bitmap.dib.data(), bitmap.dib.size(), error);
            ASSERT_TRUE(picture) << error;
            EXPECT_EQ(picture->bits_per_pixel, 8);
            EXPECT_EQ(picture->palette[0], bench::kTransparent);
            const auto listed = std::find_if(m.bitmaps.begin(), m.bitmaps.end(),
                                             [&](const Resource& r) { return r.id == bitmap.id; });
            // Here listed is the end iterator and may not be read, so the loop moves on before the
            // size checks.
            if (listed == m.bitmaps.end()) {
                EXPECT_TRUE(m.growing) << "a bitmap this module does not ship";
                continue;
            }
            EXPECT_EQ(picture->width, listed->width);
            EXPECT_EQ(picture->height, listed->height);
        }
        // The loop above visits only what the file holds, so in a growing module, whose count is
        // not compared, a listed bitmap that is gone shows up only here.
        for (const Resource& want : m.bitmaps)
            EXPECT_TRUE(std::any_of(pe->bitmaps.begin(), pe->bitmaps.end(),
                                    [&](const bench::PeBitmap& b) { return b.id == want.id; }))
                << "bitmap " << want.id << " is missing";
    }
}

} // namespace
