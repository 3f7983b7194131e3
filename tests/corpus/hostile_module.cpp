// A small gauge whose own code does one hostile thing: HOSTILE_<ACT> says what, HOSTILE_IN_<PLACE> where.
#include "framework/descriptor.h"
#include "framework/elements.h"

#include <cstdlib>
#include <new>

#if defined(_WIN32)
#include <windows.h>

#include <io.h>
#else
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

using namespace gauge;

namespace hostile {

inline constexpr PictureSize kFace = {200, 276, 276};
inline constexpr PictureSize kNeedle = {300, 181, 21};
inline constexpr uint32_t kNeedleToken = 500;
inline constexpr CalPoint kTable[] = {{276, 138, 0}, {138, 276, 100}};
inline constexpr size_t kBlockBytes = 64u << 20;

// Spins where no optimiser can take the loop away.
[[noreturn]] void spin() {
    for (;;)
        asm volatile("" ::: "memory");
}

void act() {
#if HOSTILE_EXIT_0
    std::exit(0);
#elif HOSTILE_EXIT_3
    std::exit(3);
#elif HOSTILE_QUICK_EXIT_0
    _exit(0);
#elif HOSTILE_SPIN_IN_MALLOC
    // Stopped, it is most likely inside the allocator, holding its lock.
    for (;;) {
        void* volatile block = std::malloc(64);
        std::free(block);
    }
#elif HOSTILE_MEMORY
    // Memory taken and never touched, so that the limit is reached without using the machine's.
    for (;;) {
        char* volatile block = new char[kBlockBytes];
        (void)block;
    }
#elif HOSTILE_SPIN
    spin();
#elif defined(_WIN32) && HOSTILE_EXIT_PROCESS
    using Ending = void(WINAPI*)(UINT);
    reinterpret_cast<Ending>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "ExitProcess")))(0);
#elif defined(_WIN32) && HOSTILE_SLEEP
    Sleep(INFINITE);
#elif defined(_WIN32) && HOSTILE_WAIT
    WaitForSingleObject(CreateEventA(nullptr, TRUE, FALSE, nullptr), INFINITE);
#elif defined(_WIN32) && HOSTILE_CLOSE_STDERR
    CloseHandle(GetStdHandle(STD_ERROR_HANDLE));
    _close(2);
#elif !defined(_WIN32) && HOSTILE_FORK
    fork();
#elif !defined(_WIN32) && HOSTILE_RAW_FORK
    syscall(SYS_fork);
#elif !defined(_WIN32) && HOSTILE_PAUSE
    pause();
#elif !defined(_WIN32) && HOSTILE_READ
    int ends[2];
    char byte;
    if (pipe(ends) == 0)
        (void)read(ends[0], &byte, 1);
#elif !defined(_WIN32) && HOSTILE_IGNORE_SIGNALS
    for (int s = 1; s < 32; ++s)
        if (s != SIGKILL && s != SIGSTOP)
            signal(s, SIG_IGN);
    spin();
#elif !defined(_WIN32) && HOSTILE_BLOCK_SIGNALS
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, nullptr);
    spin();
#elif !defined(_WIN32) && HOSTILE_ALARM
    alarm(1);
    spin();
#elif !defined(_WIN32) && HOSTILE_UALARM
    ualarm(1000, 0);
    spin();
#elif !defined(_WIN32) && HOSTILE_KILL
    raise(SIGKILL);
#elif !defined(_WIN32) && HOSTILE_CLOSE_STDERR
    close(2);
#elif !defined(_WIN32) && HOSTILE_CLOSE_ALL
    for (int fd = 0; fd < 1024; ++fd)
        close(fd);
#endif
}

double GAUGE_CALL needle_value(HostVariable* variable) {
#if HOSTILE_IN_CALLBACK
    act();
#endif
    return variable->value;
}

uint32_t GAUGE_CALL on_click(int32_t*, uint32_t) {
#if HOSTILE_IN_MOUSE
    act();
#endif
    return 0;
}

#if HOSTILE_IN_LOADING && !defined(_WIN32)
[[gnu::constructor]] void at_load() { act(); }
#endif
#if HOSTILE_IN_UNLOADING && !defined(_WIN32)
[[gnu::destructor]] void at_unload() { act(); }
#endif

extern GaugeHeader header;
extern StaticImage262 dial;
extern Needle262 needle;

constinit CalibrationTable<2> table = calibration(kTable);
constinit ChildList dial_children = child(needle.head);
constinit ElementHead* root = &dial.head;
constexpr ElementCommon background = {&header, nullptr, 0x4001};
constexpr ElementCommon element = {&header, nullptr, 0x4003};

constinit StaticImage262 dial = linked(static_image_262(kFace, {0, 0}, background), &dial_children);
constinit Needle262 needle = linked(needle_262(kNeedle, {138, 138}, {56, 10}, element,
                                               needle_drive(kNeedleToken, needle_value, table, 0), {181, 10}),
                                    nullptr);

constinit MouseArea mouse_areas[] = {
    kAreaWholeGauge,
    area(AreaChild, 0, 0, 276, 276, 5, 0, 0x20000000, 0, on_click),
    kAreaEndParent,
    kAreaEnd,
};

constexpr Binding262 binding = {&header, &root, mouse_areas, nullptr, nullptr};
constinit GaugeHeader header = header_262<binding>("Hostile Gauge", kFace.width_px);

} // namespace hostile

GAUGE_LINKAGE(1) = {kDescriptorSignature, module_noop, module_noop, {0, 0, 0}, {&hostile::header, nullptr}};

#if defined(_WIN32)
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
#if HOSTILE_IN_LOADING
    if (reason == DLL_PROCESS_ATTACH)
        hostile::act();
#elif HOSTILE_IN_UNLOADING
    if (reason == DLL_PROCESS_DETACH)
        hostile::act();
#else
    (void)reason;
#endif
    return TRUE;
}
#endif
