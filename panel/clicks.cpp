// What the HxVarn mouse functions share: the one call of the system sound service, the powered toggle.
#include <cstdint>

#include "framework/services.h"
#include "panel/mechanisms.h"

#if defined(_WIN32)
#define SOUND_IMPORT __declspec(dllimport)
#else
#define SOUND_IMPORT
#endif

// The multimedia library's sound call; on Linux the bench supplies it.
extern "C" SOUND_IMPORT int GAUGE_CALL PlaySoundA(const char* path, void* module, uint32_t flags);

namespace panel {

inline constexpr uint32_t kSoundByFileName = 0x20000;
inline constexpr uint32_t kSoundAsync = 0x1;

void play_sound(const char* path) { PlaySoundA(path, nullptr, kSoundByFileName | kSoundAsync); }

void powered_toggle(int32_t& switch_on, uint32_t event_id) {
    if (!powered() || (switch_on != 0 && switch_on != 1))
        return;
    if (event_id)
        gauge::services()->raise_key_event(event_id, 0);
    play_sound(kClickSound);
    switch_on = 1 - switch_on;
}

} // namespace panel
