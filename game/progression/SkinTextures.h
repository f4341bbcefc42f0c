#pragma once
// The block skins, generated at start-up rather than shipped as images. Every skin is one
// seamless square tile laid at the board's constant texture density (a tile covers three world
// units, so a full block top shows two thirds of it and a thin trimmed piece a narrow strip),
// and its pattern repeats every few tenths of a unit so even a sliver shows it. The tiles are
// kept light enough for the palette's block colour, which they are multiplied with, to show.
#include <memory>
#include <string>
#include <vector>

namespace Platform {
class Texture;
}

namespace Tavrin::SkinTextures {

inline constexpr int SIZE = 256;

// The skins in id order; a skin's name is the text id of its shown name ("skin_wood").
const std::vector<std::string>& Names();
int Count();
// One skin's tile, made anew; none for an id outside the list.
std::shared_ptr<Platform::Texture> Generate(int id);
// Every skin, made anew, the tiles painted on up to `threads` threads (this one included; fewer
// when no more can be started, one where the platform has none). The textures themselves are
// made on this thread.
std::vector<std::shared_ptr<Platform::Texture>> GenerateAll(int threads = 1);
// The threads worth using here: the cores, up to four.
int DefaultThreads();
// Every skin, made once per process (on DefaultThreads()) and shared after that.
const std::vector<std::shared_ptr<Platform::Texture>>& Shared();
// One skin of Shared(), made when first asked for if Shared() has not made them all: a board
// that shows one skin keeps one tile (256 KiB) instead of every one. Any thread.
std::shared_ptr<Platform::Texture> SharedOne(int id);

}  // namespace Tavrin::SkinTextures
