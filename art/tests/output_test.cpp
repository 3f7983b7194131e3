// The output folders and resource scripts, and what every registered recipe draws.
#include "art/output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace art {
namespace {

namespace fs = std::filesystem;

// Runs write_art on small made-up recipes in a temporary folder, then reads the scripts back as
// text and the bitmaps through decode_bmp, so the files themselves are judged. The fixture gives
// each of those tests an empty folder and removes it afterwards. The last test writes nothing: it
// renders every registered recipe in memory and holds the result against what the recipe declares.
// The drawing used here paints one white pixel at (1, 1), which leaves (0, 0) to show the ground
// or transparency.
void draw_dot(Canvas& canvas) { canvas.fill_pixels(1, 1, 1, 1, Colour::rgb(0xffffff)); }

// A file that can't be opened reads as an empty string, so the comparison with the expected script
// fails.
std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<IndexedImage> read_bmp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return decode_bmp({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

class ArtOutput : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test runs at the same time out of each other's
        // folders.
        root_ = fs::temp_directory_path() / ("art_output_" + std::to_string(getpid()) + "_" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by a killed run may bear the same name.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
};

TEST_F(ArtOutput, WritesEachModulesPicturesAndAScriptInIdOrder) {
    // Registered out of order, and 20 sorts after 300 as text.
    const Recipe recipes[] = {
        {"Mod_A", {300, 4, 3}, {}, draw_dot},
        {"Mod_B", {7, 3, 3}, {}, draw_dot},
        {"Mod_A", {20, 5, 2}, {.background = true, .ground = Colour::rgb(0x204060)}, draw_dot},
    };
    std::string error;
    // A relative folder, to show the script still names the files absolutely.
    ASSERT_TRUE(write_art(fs::relative(root_ / "out"), recipes, error)) << error;

    // The expected paths use forward slashes on every platform, as generic_string gives them.
    const std::string folder_a = (root_ / "out" / "Mod_A").generic_string();
    EXPECT_EQ(read_text(root_ / "out" / "Mod_A" / "Mod_A.rc"),
              "20 BITMAP \"" + folder_a + "/20.bmp\"\n300 BITMAP \"" + folder_a + "/300.bmp\"\n");
    EXPECT_EQ(read_text(root_ / "out" / "Mod_B" / "Mod_B.rc"),
              "7 BITMAP \"" + (root_ / "out" / "Mod_B").generic_string() + "/7.bmp\"\n");

    const auto background = read_bmp(root_ / "out" / "Mod_A" / "20.bmp");
    ASSERT_TRUE(background);
    EXPECT_EQ(background->width_px, 5);
    EXPECT_EQ(background->height_px, 2);
    // The dot is at (1, 1), so this corner keeps the ground 0x204060.
    EXPECT_EQ(background->at(0, 0), (Rgb{0x20, 0x40, 0x60}));
    const auto overlay = read_bmp(root_ / "out" / "Mod_A" / "300.bmp");
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->width_px, 4);
    EXPECT_EQ(overlay->height_px, 3);
    // The recipe sets no background, so unpainted pixels must come out transparent.
    EXPECT_EQ(overlay->index(0, 0), kTransparentIndex);
    EXPECT_EQ(overlay->at(1, 1), (Rgb{255, 255, 255}));
}

TEST_F(ArtOutput, RefusesARepeatedIdAndAnUnwritableFolder) {
    std::string error;
    const Recipe twice[] = {{"Mod_A", {5, 3, 3}, {}, draw_dot}, {"Mod_A", {5, 3, 3}, {}, draw_dot}};
    EXPECT_FALSE(write_art(root_ / "out", twice, error));
    EXPECT_NE(error.find("id 5"), std::string::npos) << error;

    // A plain file where the output folder should be: no module folder can be made beneath it. The
    // temporary stream closes at the end of its statement, so the file is there before write_art
    // runs.
    const fs::path blocker = root_ / "file";
    std::ofstream(blocker) << "not a folder";
    const Recipe once[] = {{"Mod_A", {5, 3, 3}, {}, draw_dot}};
    // Cleared so that text from the first refusal can't satisfy the second check.
    error.clear();
    EXPECT_FALSE(write_art(blocker, once, error));
    EXPECT_NE(error.find(blocker.string()), std::string::npos) << error;
}

TEST(RegisteredRecipes, DrawAtTheirSizeWithBackgroundsOpaque) {
    // An empty registry would let the loop below pass without checking a picture.
    ASSERT_FALSE(registered_recipes().empty());
    for (const Recipe& recipe : registered_recipes()) {
        SCOPED_TRACE(std::string(recipe.module) + " " + std::to_string(recipe.picture.id));
        const IndexedImage image = render(recipe);
        EXPECT_EQ(image.width_px, recipe.picture.width_px);
        EXPECT_EQ(image.height_px, recipe.picture.height_px);
        // Entry 0 is left out; no later palette entry may equal the transparent colour.
        for (size_t i = 1; i < image.palette.size(); ++i)
            EXPECT_NE(image.palette[i], kTransparentRgb) << "entry " << i;
        if (recipe.quantising.background) {
            EXPECT_EQ(std::count(image.indices.begin(), image.indices.end(), kTransparentIndex), 0);
        }
    }
}

} // namespace
} // namespace art
