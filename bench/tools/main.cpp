// The bench's command line: a parent process that decides, and the child that runs the command.
#include <string>
#include <vector>

#include "bench/host/watch.h"
#include "bench/tools/cli.h"

#if defined(__SANITIZE_ADDRESS__)
// The bench's processes end without the C library's exit, so no leak check runs as they end; a
// module's exit() would start one, whose tracing process the parent would rightly take for a
// second process of the child's.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (const int status = bench::watch_command(words); status >= 0)
        return status;
    const int status = bench::run_cli(words, bench::command_out(), bench::command_err());
    // Every module that came through has been unloaded by now; one that faulted may be left
    // half-loaded, and the system's exit would run its finalisers. So the bench ends here.
    bench::end_command(status);
}
