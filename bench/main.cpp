// The bench's command line.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "bench/cli.h"

#if defined(_WIN32)
#include <windows.h>
#endif

int main(int argc, char** argv) {
    const int status = bench::run_cli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    // Every module that came through has been unloaded by now; one that faulted may be left
    // half-loaded, and the system's exit would run its finalisers. So the bench ends here.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
#if defined(_WIN32)
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
#endif
    std::_Exit(status);
}
