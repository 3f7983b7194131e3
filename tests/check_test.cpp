// `check` on built modules and on broken fixtures, as a function and as the command.
#include <gtest/gtest.h>

#include <sstream>

#include "bench/tools/check_module.h"
#include "bench/tools/cli.h"
#include "support.h"

namespace {

// Runs the module checker over sound and broken modules, both as a direct call, whose report is
// searched here for findings of level Problem, and as a command, whose exit code and printed text
// are compared.
std::string problems_of(const bench::CheckReport& report) {
    std::string text;
    for (const bench::Finding& f : report.findings)
        if (f.level == bench::Level::Problem)
            text += f.text + "\n";
    return text;
}

TEST(Check, BuiltModulesHaveNoProblem) {
    std::vector<std::string> paths = test::shipped_modules();
    // Without this an empty list of shipped modules would go unnoticed, as the fixtures alone
    // would satisfy the loop.
    ASSERT_FALSE(paths.empty());
    for (const char* fixture : {"fixture_strip", "fixture_panel", "fixture_good"})
        paths.push_back(test::fixture_path(fixture));
    for (const std::string& path : paths) {
        const bench::CheckReport report = bench::check_module(path);
        EXPECT_EQ(report.problems(), 0) << path << ":\n" << problems_of(report);
        // At least three findings are required, so a check that looked at nothing cannot pass for
        // one without problems.
        EXPECT_GT(report.findings.size(), 2u);
    }
}

TEST(Check, BrokenFixturesNameTheirFault) {
    // Each fault is a fragment searched for in the text, so the wording around it may change but
    // the fragment may not.
    const struct {
        const char* fixture;
        const char* fault;
    } cases[] = {
        {"fixture_unbalanced", "left open"},
        {"fixture_no_bitmap", "needs bitmap 999"},
        {"fixture_loop", "loops"},
        {"fixture_flat_table", "calibration values are not strictly"},
        {"fixture_area_outside",
         "mouse area 5 (child) at (300, 300) size (50, 50) lies outside its parent: no click reaches it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const bench::CheckReport report = bench::check_module(test::fixture_path(c.fixture));
        EXPECT_GT(report.problems(), 0);
        EXPECT_NE(problems_of(report).find(c.fault), std::string::npos) << problems_of(report);

        // The same fault has to come through the command as well: exit code 1, with the text on
        // the normal output stream.
        std::ostringstream out, err;
        EXPECT_EQ(bench::run_cli({"check", test::fixture_path(c.fixture)}, out, err), 1);
        EXPECT_NE(out.str().find(c.fault), std::string::npos) << out.str();
        EXPECT_NE(out.str().find("PROBLEM"), std::string::npos) << out.str();
    }
}

TEST(Check, CommandExitsZeroOnlyWhenEveryModuleIsSound) {
    std::ostringstream out, err;
    EXPECT_EQ(bench::run_cli({"check", test::module_path("Zarek_AOA")}, out, err), 0)
        << out.str() << err.str();
    EXPECT_NE(out.str().find("no problems"), std::string::npos);
    EXPECT_NE(out.str().find("calibration 7 entries"), std::string::npos) << out.str();
    std::ostringstream out2, err2;
    // The sound module passed on its own above, so the 1 here comes from the second one: a single
    // broken module decides the exit code of the whole run.
    EXPECT_EQ(
        bench::run_cli({"check", test::module_path("Zarek_AOA"), test::fixture_path("fixture_unbalanced")},
                       out2, err2),
        1);
}

} // namespace
