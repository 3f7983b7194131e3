// The bench's command line.
#include <iostream>

#include "bench/cli.h"

int main(int argc, char** argv) {
    return bench::run_cli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
