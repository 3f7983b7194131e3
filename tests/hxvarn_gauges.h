// The HxVarn panel module's gauges as the aircraft's gauge list names them, in Linkage order.
#pragma once
#include <string>
#include <vector>

namespace test {

inline const std::vector<std::string> kHxVarnGauges = {
    "Attitude",
    "Airspeed",
    "Altimeter",
    "Roll_Dive",
    "VSI",
    "Gyro",
    "Deice",
    "Emer_Fuel",
    "Hydraulic_Indicator",
    "Annunciators",
    "Fire_control",
    "Inv_lights",
    "Gear_lights",
    "Turn_Coordinator",
    "Mach_indicator",
    "Fuel_Flow",
    "Fuel_Qty",
    "EGT",
    "RPM",
    "Oil_Press",
    "Oil_Temp",
    "Gear_Handle",
    "Voltmeter",
    "Ammeter",
    "Power_switches",
    "Start_switches",
    "Panel_control",
    "Lower_pnl_ctl",
    "Fuel_pump_switch",
    "Master_caution",
    "Throttle",
    "Control_surfaces",
    "CFP",
    "Switchbank",
};

} // namespace test
