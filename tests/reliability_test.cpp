// The host against broken modules and files: checks before loading, contained faults, bounded records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/tools/cli.h"
#include "bench/host/elf_file.h"
#include "bench/tools/exercise.h"
#include "bench/host/files.h"
#include "bench/host/guard.h"
#include "bench/host/pe_file.h"
#include "bench/host/picture.h"
#include "bench/draw/render.h"
#include "support.h"

#include <unistd.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace {

std::string corpus_path(const std::string& name) {
    return std::string(GAUGE_CORPUS_DIR) + "/" + name + GAUGE_MODULE_SUFFIX;
}

// A name in the temporary folder of this process's own: the suite's configurations, and runs of
// one, go side by side.
std::string scratch(const std::string& name) {
    return testing::TempDir() + name + "_" + std::to_string(getpid());
}

std::string error_of(const std::function<void()>& run) {
    try {
        run();
    } catch (const bench::BenchError& e) {
        return e.what();
    }
    return "";
}

// A fault in a module's own code stops that module, not the host: its gauges stop, a later call
// says why, and another module loaded beside it goes on.
TEST(Containment, AFaultStopsItsModuleAndTheHostGoesOn) {
    const struct {
        const char* module;
        const char* fault;
    } cases[] = {
        {"Zarek_AOA_callback_faults", "element 1 (Needle): its value callback (at +0x"},
        {"Zarek_AOA_callback_faults", ": memory fault reading 0x0 in code at Zarek_AOA_callback_faults"},
        {"Zarek_AOA_callback_spins", "its value callback (at +0x"},
        {"Zarek_AOA_callback_spins", "did not return within 0.3 s"},
    };
    bench::set_runaway_limit(0.3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        bench::Host host;
        const bench::Module& good = host.load(test::module_path("Zarek_AOA"));
        bench::Gauge& steady = host.start(good, "Zarek AOA Gauge");
        const bench::Module& broken = host.load(corpus_path(c.module));
        bench::Gauge& gauge = host.start(broken, "Zarek AOA Gauge");
        const std::string first = error_of([&] { host.update(gauge); });
        EXPECT_NE(first.find(c.fault), std::string::npos) << first;
        EXPECT_NE(first.find(std::string(c.module) + GAUGE_MODULE_SUFFIX + ": gauge \"Zarek AOA Gauge\": "),
                  std::string::npos)
            << first;
        EXPECT_FALSE(gauge.running());
        EXPECT_NE(broken.failure().find(c.fault), std::string::npos);
        EXPECT_NE(error_of([&] { host.update(gauge); }).find("stopped before: "), std::string::npos);
        host.set(349, 12000);
        EXPECT_EQ(error_of([&] { host.run_ticks(3); }), "");
        EXPECT_TRUE(steady.running());
        EXPECT_EQ(steady.element(1)->value[0], 12000);
    }
    bench::set_runaway_limit(0);
}

// Where the byte at `rva` (from the module's start) lies in its file: by program headers or sections.
size_t file_offset(const std::vector<uint8_t>& bytes, uint32_t rva) {
    auto u32 = [&](size_t at) { return uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24); };
    auto u16 = [&](size_t at) { return uint32_t(bytes[at] | bytes[at + 1] << 8); };
    if (bytes[0] == 0x7f) {
        for (uint32_t i = 0; i < u16(44); ++i) {
            const size_t h = u32(28) + 32 * i;
            if (u32(h) == 1 && rva >= u32(h + 8) && rva < u32(h + 8) + u32(h + 16))
                return u32(h + 4) + rva - u32(h + 8);
        }
        return 0;
    }
    const size_t nt = u32(0x3c), table = nt + 24 + u16(nt + 20);
    for (uint32_t i = 0; i < u16(nt + 6); ++i) {
        const size_t s = table + 40 * i;
        if (rva >= u32(s + 12) && rva < u32(s + 12) + u32(s + 16))
            return u32(s + 20) + rva - u32(s + 12);
    }
    return 0;
}

