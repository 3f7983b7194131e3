// The shipped DLLs as the Windows loader sees them: exports, imports and bitmap resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "bench/pe_file.h"
#include "bench/picture.h"
#include "support.h"

namespace {

struct Resource {
    uint32_t id;
    int width, height;
};

struct ShippedModule {
    const char* stem;
    std::set<std::string> imports;  // DLL names, upper case
    std::vector<Resource> bitmaps;  // for the cockpit module, those of its first gauges
    bool all_bitmaps;               // the list names every bitmap the DLL carries
};

const std::set<std::string> kBaseImports = {"KERNEL32.DLL", "MSVCRT.DLL"};

const ShippedModule kModules[] = {
    {"Zarek_AOA", kBaseImports, {{200, 276, 276}, {300, 181, 21}}, true},
    {"pellan_altimeter", kBaseImports,
     {{100, 210, 350}, {110, 10, 504}, {113, 35, 264}, {120, 60, 4620}, {123, 60, 220}, {130, 32, 660},
      {133, 32, 220}, {140, 40, 1156}, {143, 40, 156}, {150, 13, 231}, {153, 13, 21}},
     true},
    {"pellan_airspeed", kBaseImports,
     {{100, 161, 350}, {110, 50, 940}, {113, 50, 220}, {120, 46, 1900}, {123, 46, 220}, {130, 36, 1180},
      {133, 36, 220}, {140, 13, 231}, {143, 13, 21}},
     true},
    {"HxVarn",
     kBaseImports,
     {{0x1000, 210, 192}, {0x1002, 160, 160}, {0x1003, 160, 160}, {0x1005, 50, 123}, {0x1007, 69, 5},
      {0x1009, 60, 5}, {0x100b, 39, 35}, {0x100c, 39, 35}, {0x1300, 200, 200}, {0x1302, 143, 167},
      {0x1304, 55, 7}, {0x1306, 55, 7}, {0x110e, 132, 15}, {0x1110, 132, 15}, {0x1804, 66, 8}, {0x1806, 66, 8},
      {0x1808, 31, 31}, {0x1809, 31, 31}},
     false},
    {"Korvo_Drift", kBaseImports, {{100, 278, 278}, {110, 21, 308}, {113, 21, 28}, {120, 134, 21}}, true},
};

std::string upper(std::string s) {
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
        std::vector<std::string> exports = pe->exports;
        std::sort(exports.begin(), exports.end());
        EXPECT_EQ(exports, (std::vector<std::string>{"ImportTable", "Linkage"}));

        std::set<std::string> imports;
        for (const bench::PeImport& imp : pe->imports)
            imports.insert(upper(imp.dll));
        EXPECT_EQ(imports, m.imports);

        if (m.all_bitmaps) {
            EXPECT_EQ(pe->bitmaps.size(), m.bitmaps.size());
        }
        for (const Resource& want : m.bitmaps) {
            const auto found = std::find_if(pe->bitmaps.begin(), pe->bitmaps.end(),
                                            [&](const bench::PeBitmap& b) { return b.id == want.id; });
            ASSERT_NE(found, pe->bitmaps.end()) << "bitmap " << want.id;
            const auto picture = bench::parse_dib(found->dib.data(), found->dib.size(), error);
            ASSERT_TRUE(picture) << "bitmap " << want.id << ": " << error;
            EXPECT_EQ(picture->width, want.width) << "bitmap " << want.id;
            EXPECT_EQ(picture->height, want.height) << "bitmap " << want.id;
        }
        for (const bench::PeBitmap& bitmap : pe->bitmaps) {
            const auto picture = bench::parse_dib(bitmap.dib.data(), bitmap.dib.size(), error);
            ASSERT_TRUE(picture) << "bitmap " << bitmap.id << ": " << error;
            EXPECT_EQ(picture->bits_per_pixel, 8) << "bitmap " << bitmap.id;
            EXPECT_EQ(picture->palette[0], bench::kTransparent) << "bitmap " << bitmap.id;
        }
    }
}

} // namespace
