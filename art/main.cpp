// gauge_art OUT_DIR: draws every registered gauge picture and writes the modules' resources.
#include <iostream>
#include <string>

#include "art/fonts.h"
#include "art/output.h"
#include "art/recipe.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: gauge_art OUT_DIR\n";
        return 2;
    }
    // The pictures are the same to the byte wherever the libraries are Debian 12's.
    if (const std::string others = art::other_library_versions(); !others.empty())
        std::cerr << "gauge_art: warning: drawing with " << others
                  << ": some pixels may differ from the pictures built on Debian 12\n";
    std::string error;
    if (!art::load_fonts(error) || !art::write_art(argv[1], art::registered_recipes(), error)) {
        std::cerr << "gauge_art: " << error << '\n';
        return 1;
    }
    return 0;
}
