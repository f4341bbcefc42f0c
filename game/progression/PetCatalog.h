#pragma once
// The pets the game ships, read from assets/pets/pets.json: each pet is a little model of
// coloured boxes grouped into parts (body, head, ears or wings, eyes, ...) that the shared pet
// controller (assets/pets/animator.json) animates by their paths, plus the speech lines of each
// moment. Loading registers one template per pet under "Pets/" followed by its name, which is
// also the text id of its name.
//
// The whole file is checked before anything is registered: a missing or broken one logs one
// line and leaves the game without pets (the anchor stays empty); a missing or broken
// controller leaves the pets standing still.
#include <string>
#include <vector>

#include "game/progression/PetManager.h"

namespace Platform {
struct Template;
}

namespace Tavrin {

class PetCatalog {
public:
    static constexpr const char* TEMPLATE_PREFIX = "Pets/";

    std::vector<const Platform::Template*> templates;
    std::vector<PetManager::Speech> speeches;

    static std::string DefaultPath();
    static PetCatalog Load(const std::string& path = DefaultPath());
    // Reads the text of a pets file; the controller path inside it is taken relative to assets/.
    // Empty (with the reason in `error`) when anything in it is wrong.
    static PetCatalog Read(const std::string& text, std::string* error);

    // Hands the templates and speeches to the manager.
    void Configure(PetManager& manager) const;
};

}  // namespace Tavrin
