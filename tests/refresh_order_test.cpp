// What each gauge of every module refreshes on an update, in its order, before its elements are read.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "hxvarn_gauges.h"
#include "panel_support.h"

namespace {

// Tokens of the panel module's own variables, which every gauge that refreshes one shares.
const std::set<uint32_t> kModuleVariables = {364, 565, 10, 773, 131, 1};

struct Refreshes {
    const char* module;
    const char* gauge;
    std::vector<uint32_t> tokens;
};

// clang-format off
const Refreshes kRefreshes[] = {
    {"HxVarn", "Attitude",            {364, 10, 773}},
    {"HxVarn", "Airspeed",            {364, 10, 74}},
    {"HxVarn", "Altimeter",           {364, 10}},
    {"HxVarn", "Roll_Dive",           {364, 10}},
    {"HxVarn", "VSI",                 {364, 10}},
    {"HxVarn", "Gyro",                {364, 10}},
    {"HxVarn", "Deice",               {364}},
    {"HxVarn", "Emer_Fuel",           {364}},
    {"HxVarn", "Hydraulic_Indicator", {364, 10}},
    {"HxVarn", "Annunciators",        {}},
    {"HxVarn", "Fire_control",        {364, 1}},
    {"HxVarn", "Inv_lights",          {}},
    {"HxVarn", "Gear_lights",         {}},
    {"HxVarn", "Turn_Coordinator",    {364, 10}},
    {"HxVarn", "Mach_indicator",      {364, 10}},
    {"HxVarn", "Fuel_Flow",           {364, 10}},
    {"HxVarn", "Fuel_Qty",            {364, 10, 291, 297}},
    {"HxVarn", "EGT",                 {364, 10}},
    {"HxVarn", "RPM",                 {364, 10}},
    {"HxVarn", "Oil_Press",           {364, 10}},
    {"HxVarn", "Oil_Temp",            {364, 10}},
    {"HxVarn", "Gear_Handle",         {}},
    {"HxVarn", "Voltmeter",           {364, 10, 131}},
    {"HxVarn", "Ammeter",             {364, 10}},
    {"HxVarn", "Power_switches",      {364, 565}},
    {"HxVarn", "Start_switches",      {364, 131, 1}},
    {"HxVarn", "Panel_control",       {364, 10}},
    {"HxVarn", "Lower_pnl_ctl",       {364, 10}},
    {"HxVarn", "Fuel_pump_switch",    {}},
    {"HxVarn", "Master_caution",      {364, 131, 565}},
    {"HxVarn", "Throttle",            {}},
    {"HxVarn", "Control_surfaces",    {}},
    {"HxVarn", "CFP",                 {364, 10}},
    {"HxVarn", "Switchbank",          {364, 10}},
    {"Korvo_Drift",      "Korvo Ground Speed and Drift Gauge", {0x01, 0x47, 0x48}},
    {"pellan_altimeter", "Pellan Altimeter",                   {}},
    {"pellan_airspeed",  "Pellan Airspeed Indicator",          {}},
    {"Zarek_AOA",        "Zarek AOA Gauge",                    {}},
};
// clang-format on

// The records a gauge's update refreshes, in order, up to the host's reading of its elements.
std::vector<bench::Address> refreshed_records(bench::Host& host, bench::Gauge& gauge) {
    host.clear_records();
    host.update(gauge);
    std::vector<bench::Address> records;
    for (const bench::ServiceCall& call : host.calls()) {
        if (call.service == "update_elements")
            break;
        records.push_back(call.args[0]);
    }
    return records;
}

// Every gauge, at its first update and at a later one: its refreshes in its order and nothing
// else before the elements are read; nothing at all for ServiceInitialize. The panel module's own
// variables are one record each, whichever gauge refreshes them.
TEST(RefreshOrder, EveryGaugeRefreshesItsVariablesInItsOrder) {
    std::map<std::string, std::vector<const Refreshes*>> by_module;
    for (const Refreshes& r : kRefreshes)
        by_module[r.module].push_back(&r);
    ASSERT_EQ(by_module["HxVarn"].size(), test::kHxVarnGauges.size());
    for (const auto& [stem, rows] : by_module) {
        bench::Host host;
        const bench::Module& module = host.load(test::module_path(stem));
        ASSERT_EQ(module.gauges().size(), rows.size()) << stem;
        std::map<uint32_t, bench::Address> shared;
        for (const Refreshes* r : rows) {
            SCOPED_TRACE(r->gauge);
            bench::Gauge& g = host.start(module, r->gauge);
            for (int update = 1; update <= 3; ++update) {
                SCOPED_TRACE(testing::Message() << "update " << update);
                host.set(bench::Host::kTickToken, 10.0 * update);
                EXPECT_EQ(test::refreshed_tokens(host, g), r->tokens);
            }
            for (const bench::Address record : refreshed_records(host, g)) {
                const uint32_t token = bench::HostVariableView{record}.token();
                if (stem == "HxVarn" && kModuleVariables.count(token)) {
                    const auto [at, added] = shared.emplace(token, record);
                    EXPECT_EQ(at->second, record) << "token " << token << ": the module's one record";
                }
            }
            host.clear_records();
            host.deliver_service(g, bench::Host::kServiceInitialize);
            EXPECT_TRUE(host.calls().empty()) << "ServiceInitialize refreshes nothing";
            host.kill(g);
        }
    }
}

} // namespace
