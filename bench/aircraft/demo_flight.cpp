// The built-in demo flight: every gauge of the panel has something to show.
#include "bench/aircraft/flight_file.h"

#include <sstream>

namespace bench {

// Supplies two flight scripts as text: the full demo, held as a literal, and a shorter cruise
// flight cut from it. The cruise text is made by reading the demo line by line, keeping what
// begins before the level-off, replacing the duration and adding one straight leg at the end. An
// edit to the demo's first 100 seconds therefore changes both flights, while a later one leaves
// the cruise flight's commands alone. Both texts are built on first use and handed out by
// reference.
const std::string& demo_flight_text() {
    // The raw literal lets gauge names keep their quotes, but a closing bracket directly followed
    // by a quote would end it. Legs and ramps describe one motion twice and have to be edited
    // together. The take-off leg gives 14 x 9.216 = 129 knots true, which less 2.4 % at 1183 feet
    // is the 126 indicated. The turn adds 2 x 1.5 + 38 x 3 + 2 x 1.5 = 120 degrees, taking the
    // gyro from 300 to 60. From 45 s the climb rate grows from 0 to 33.3 feet a second over 5 s,
    // an average of 16.7, hence 83 feet: 1183 to 1266.
    static const std::string text =
        R"(# The bench's demo flight: from cold and dark, the cockpit brought alive click by click (battery,
# lights, fuel pump, ignition and start, generator), take-off, climb, a standard-rate turn through
# north in a crosswind, descent, gear down. Times in seconds, values in the host's units; clicks
# are on the gauges of the HxVarn panel, at points of their own pictures, and the bench's systems
# model answers them as the aircraft would. The start and the legs fly the aircraft over the
# earth: position and heading (tokens 0x47, 0x48, 0x56) come from them, true airspeeds in knots and a wind from 090 that rises with
# height; everything else follows that motion: airspeed is indicated (true airspeed less 2 % a
# thousand feet), pitch is positive nose down, bank positive left wing down, so the right turn
# banks at -37 degrees (standard rate at 273 knots true). The engine gauges follow the engine
# running (token 131) and the throttle (558) through the bench's engine model, which starts
# with 1025 pounds of fuel in each tank and burns them down.
duration 200
engine fuel 1025 1025

name master_power      364
name generator         565
name panel_lights      10
name attitude_light    773
name nav_lights        11
name strobe            368
name landing_light     14
name pitot_heat        13
name engine_running    131
name hydraulic         732
name throttle          558
name flaps             328
name spoiler           325
name gear_handle       331
name gear_nose         332
name gear_left         333
name gear_right        334
name airspeed_kt       61     # indicated
name mach              64     # / 20480 is the Mach number
name load_factor       351    # 617 per g
name aoa_raw           349    # 24000 - 400 per unit of the dial
name altitude_ft       74
name vertical_speed    65     # x 0.797194 is feet a minute
name vsi_ft_s          556    # feet a second, up positive
name altimeter_setting 76
name command_altitude  109
name command_mach      118
name command_speed     116
name pitch_deg         77     # positive nose down
name bank_deg          79     # positive left wing down
name gyro_heading_deg  81
name turn_rate         70     # 900 at standard rate, positive to the right
name ball              69
name ammunition        357

# Holding short of the runway, heading 300, 1183 feet above the sea.
start lat 52.3 lon 4.8 heading 300 airspeed 0
leg 28                                   #   0 s: standing, calm

# Cold and dark.
at 0    set  altimeter_setting 29.92
at 0    set  altitude_ft       1183
at 0    set  gyro_heading_deg  300
at 0    set  gear_handle       16383
at 0    set  gear_nose         16383
at 0    set  gear_left         16383
at 0    set  gear_right        16383
at 0    set  aoa_raw           24000
at 0    set  load_factor       617
at 0    set  ammunition        400
at 0    set  command_altitude  4500
at 0    set  command_speed     250
at 0    set  command_mach      0.42
at 0    click HxVarn "Throttle"         100 181   # just above idle
# The last crew left the primary fuel pump off.
at 0    click HxVarn "Fuel_pump_switch" 29  45

# Battery, a test of the fire warning, the panel lights.
at 2    click HxVarn "Power_switches"   57  53    # BATT
at 2.5  click HxVarn "Fire_control"     28  50    # TEST: the lamp burns for 2 s
at 3    click HxVarn "Switchbank"       75  73    # INSTRUMENT PANEL
at 3    set  attitude_light    1

# Engine start: pump on, ignition, starter; the engine runs 3 s after the start event and the
# turbine spools up to idle, its exhaust peaking on the way; then the generator switch, and the
# generator comes on line. Navigation lights and strobe meanwhile.
at 3.5  click HxVarn "Fuel_pump_switch" 29  45
at 4    click HxVarn "Start_switches"   133 65    # IGNITION
at 4.5  click HxVarn "Start_switches"   34  65    # STARTER
at 5    click HxVarn "Switchbank"       155 73    # NAVIGATION
at 6    click HxVarn "Switchbank"       218 73    # STROBE
at 14   click HxVarn "Power_switches"   126 53    # GEN
at 12   ramp hydraulic         700000  over 6

# Line up: take-off flaps, landing light and pitot heat.
at 24   click HxVarn "Control_surfaces" 44  90    # flaps half
at 24   click HxVarn "Switchbank"       281 73    # LANDING
at 25   click HxVarn "Switchbank"       381 67    # PITOT HEAT

# Take-off roll: full power, 126 knots at 42 s.
leg 14 accelerate 9.216                  #  28 s
at 28   click HxVarn "Throttle"         100 93    # full
at 28   ramp airspeed_kt       126     over 14
at 28   ramp mach              4011    over 14

# Rotate: the nose comes up 12 degrees and the aircraft lifts off at 45 s.
leg 3 accelerate 4.779                   #  42 s
at 42   ramp pitch_deg         -12     over 3
at 42   ramp aoa_raw           19200   over 3
at 42   ramp load_factor       710     over 3
at 42   ramp airspeed_kt       140     over 3
at 42   ramp mach              4457    over 3

# Climb, accelerating to 250 knots; the wind from the east rises with height. Gear up with a
# positive rate, flaps up at 180 knots.
leg 5  accelerate 4.149                  #  45 s
leg 10 accelerate 4.820 wind 090 20      #  50 s
leg 10 accelerate 5.015 wind 090 40      #  60 s
leg 24 accelerate 0.375                  #  70 s
at 45   ramp load_factor       650     over 5
at 45   ramp pitch_deg         -15.9   over 5
at 45   ramp aoa_raw           20400   over 5
at 45   ramp airspeed_kt       160     over 5
at 45   ramp mach              5104    over 5
at 45   ramp vsi_ft_s          33.3    over 5
at 45   ramp vertical_speed    2509    over 5
at 45   ramp altitude_ft       1266    over 5
at 48   click HxVarn "Gear_Handle"      21  48    # gear up
at 50   ramp load_factor       617     over 10
at 50   ramp pitch_deg         -17.7   over 10
at 50   ramp aoa_raw           21200   over 10
at 50   ramp airspeed_kt       205     over 10
at 50   ramp mach              6614    over 10
at 50   ramp vsi_ft_s          66.7    over 10
at 50   ramp vertical_speed    5018    over 10
at 50   ramp altitude_ft       1475    over 5
at 55   ramp altitude_ft       1766    over 5
at 55   click HxVarn "Control_surfaces" 44  30    # flaps up
at 60   click HxVarn "Throttle"         100 101   # 0.90
at 60   ramp pitch_deg         -14.7   over 10
at 60   ramp aoa_raw           22000   over 10
at 60   ramp airspeed_kt       250     over 10
at 60   ramp mach              8197    over 10
at 60   ramp vsi_ft_s          75      over 10
at 60   ramp vertical_speed    5645    over 10
at 60   ramp altitude_ft       2475    over 10
at 70   ramp pitch_deg         -13.7   over 24
at 70   ramp aoa_raw           22280   over 24
at 70   ramp mach              8532    over 24
at 70   ramp altitude_ft       4275    over 24

# Level off at 4500 feet, cruise power.
leg 6 accelerate 0.188                   #  94 s
leg 2                                    # 100 s
at 94   ramp pitch_deg         -4      over 6
at 94   ramp aoa_raw           22400   over 6
at 94   ramp mach              8574    over 6
at 94   ramp vsi_ft_s          0       over 6
at 94   ramp vertical_speed    0       over 6
at 94   ramp altitude_ft       4443    over 3
at 97   ramp altitude_ft       4500    over 3
at 94   ramp load_factor       555     over 3
at 97   ramp load_factor       617     over 3
at 94   click HxVarn "Throttle"         100 115   # 0.75

# A standard-rate turn to the right, from 300 through north to 060, rolling in and out over
# 2 seconds; the wind from the right drifts the aircraft left of its heading.
leg 2  turn 1.5                          # 102 s
leg 38 turn 3                            # 104 s
leg 2  turn 1.5                          # 142 s
at 102  ramp bank_deg          -36.8   over 2
at 102  ramp turn_rate         900     over 2
at 102  ramp load_factor       771     over 2
at 102  ramp ball              30      over 2     # a slip as the bank comes on, then coordinated
at 104  ramp ball              0       over 4
at 102  ramp pitch_deg         -5      over 2
at 102  ramp aoa_raw           22000   over 2
at 102  click HxVarn "Throttle"         100 109   # 0.82
at 102  ramp gyro_heading_deg  303     over 2
at 104  ramp gyro_heading_deg  360     over 19
at 123  set  gyro_heading_deg  0
at 123  ramp gyro_heading_deg  57      over 19
at 142  ramp gyro_heading_deg  60      over 2
at 142  ramp bank_deg          0       over 2
at 142  ramp turn_rate         0       over 2
at 142  ramp ball              -25     over 2     # a skid as it comes off
at 144  ramp ball              0       over 4
at 142  ramp load_factor       617     over 2
at 142  ramp pitch_deg         -4      over 2
at 142  ramp aoa_raw           22400   over 2
at 142  click HxVarn "Throttle"         100 115   # 0.75

# Descent at 3500 feet a minute with the speed brake out, power back.
leg 4                                    # 144 s
leg 4  accelerate -1.506                 # 148 s
leg 20 accelerate -2.681                 # 152 s
at 148  click HxVarn "Throttle"         100 153   # 0.35
at 148  click HxVarn "Control_surfaces" 76  68    # speed brake out
at 148  ramp load_factor       555     over 2
at 150  ramp load_factor       617     over 2
at 148  ramp pitch_deg         4.4     over 4
at 148  ramp aoa_raw           22800   over 4
at 148  ramp airspeed_kt       245     over 4
at 148  ramp mach              8381    over 4
at 148  ramp vsi_ft_s          -58.3   over 4
at 148  ramp vertical_speed    -4390   over 4
at 148  ramp altitude_ft       4470    over 2
at 150  ramp altitude_ft       4383    over 2
at 152  ramp pitch_deg         5.3     over 20
at 152  ramp aoa_raw           22400   over 20
at 152  ramp airspeed_kt       200     over 20
at 152  ramp mach              6667    over 20
at 152  ramp altitude_ft       3216    over 20

# Approach: speed brake in, gear down, landing flaps, the descent eased to 800 feet a minute.
leg 6  accelerate -2.816                 # 172 s
leg 8  accelerate -3.373                 # 178 s
leg 14 accelerate -0.043                 # 186 s
at 172  click HxVarn "Control_surfaces" 76  68    # speed brake in
at 172  ramp load_factor       680     over 6
at 178  ramp load_factor       617     over 8
at 172  ramp pitch_deg         -3.7    over 6
at 172  ramp aoa_raw           20800   over 6
at 172  ramp airspeed_kt       185     over 6
at 172  ramp mach              6133    over 6
at 172  ramp vsi_ft_s          -25     over 6
at 172  ramp vertical_speed    -1882   over 6
at 172  ramp altitude_ft       3066    over 3
at 175  ramp altitude_ft       2966    over 3
at 178  click HxVarn "Gear_Handle"      21  48    # gear down
at 178  click HxVarn "Throttle"         100 134   # 0.55
at 178  ramp pitch_deg         -9.3    over 8
at 178  ramp aoa_raw           19200   over 8
at 178  ramp airspeed_kt       160     over 8
at 178  ramp mach              5286    over 8
at 178  ramp vsi_ft_s          -13.3   over 8
at 178  ramp vertical_speed    -1004   over 8
at 178  ramp altitude_ft       2813    over 8
at 180  click HxVarn "Control_surfaces" 44  140   # flaps down
at 186  ramp mach              5264    over 14
at 186  ramp altitude_ft       2626    over 14
)";
    // The string is a function-local static, so the reference stays valid after the return and
    // later calls give the same object.
    return text;
}

