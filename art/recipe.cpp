// Recipe registration and rendering.
#include "art/recipe.h"

#include <stdexcept>
#include <string>

namespace art {
namespace {

// Held in a function so that registrations from any file's static start-up find it built.
std::vector<Recipe>& recipe_list() {
    static std::vector<Recipe> recipes;
    return recipes;
}

} // namespace

Registration::Registration(std::initializer_list<Recipe> recipes) {
    recipe_list().insert(recipe_list().end(), recipes.begin(), recipes.end());
}

const std::vector<Recipe>& registered_recipes() { return recipe_list(); }

const Recipe& find_recipe(std::string_view module, unsigned id) {
    for (const Recipe& r : recipe_list())
        if (module == r.module && r.picture.id == id)
            return r;
    throw std::runtime_error("no " + std::string(module) + " picture " + std::to_string(id));
}

IndexedImage render(const Recipe& recipe) {
    Canvas canvas(recipe.picture.width_px, recipe.picture.height_px);
    if (recipe.quantising.background)
        canvas.fill(recipe.quantising.ground);
    recipe.draw(canvas);
    return quantise(canvas, recipe.quantising);
}

} // namespace art
