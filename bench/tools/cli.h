// The bench's command line, callable from tests as well as from main.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace bench {

// Runs one bench command (`args` without the program name). Returns the exit status:
// 0 done, 1 a fault in a module, layout, flight or file (one line on `err`), 2 a usage error.
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const kUsage;

} // namespace bench