// Filters the demo by the first word of a line. The duration is rewritten, legs are judged by the
// running sum of the lengths before them, and timed commands by their own time. Names, the start
// position, the fuel, blank lines and comments pass through unchanged, so headings of later phases
// remain although their commands are gone. The kept legs last 28 + 14 + 3 + 5 + 10 + 10 + 24 + 6 =
// 100 s, and the added one brings the flight to 160 s.
const std::string& cruise_flight_text() {
    // This has to be a moment at which one leg ends and the next starts. Legs are kept or dropped
    // whole, so one running from 94 to 102 s would stay at full length and push the cruise leg 2 s
    // past the written duration.
    constexpr double kLevelOff_s = 100; // the demo flight levels off at 4500 feet
    // Used both for the new duration and for the length of the added leg, which keeps the two in
    // step when it is changed.
    constexpr double kCruise_s = 60;
    // The lambda runs once, on the first call, and its result is then kept. It uses the two
    // constants above without capturing them, which the language allows because they are constexpr
    // and only their values are read; binding a reference to one would need a capture.
    static const std::string text = [] {
        std::istringstream demo(demo_flight_text());
        std::ostringstream out;
        // Leg lines carry a length and no start time, so their order in the text matters: moving
        // one shifts the start of those after it. The lengths are whole seconds, which a double
        // adds exactly, so the sum meets the limit at precisely 100.
        double legs_s = 0; // where the next leg starts
        for (std::string line; std::getline(demo, line);) {
            std::istringstream words(line);
            std::string word;
            // Holds the number after the first word, which is a length on a leg line and a moment
            // on an at line.
            double at_s = 0;
            words >> word;
            // The demo's own 200 s must not pass through, since the legs written here fill only
            // 160.
            if (word == "duration") {
                out << "duration " << kLevelOff_s + kCruise_s << '\n';
                continue;
            }
            // The number is read as part of the condition, so a leg line without a readable one
            // fails both tests, is copied as it stands and adds nothing to the sum.
            if (word == "leg" && words >> at_s) {
                // Saved before the length is added, because a leg is judged by its start: the one
                // from 94 s brings the sum to 100 and is kept, while the next starts at 100 and is
                // dropped.
                const double from_s = legs_s;
                legs_s += at_s;
                if (from_s >= kLevelOff_s)
                    continue;
            } else if (word == "at" && words >> at_s && at_s >= kLevelOff_s) {
                // The line's own time decides, so commands need not be in order, as with the one
                // at 12 s written after the one at 14 s. A command at exactly 100 s is dropped
                // too. The last ramps kept start at 94 and 97 s and end by 100 s, so no change is
                // left half done when the cruise begins.
                continue;
            }
            // getline removes the line end, so it is put back here.
            out << line << '\n';
        }
        // Comes after the loop because a leg starts where the ones before it end. It names no
        // acceleration, turn or wind, in the same form as the demo's own two-second leg at 100 s.
        out << "leg " << kCruise_s << "                                    # " << kLevelOff_s
            << " s: straight and level\n";
        return out.str();
    }();
    return text;
}

} // namespace bench