TEST(Containment, AFaultingMouseFunctionIsNamedWithItsArea) {
    const std::string copy = scratch("mouse_faults") + GAUGE_MODULE_SUFFIX;
    uint32_t function_rva = 0;
    {
        bench::Host host;
        const bench::Module& module = host.load(test::fixture_path("fixture_good"));
        bench::Gauge& gauge = host.start(module, module.gauges()[0].name);
        for (bench::MouseAreaView area{gauge.mouse_areas()}; area.kind() != bench::AreaEnd; area = area.next())
            if (area.function())
                function_rva = area.function() - module.file().range().begin;
    }
    ASSERT_NE(function_rva, 0u);
    std::vector<uint8_t> bytes = bench::read_regular_file(test::fixture_path("fixture_good"), bench::kMaxModuleFileBytes);
    const size_t at = file_offset(bytes, function_rva);
    ASSERT_NE(at, 0u);
    const uint8_t read_null[] = {0x8b, 0x05, 0, 0, 0, 0};
    std::copy(std::begin(read_null), std::end(read_null), bytes.begin() + static_cast<long>(at));
    {
        std::ofstream out(copy, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
#if !defined(_WIN32)
    // The Linux module's bitmaps, in a folder named after it.
    std::filesystem::remove_all(scratch("mouse_faults"));
    std::filesystem::copy(std::string(GAUGE_FIXTURE_DIR) + "/fixture_good", scratch("mouse_faults"));
#endif
    bench::Host host;
    const bench::Module& module = host.load(copy);
    bench::Gauge& gauge = host.start(module, module.gauges()[0].name);
    std::string stopped;
    for (const bench::MouseBox& box : bench::mouse_boxes(gauge))
        if (box.function && stopped.empty())
            stopped = error_of([&] { host.click(gauge, int(box.x + box.w / 2), int(box.y + box.h / 2)); });
    EXPECT_NE(stopped.find(": mouse area "), std::string::npos) << stopped;
    EXPECT_NE(stopped.find(": its mouse function (at +0x"), std::string::npos) << stopped;
    EXPECT_NE(stopped.find(": memory fault reading 0x0 in code at mouse_faults"), std::string::npos) << stopped;
    EXPECT_FALSE(gauge.running());
    std::filesystem::remove_all(scratch("mouse_faults"));
}

TEST(Containment, ARoutineGivenTheWrongArgumentsLeavesTheBenchsStackAsItWas) {
    // A stdcall routine pops what it takes: called with three arguments it takes none of, a
    // thousand times over, the stack must still be where it was.
    bench::Host host;
    const bench::Module& module = host.load(test::module_path("Zarek_AOA"));
    const bench::GaugeInfo& info = module.gauges()[0];
    const uint32_t args[3] = {1, 2, 3};
    volatile uint32_t marker = 0x5eed;
    const std::string stopped = bench::contain("calling", [&] {
        for (int i = 0; i < 1000; ++i)
            bench::call_module(info.header.routine(bench::Draw), args, 3);
    });
    EXPECT_EQ(stopped, "");
    EXPECT_EQ(marker, 0x5eedu);
    EXPECT_EQ(host.calls().back().service, "draw_elements");
}

// Every prefix of a built module is refused before the system loader would see it.
TEST(ModuleFiles, EveryCutShortCopyIsRefused) {
    for (const std::string& path : test::shipped_modules()) {
        SCOPED_TRACE(path);
        const std::vector<uint8_t> whole = bench::read_regular_file(path, bench::kMaxModuleFileBytes);
        auto problem = [](const std::vector<uint8_t>& bytes) {
#if defined(_WIN32)
            return bench::check_pe_image(bytes);
#else
            return bench::check_elf_image(bytes);
#endif
        };
        EXPECT_EQ(problem(whole), "");
        // Past the bytes the loader maps there is nothing it needs (section tables, debug data).
        size_t needed = whole.size();
        while (needed > 0 && problem(std::vector<uint8_t>(whole.begin(), whole.begin() + needed - 1)).empty())
            needed -= std::max<size_t>(1, needed / 64);
        for (size_t n = 0; n + 1 < needed; n += 1 + n / 16)
            EXPECT_NE(problem(std::vector<uint8_t>(whole.begin(), whole.begin() + n)), "") << n << " bytes";
    }
}

// The bench runs a private copy of what it read and checked: a build writing over a loaded
// module's file in place (as cp and linkers do), cutting it short or filling it with garbage
// reaches none of the code that runs, which draws what the module as loaded draws; and the file
// may be written at all (Windows lets no one write the file of a loaded DLL).
TEST(ModuleFiles, WhatIsDoneToALoadedModulesFileReachesNothingThatRuns) {
    namespace fs = std::filesystem;
    const fs::path folder = scratch("overwritten");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / ("Zarek_AOA" GAUGE_MODULE_SUFFIX);
    const fs::path art = fs::path(GAUGE_MODULE_DIR) / "Zarek_AOA"; // the Linux modules' bitmaps
    if (fs::is_directory(art))
        fs::copy(art, folder / "Zarek_AOA", fs::copy_options::recursive);
    const std::vector<uint8_t> whole =
        bench::read_regular_file(test::module_path("Zarek_AOA"), bench::kMaxModuleFileBytes);
    const std::string original(whole.begin(), whole.end());
    const struct {
        const char* what;
        std::string bytes;
    } rewrites[] = {
        {"garbage of the same size", std::string(original.size(), '\x5a')},
        {"a larger module", original + std::string(1 << 16, '\0')},
        {"cut short", original.substr(0, original.size() / 10)},
        {"emptied", ""},
    };
    constexpr uint32_t kAoaToken = 349;
    constexpr int kUpdates = 50;
    auto value_at = [](int update) { return 24000.0 - 400 * (update % 30); };
    // The needle as the module draws it, in a host of its own (one host serves its modules at a time).
    std::vector<double> shipped_deg;
    {
        bench::Host reference;
        bench::Gauge& shipped =
            reference.start(reference.load(test::module_path("Zarek_AOA")), "Zarek AOA Gauge");
        for (int update = 0; update < kUpdates; ++update) {
            reference.set(kAoaToken, value_at(update));
            reference.update(shipped);
            shipped_deg.push_back(shipped.element(1)->needle_deg);
        }
    }
    for (const auto& rewrite : rewrites) {
        SCOPED_TRACE(rewrite.what);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
        bench::Host host;
        bench::Gauge& gauge = host.start(host.load(file.string()), "Zarek AOA Gauge");
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << rewrite.bytes;
            EXPECT_TRUE(out.flush().good()) << "the module's file cannot be written";
        }
        for (int update = 0; update < kUpdates; ++update) {
            host.set(kAoaToken, value_at(update));
            host.update(gauge);
            EXPECT_EQ(gauge.element(1)->needle_deg, shipped_deg[update]) << update;
        }
        EXPECT_EQ(gauge.module().failure(), "");
    }
    fs::remove_all(folder);
}

TEST(Files, OnlyRegularFilesAreRead) {
    const std::string folder = scratch("reliability_folder");
    std::filesystem::create_directories(folder);
    EXPECT_EQ(bench::regular_file_problem(folder, 100), "is a folder, not a file");
    EXPECT_EQ(bench::regular_file_problem(folder + "/none", 100), "cannot open the file");
    EXPECT_EQ(bench::regular_file_problem(test::module_path("Zarek_AOA"), 100),
              "is larger than the 100 bytes the bench reads");
#if !defined(_WIN32)
    EXPECT_EQ(bench::regular_file_problem("/dev/zero", 100), "is not a regular file");
    const std::string fifo = folder + "/fifo";
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(bench::regular_file_problem(fifo, 100), "is not a regular file");
#endif
}

TEST(Files, MessagesShowInputAsPrintableText) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain text", "plain text"},
        {"a\rb\nc\td", "a\\x0db\\x0ac\\x09d"},
        {"H\xc3\xb6he 3\xc2\xb0", "H\xc3\xb6he 3\xc2\xb0"}, // UTF-8 letters stay
        {"\x1b[2Jcleared", "\\x1b[2Jcleared"},              // a terminal escape does not
        {"\xc2\x85next", "\\xc2\\x85next"},                 // nor a C1 control
        {"\xe2\x80\xae"
         "evil",
         "\\xe2\\x80\\xae"
         "evil"},                   // nor a mark that reverses the line
        {"\xff\xc3", "\\xff\\xc3"}, // nor bytes that are not UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(bench::printable(c.in), c.out);
}

