// The built-in demo flight: every gauge of the panel has something to show.
#include "bench/flight_file.h"

namespace bench {

// Hands out the demo as text, so that read_flight can pass it through parse_flight under the same
// rules as a file. The string is built on the first call and lasts until the program ends, so the
// reference stays good. Names come before the changes that use them, and times count from the
// flight's beginning, not from the line before. There is no start, leg or engine line, which is
// why the changes themselves may move the heading, the engine's readings and the fuel; adding a
// start or an engine would make the parser refuse the changes to tokens that it writes.
const std::string& demo_flight_text() {
    static const std::string text =
        R"(# The bench's demo flight: power and lights on, engine start, take-off, climb, a turn
# through north in a crosswind, descent and gear down. Times in seconds, values in the
# host's units. Motion legs for the position flight source take `leg` lines.
duration 180

name master_power      364
name generator         565
name panel_lights      10
name attitude_light    773
name nav_lights        11
name strobe            368
name landing_light     14
name pitot_heat        13
name engine_running    131
name rpm_pct           624
name egt_rankine       567
name fuel_flow_pph     638
name fuel_tank_a       291
name fuel_tank_b       297
name oil_pressure      562
name oil_temp_rankine  561
name volts             761
name amps              762
name hydraulic         732
name throttle          558
name flaps             328
name spoiler           325
name gear_handle       331
name gear_nose         332
name gear_left         333
name gear_right        334
name airspeed_kt       61
name mach              64     # x 0.00005 is the Mach number
name load_factor       351    # 617 per g
name aoa_raw           349    # 24000 - 400 per unit of the dial
name altitude_ft       74
name vertical_speed    65
name vsi               556
name altimeter_setting 76
name command_altitude  109
name command_mach      118
name command_speed     116
name pitch_deg         77
name bank_deg          79
name heading_deg       0x56
name gyro_heading_deg  81
name turn_rate         70
name ball              69
name ammunition        357

# Cold and dark on the runway's holding point.
at 0    set  altimeter_setting 29.92
at 0    set  altitude_ft       1200
at 0    set  heading_deg       300
at 0    set  gyro_heading_deg  300
at 0    set  gear_handle       16383
at 0    set  gear_nose         16383
at 0    set  gear_left         16383
at 0    set  gear_right        16383
at 0    set  aoa_raw           24000
at 0    set  load_factor       617
at 0    set  fuel_tank_a       5400000
at 0    set  fuel_tank_b       5400000
at 0    set  oil_temp_rankine  520
at 0    set  egt_rankine       520
at 0    set  ammunition        400
at 0    set  command_altitude  7300
at 0    set  command_speed     250
at 0    set  command_mach      0.42
at 0    set  throttle          0.05

# Battery, then the lights.
at 2    set  master_power      1
at 2    ramp volts             24      over 1
at 4    set  panel_lights      1
at 4    set  attitude_light    1
at 4    set  nav_lights        1
at 5    set  strobe            1

# Engine start: the turbine spools up, the exhaust peaks, then idle on the generator.
at 8    set  amps              60
at 8    ramp rpm_pct           22      over 6
at 8    ramp egt_rankine       1500    over 8
at 8    ramp oil_pressure      6000    over 8
at 14   set  engine_running    1
at 14   set  generator         1
at 14   ramp rpm_pct           60      over 6
at 16   ramp egt_rankine       1300    over 8
at 14   ramp volts             28.5    over 2
at 14   ramp amps              15      over 10
at 14   ramp hydraulic         700000  over 6
at 14   ramp fuel_flow_pph     450     over 6
at 14   ramp oil_temp_rankine  640     over 80
at 14   ramp fuel_tank_a       5000000 over 166
at 14   ramp fuel_tank_b       5020000 over 166

# Line up: take-off flaps, landing light and pitot heat.
at 24   ramp flaps             5500    over 3
at 24   set  landing_light     1
at 24   set  pitot_heat        1

# Take-off roll.
at 28   ramp throttle          1       over 3
at 28   ramp rpm_pct           100     over 4
at 28   ramp fuel_flow_pph     2400    over 4
at 28   ramp egt_rankine       1750    over 5
at 28   ramp oil_pressure      8600    over 5
at 28   ramp airspeed_kt       125     over 14
at 28   ramp mach              3800    over 14

# Rotate, lift off, gear up.
at 42   ramp pitch_deg         10      over 3
at 42   ramp aoa_raw           19200   over 3
at 42   ramp load_factor       760     over 2
at 44   ramp load_factor       617     over 2
at 45   ramp vsi               50      over 4
at 45   ramp vertical_speed    3000    over 4
at 45   ramp altitude_ft       7300    over 50
at 47   set  gear_handle       0
at 47   ramp gear_nose         0       over 6
at 47   ramp gear_left         0       over 5
at 47   ramp gear_right        0       over 7

# Climb: flaps up, climb power.
at 50   ramp flaps             0       over 4
at 50   ramp aoa_raw           20800   over 5
at 50   ramp airspeed_kt       250     over 30
at 50   ramp mach              8400    over 40
at 52   ramp throttle          0.9     over 2
at 52   ramp rpm_pct           95      over 3
at 52   ramp fuel_flow_pph     1900    over 3
at 52   ramp egt_rankine       1650    over 4
at 52   ramp pitch_deg         8       over 4

# Level off at 7300 feet.
at 92   ramp pitch_deg         2       over 3
at 92   ramp vsi               0       over 3
at 92   ramp vertical_speed    0       over 3
at 95   ramp throttle          0.75    over 2
at 95   ramp rpm_pct           86      over 3
at 95   ramp fuel_flow_pph     1300    over 3
at 95   ramp egt_rankine       1550    over 4
at 95   ramp aoa_raw           22400   over 4

# A standard-rate turn to the right through north, slipping a little in the crosswind.
at 100  ramp bank_deg          25      over 3
at 100  ramp turn_rate         900     over 3
at 100  ramp load_factor       680     over 3
at 100  ramp ball              3       over 3
at 100  ramp heading_deg       359     over 20
at 100  ramp gyro_heading_deg  359     over 20
at 120  set  heading_deg       0
at 120  set  gyro_heading_deg  0
at 120  ramp heading_deg       60      over 20
at 120  ramp gyro_heading_deg  60      over 20
at 137  ramp bank_deg          0       over 3
at 137  ramp turn_rate         0       over 3
at 137  ramp load_factor       617     over 3
at 137  ramp ball              0       over 3

# Descent.
at 140  ramp throttle          0.4     over 2
at 140  ramp rpm_pct           72      over 3
at 140  ramp fuel_flow_pph     800     over 3
at 140  ramp egt_rankine       1400    over 4
at 140  ramp pitch_deg         -3      over 3
at 140  ramp vsi               -30     over 3
at 140  ramp vertical_speed    -1800   over 3
at 140  ramp altitude_ft       1500    over 35
at 140  ramp airspeed_kt       170     over 20
at 140  ramp mach              5200    over 20

# Approach: gear down, landing flaps, flare.
at 160  set  gear_handle       16383
at 160  ramp gear_nose         16383   over 6
at 160  ramp gear_left         16383   over 5
at 160  ramp gear_right        16383   over 7
at 162  ramp flaps             16383   over 5
at 162  ramp aoa_raw           18400   over 4
at 162  ramp airspeed_kt       135     over 10
at 162  ramp throttle          0.55    over 2
at 162  ramp rpm_pct           80      over 3
at 174  ramp pitch_deg         5       over 3
at 174  ramp vsi               -5      over 3
at 174  ramp vertical_speed    -300    over 3
)";
    // The turn through north needs three steps, because a ramp runs straight between two numbers:
    // from 359 to 60 it would swing back through south. So the heading ramps from 300 to 359 by
    // 120 s, is set to 0 there, then ramps to 60 by 140 s, about 3 degrees a second throughout.
    // The set must stand above the second ramp, since lines at equal times keep their order. Other
    // ramps chain without a set: rpm_pct reaches 22 at 14 s and climbs on from 22 to 60. The fuel
    // ramps, 14 + 166, end exactly at 180 s.
    return text;
}

} // namespace bench
