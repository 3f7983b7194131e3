// The art's font files: named by path, refused with one line when missing or different.
#include "art/fonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "art/canvas.h"

namespace art {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary, so no byte is translated; a file that cannot be opened gives an
// empty string.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ArtFonts, EveryFileSetupInstallsIsTheOneTheArtIsDrawnWith) {
    std::string error;
    EXPECT_TRUE(load_fonts(error)) << error;
    for (bool bold : {false, true})
        for (bool condensed : {false, true})
            EXPECT_NE(font_face(bold, condensed), nullptr);
}

// The fault a substituted face made: the condensed lettering as wide as the regular face's.
TEST(ArtFonts, TheCondensedFacesAreNarrower) {
    // The canvas serves only to measure text, so its 8 by 8 pixels need not hold the string.
    Canvas canvas(8, 8);
    for (bool bold : {false, true}) {
        const double regular_px = canvas.measure("0123456789 FT/MIN", {12.0, bold, false}).width_px;
        const double condensed_px = canvas.measure("0123456789 FT/MIN", {12.0, bold, true}).width_px;
        // The condensed text must come out more than 8% narrower: against 100 px regular, 91 px
        // passes and 92 px fails.
        EXPECT_LT(condensed_px, 0.92 * regular_px) << "bold " << bold;
    }
}

// Gives each test a scratch directory named by process id and test name, so tests running in
// parallel do not share files.
class ArtFontFiles : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("art_fonts_" + std::to_string(getpid()) + "_" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left a directory of the same name.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // The condensed bold face's entry, pointed at a file of the test's own making.
    FontFile at(const fs::path& path) {
        // The entry holds a bare pointer into this member, so it is good only until the next call
        // of at() or the end of the test.
        path_ = path.string();
        FontFile file = font_file(true, true);
        file.path = path_.c_str();
        return file;
    }
    void write(const fs::path& path, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // open_font reads them.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path root_;
    std::string path_;
};

TEST_F(ArtFontFiles, TheExpectedBytesOpen) {
    const fs::path copy = root_ / "copy.ttf";
    write(copy, read_bytes(font_file(true, true).path));
    std::string error;
    cairo_font_face_t* face = open_font(at(copy), error);
    ASSERT_NE(face, nullptr) << error;
    cairo_font_face_destroy(face);
}

TEST_F(ArtFontFiles, AMissingOrDifferentFileIsOneLineNamingItAndItsPackage) {
    const std::string condensed_bold = read_bytes(font_file(true, true).path);
    const std::string one_byte_changed = [&] {
        std::string bytes = condensed_bold;
        // Flipping one bit in the middle keeps the length, so size alone cannot tell this file
        // from the expected one.
        bytes[bytes.size() / 2] ^= 1;
        return bytes;
    }();
    const struct {
        const char* name;
        bool exists;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"missing.ttf", false, "", " is missing: Debian's fonts-dejavu-extra 2.37-6 provides it"},
        {"wider.ttf", true, read_bytes(font_file(true, false).path),
         " holds DejaVu Sans Bold version 2.37 (708920"},
        {"changed.ttf", true, one_byte_changed,
         " holds DejaVu Sans Condensed Bold version 2.37 (667844 bytes"},
        {"short.ttf", true, condensed_bold.substr(0, 1000), " holds "},
        {"text.ttf", true, "not a font\n", " holds no font FreeType can read (11 bytes"},
        {"empty.ttf", true, "", " holds no font FreeType can read (0 bytes"},
    };
    for (const auto& c : cases) {
        const fs::path path = root_ / c.name;
        if (c.exists)
            write(path, c.bytes);
        std::string error;
        EXPECT_EQ(open_font(at(path), error), nullptr) << c.name;
        // Searching backwards from position 0 can match only at the start, so 0 means the message
        // begins with the path and the expected words.
        EXPECT_EQ(error.rfind(path.string() + c.says, 0), 0u) << c.name << ": " << error;
        // Checked apart from the prefix, since only the missing file's prefix names the package.
        EXPECT_NE(error.find("fonts-dejavu-extra 2.37-6"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

} // namespace
} // namespace art
