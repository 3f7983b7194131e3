// HxVarn panel: bitmap id bases of the gauge groups and the pictures several groups share.
#pragma once
#include "framework/gauge_data.h"

namespace panel {

// Each gauge's pictures are numbered from a base of its own, the face at the base.
inline constexpr unsigned kAttitudeBase = 0x1000;
inline constexpr unsigned kAirspeedBase = 0x1100;
inline constexpr unsigned kAltimeterBase = 0x1200;
inline constexpr unsigned kRollDiveBase = 0x1300;
inline constexpr unsigned kVsiBase = 0x1400;
inline constexpr unsigned kGyroBase = 0x1500;
inline constexpr unsigned kDeiceBase = 0x1600;
inline constexpr unsigned kEmergencyFuelBase = 0x1700;
inline constexpr unsigned kEgtBase = 0x1800;
inline constexpr unsigned kHydraulicBase = kEgtBase; // the exhaust pointer lies in this gauge's range
inline constexpr unsigned kAnnunciatorsBase = 0x1900;
inline constexpr unsigned kFireControlBase = 0x2000;
inline constexpr unsigned kInverterLightsBase = 0x2100;
inline constexpr unsigned kGearLightsBase = 0x2200;
inline constexpr unsigned kTurnCoordinatorBase = 0x2300;
inline constexpr unsigned kMachBase = 0x2400;
inline constexpr unsigned kFuelFlowBase = 0x2500;
inline constexpr unsigned kFuelQtyBase = 0x2600;
inline constexpr unsigned kEgtGaugeBase = 0x2700;
inline constexpr unsigned kRpmBase = 0x2800;
inline constexpr unsigned kOilPressBase = 0x2900;
inline constexpr unsigned kOilTempBase = 0x3000;
inline constexpr unsigned kGearHandleBase = 0x3100;
inline constexpr unsigned kVoltmeterBase = 0x3200;
inline constexpr unsigned kAmmeterBase = 0x3300;
inline constexpr unsigned kPowerSwitchesBase = 0x3400;
inline constexpr unsigned kStartSwitchesBase = 0x3500;
inline constexpr unsigned kPanelControlBase = 0x3600;
inline constexpr unsigned kLowerPanelControlBase = 0x3700;
inline constexpr unsigned kFuelPumpBase = 0x3800;
inline constexpr unsigned kMasterCautionBase = 0x3900;
inline constexpr unsigned kThrottleBase = 0x4000;
inline constexpr unsigned kControlSurfacesBase = 0x4100;
inline constexpr unsigned kCloseButtonBase = 0x4200;
inline constexpr unsigned kSwitchbankBase = 0x4300;

// The short pointer, unlit and luminous, pointing right from its pivot.
inline constexpr gauge::PictureSize kShortPointer = {kRollDiveBase + 0x4, 55, 7};
inline constexpr gauge::PictureSize kShortPointerLit = {kRollDiveBase + 0x6, 55, 7};
inline constexpr gauge::PixelPoint kShortPointerPivot = {2, 3};

// The long pointer of the round instruments, unlit and luminous, pointing right from its pivot.
inline constexpr gauge::PictureSize kLongPointer = {kAirspeedBase + 0xe, 132, 15};
inline constexpr gauge::PictureSize kLongPointerLit = {kAirspeedBase + 0x10, 132, 15};
inline constexpr gauge::PixelPoint kLongPointerPivot = {36, 7};

// The exhaust-temperature pointer, also the hydraulic pressure gauge's, unlit and luminous.
inline constexpr gauge::PictureSize kEgtPointer = {kEgtBase + 0x4, 66, 8};
inline constexpr gauge::PictureSize kEgtPointerLit = {kEgtBase + 0x6, 66, 8};
inline constexpr gauge::PixelPoint kEgtPointerPivot = {4, 4};

// A round warning lamp: a two-state Icon shows the dark lens for 0 and the lit one (the next id)
// for 1.
inline constexpr gauge::PictureSize kLampDark = {kEgtBase + 0x8, 31, 31};
inline constexpr gauge::PictureSize kLampLit = {kEgtBase + 0x9, 31, 31};
inline constexpr unsigned kLampStates = 2;

// A two-position switch or push button: an Icon showing its picture off for 0 and the next for 1.
inline constexpr unsigned kSwitchStates = 2;

} // namespace panel
