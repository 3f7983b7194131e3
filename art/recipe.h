// The registry of picture recipes: each module's recipe file registers how to draw its pictures.
#pragma once
#include <initializer_list>
#include <string_view>
#include <vector>

#include "art/bmp8.h"
#include "art/canvas.h"
#include "framework/gauge_data.h"

namespace art {

struct Recipe {
    const char* module; // the module's file stem, which names its output folder
    gauge::PictureSize picture;
    // How the drawing becomes palette pixels; a background canvas starts filled with its ground.
    Quantising quantising;
    void (*draw)(Canvas& canvas);
};

// A recipe file holds one of these at namespace scope; it adds the recipes when the program starts.
class Registration {
public:
    Registration(std::initializer_list<Recipe> recipes);
};

// Every registered recipe, in registration order.
const std::vector<Recipe>& registered_recipes();

// The recipe of a module's picture; throws std::runtime_error naming it when there is none.
const Recipe& find_recipe(std::string_view module, unsigned id);

// Draws the recipe's picture at its size and turns it into palette pixels.
IndexedImage render(const Recipe& recipe);

} // namespace art
