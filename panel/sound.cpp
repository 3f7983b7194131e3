// HxVarn's one call of the system sound service.
#include <cstdint>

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

} // namespace panel