TEST(Bitmaps, ImpossibleHeightsAreRefused) {
    for (const uint32_t height : {0x80000000u, 0u, 0x7fffffffu, 0xffffbfffu}) {
        uint8_t dib[40 + 1024 + 4] = {40};
        std::memcpy(dib + 4, "\x01\x00\x00\x00", 4);
        std::memcpy(dib + 8, &height, 4);
        dib[12] = 1;
        dib[14] = 8;
        std::string error;
        EXPECT_FALSE(bench::parse_dib(dib, sizeof dib, error));
        EXPECT_NE(error.find("is not valid"), std::string::npos) << error;
    }
}

TEST(Exercise, ReportsTheFaultWithTheInputsOrThatTheGaugeCameThrough) {
    bench::ExerciseOptions options;
    options.updates = 200;
    bench::CheckReport sound{"", {}};
    bench::exercise_module(test::module_path("Zarek_AOA"), options, sound);
    ASSERT_EQ(sound.findings.size(), 1u);
    EXPECT_EQ(sound.findings[0].level, bench::Level::Ok);
    EXPECT_NE(sound.findings[0].text.find("exercise: 200 updates with 1 variable(s) set at random"),
              std::string::npos)
        << sound.findings[0].text;

    bench::CheckReport broken{"", {}};
    bench::exercise_module(corpus_path("Zarek_AOA_callback_faults"), options, broken);
    ASSERT_EQ(broken.problems(), 1);
    EXPECT_NE(broken.findings[0].text.find("exercise: starting it: "), std::string::npos)
        << broken.findings[0].text;

    std::ostringstream out, err;
    EXPECT_EQ(
        bench::run_cli({"check", "--exercise", "--updates", "50", corpus_path("Zarek_AOA_callback_faults")},
                       out, err),
        1);
    EXPECT_NE(out.str().find("memory fault reading 0x0"), std::string::npos) << out.str();
}

} // namespace
