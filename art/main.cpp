// gauge_art OUT_DIR: draws every registered gauge picture and writes the modules' resources.
#include <iostream>
#include <string>

#include "art/output.h"
#include "art/recipe.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: gauge_art OUT_DIR\n";
        return 2;
    }
    std::string error;
    if (!art::write_art(argv[1], art::registered_recipes(), error)) {
        std::cerr << "gauge_art: " << error << '\n';
        return 1;
    }
    return 0;
}
