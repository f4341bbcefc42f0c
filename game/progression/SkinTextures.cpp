/*
 * Paints square tiles from formulas and hashed noise and hands them out as textures by id. A
 * painter from the table passes a shade function to Paint, which fills a byte buffer with it, and
 * MakeTexture turns the buffer into a texture. Generate does this for one id; GenerateAll spreads
 * the painting over threads, then makes the textures on the calling thread. Shared and SharedOne
 * keep theirs in one process-wide list behind one lock, so both give the same object for an id.
 */
#include "game/progression/SkinTextures.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/render/Texture.h"

namespace Tavrin::SkinTextures {
namespace {

constexpr float TAU = 6.2831853f;
// The cell sizes of 16, 32 and 64 texels used by the painters divide this 256, which closes their
// patterns at the edge. A size they do not divide would cut the last cell short and show a seam.
constexpr int N = SIZE;

struct Rgb {
    float r, g, b;
};

Rgb Mix(const Rgb& a, const Rgb& b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(const Rgb& c, float k) { return {c.r * k, c.g * k, c.b * k}; }
float Clamp01(float v) { return std::min(1.f, std::max(0.f, v)); }
float Square(float x) { return x * x; }
// Eases from 0 at e0 to 1 at e1. Reversed edges make it fall instead: Smooth(0.55, 0.2, x) is 1 up
// to 0.2 and 0 from 0.55. Equal edges would divide by zero.
float Smooth(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.f - 2.f * t);
}

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ (seed + 1u) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x85ebca6bu;
    h ^= h >> 16;
    return h;
}
// Keeps 24 bits because a float holds whole numbers of that size exactly; the divisor is 2^24 - 1,
// so both 0 and 1 can come out.
float Rand(int x, int y, uint32_t seed) { return static_cast<float>(Hash(x, y, seed) & 0xffffffu) / 16777215.f; }
// A negative number has a negative remainder in C++, hence the second step: Wrap(-1, 6) goes from
// -1 to 5. n must be positive.
int Wrap(int i, int n) { return ((i % n) + n) % n; }

// Value noise on a lattice of cx by cy cells over the tile, wrapping at the tile's edges so the
// tile repeats without a seam. u and v are in [0, 1).
float Noise(float u, float v, int cx, int cy, uint32_t seed) {
    const float x = u * cx;
    const float y = v * cy;
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    const float fx = x - ix;
    const float fy = y - iy;
    const float sx = fx * fx * (3.f - 2.f * fx);
    const float sy = fy * fy * (3.f - 2.f * fy);
    // The far corner wraps as well: with cx = 3 and u = 0.9, x is 2.7, and the blend runs from
    // column 2 to column 0.
    const int x0 = Wrap(ix, cx), x1 = Wrap(ix + 1, cx), y0 = Wrap(iy, cy), y1 = Wrap(iy + 1, cy);
    const float a = Rand(x0, y0, seed), b = Rand(x1, y0, seed), c = Rand(x0, y1, seed), d = Rand(x1, y1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Sums octaves of Noise, doubling the lattice and halving the weight each time. Dividing by the
// total weight (1.75 for three octaves) keeps the result within 0 to 1. At least one octave is
// needed, or it divides 0 by 0.
float Fbm(float u, float v, int cells, int octaves, uint32_t seed) {
    float sum = 0.f, weight = 1.f, total = 0.f;
    for (int o = 0; o < octaves; ++o) {
        sum += Noise(u, v, cells << o, cells << o, seed + o) * weight;
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}

// Cellular noise: one random point in each of cells by cells cells, wrapping. f1 and f2 are the
// distances (in cells) to the nearest and second nearest point; `cell` names the nearest one's.
struct Cells {
    float f1, f2;
    uint32_t cell;
    float toX, toY;  // from the sample to the nearest point, in cells
};
Cells Worley(float u, float v, int cells, uint32_t seed) {
    const float x = u * cells, y = v * cells;
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    // The starting distances must exceed any candidate's. A point is at most 1.85 cells away along
    // either axis, so its squared distance stays below 7.
    Cells out{81.f, 81.f, 0, 0.f, 0.f};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int cx = Wrap(ix + dx, cells), cy = Wrap(iy + dy, cells);
            // The position uses the unwrapped cell but the random offset uses the wrapped one, so
            // a point past the edge keeps its true distance and still matches its twin on the far
            // side of the tile.
            const float px = ix + dx + 0.15f + 0.7f * Rand(cx, cy, seed);
            const float py = iy + dy + 0.15f + 0.7f * Rand(cx, cy, seed + 77u);
            // Squared until the end: a root per candidate costs more than the whole comparison.
            const float d = (px - x) * (px - x) + (py - y) * (py - y);
            if (d < out.f1) {
                out.f2 = out.f1;
                out.f1 = d;
                out.cell = static_cast<uint32_t>(cy * cells + cx);
                out.toX = px - x;
                out.toY = py - y;
            } else if (d < out.f2) {
                out.f2 = d;
            }
        }
    }
    out.f1 = std::sqrt(out.f1);
    out.f2 = std::sqrt(out.f2);
    return out;
}

// Distance in texels from x to the nearest multiple of `period`.
float LineDistance(int x, int period) {
    const int m = x % period;
    return static_cast<float>(std::min(m, period - m));
}

using Pixels = std::vector<uint8_t>;

// Fills `pixels` (RGBA, row 0 at the bottom) with the shade of every texel. Pure: tiles may be
// painted on worker threads, since a texture itself is made on the calling thread.
template <class Shade>
void Paint(Pixels& pixels, Shade shade) {
    pixels.resize(static_cast<size_t>(N) * N * 4);
    for (int y = 0; y < N; ++y) {
        const float v = (y + 0.5f) / N;
        for (int x = 0; x < N; ++x) {
            const float u = (x + 0.5f) / N;
            const Rgb c = shade(x, y, u, v);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * N + x) * 4];
            // Clamped first, since converting an out-of-range float to a byte is undefined. Adding
            // 0.5 turns truncation into rounding: 0.5 becomes 128.
            p[0] = static_cast<uint8_t>(Clamp01(c.r) * 255.f + 0.5f);
            p[1] = static_cast<uint8_t>(Clamp01(c.g) * 255.f + 0.5f);
            p[2] = static_cast<uint8_t>(Clamp01(c.b) * 255.f + 0.5f);
            p[3] = 255;
        }
    }
}

// The plain tile every profile starts with: near white, a faint grain, and a fine line every
// half tile so the eye can follow the texture across a cut.
void Classic(Pixels& pixels) {
    Paint(pixels, [](int x, int y, float, float) {
        const bool line = LineDistance(x, N / 2) < 1.f || LineDistance(y, N / 2) < 1.f;
        const float grain = Rand(x, y, 1) * 0.04f;
        const float g = (line ? 0.9f : 0.985f) - grain;
        return Rgb{g, g, g};
    });
}

void Wood(Pixels& pixels) {
    const Rgb light{0.97f, 0.87f, 0.70f}, dark{0.74f, 0.55f, 0.37f};
    Paint(pixels, [&](int, int, float u, float v) {
        const float warp = Fbm(u, v, 3, 3, 11);
        const float ring = 0.5f + 0.5f * std::sin(TAU * (v * 10.f + warp * 1.6f));
        const float streak = Noise(u, v, 6, 96, 12);
        const float t = ring * ring * ring * 0.75f + streak * 0.25f;
        return Mix(light, dark, t);
    });
}

void Marble(Pixels& pixels) {
    const Rgb white{0.96f, 0.96f, 0.97f}, cloud{0.82f, 0.84f, 0.90f}, vein{0.46f, 0.49f, 0.60f};
    Paint(pixels, [&](int, int, float u, float v) {
        const float turbulence = Fbm(u, v, 4, 3, 21);
        const float s = std::fabs(std::sin(TAU * (u * 2.f + v * 3.f + turbulence * 2.2f)));
        const float thin = std::fabs(std::sin(TAU * (u * 5.f - v * 2.f + turbulence * 3.f)));
        // The products are (1 - s)^6 and (1 - thin)^12; the higher power draws finer veins. A sine
        // of 0.1 leaves 0.53 in the first and 0.28 in the second. The sum can reach 1.5, hence the
        // clamp below.
        const float veins = Square(Square(1.f - s) * (1.f - s)) + 0.5f * Square(Square(Square(1.f - thin) * (1.f - thin)));
        const Rgb base = Mix(white, cloud, Smooth(0.35f, 0.75f, Fbm(u, v, 6, 2, 22)));
        return Mix(base, vein, Clamp01(veins) * 0.9f);
    });
}

void Brick(Pixels& pixels) {
    constexpr int W = 32, H = 16;
    const Rgb mortar{0.93f, 0.91f, 0.87f}, brick{0.86f, 0.52f, 0.42f};
    Paint(pixels, [&](int x, int y, float u, float v) {
        const int row = y / H;
        // Odd rows shift by half a brick, and the wrap joins the brick that crosses the edge: in
        // row 1, x = 240 and x = 0 give 0 and 16, both in column 0, so both halves share a tone.
        const int shifted = (x + (row % 2) * (W / 2)) % N;
        const int lx = shifted % W, ly = y % H;
        if (lx < 2 || ly < 2) return Scale(mortar, 1.f - 0.05f * Rand(x, y, 31));
        const float tone = 0.88f + 0.2f * Rand(shifted / W, row, 32) + 0.1f * (Noise(u, v, 32, 32, 33) - 0.5f);
        // A lighter top edge on every brick reads as a bevel even on a thin piece.
        const float bevel = ly < 4 ? 1.06f : 1.f;
        return Scale(brick, tone * bevel);
    });
}

void Candy(Pixels& pixels) {
    const Rgb white{0.98f, 0.97f, 0.97f}, pink{0.95f, 0.52f, 0.60f};
    Paint(pixels, [&](int x, int y, float, float) {
        // Using x + y makes the stripes diagonal, and their period of 32 fits eight times into
        // 256, so they meet at both edges.
        const float t = 0.5f + 0.5f * std::cos(TAU * static_cast<float>(x + y) / 32.f);
        return Mix(white, pink, Smooth(0.38f, 0.62f, t));
    });
}

void Dots(Pixels& pixels) {
    constexpr int CELL = 32;
    const Rgb paper{0.97f, 0.96f, 0.93f}, dot{0.58f, 0.58f, 0.66f};
    Paint(pixels, [&](int x, int y, float, float) {
        const int row = y / CELL;
        const int sx = (x + (row % 2) * (CELL / 2)) % N;
        const float dx = static_cast<float>(sx % CELL) + 0.5f - CELL / 2.f;
        const float dy = static_cast<float>(y % CELL) + 0.5f - CELL / 2.f;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Coverage of a dot of radius 12: full up to 11.5, half at 12, none from 12.5, which
        // softens the rim over one texel.
        return Mix(paper, dot, Clamp01(12.f - d + 0.5f));
    });
}

void Neon(Pixels& pixels) {
    constexpr int CELL = 32;
    const Rgb night{0.24f, 0.21f, 0.36f}, cyan{0.35f, 1.f, 1.f}, magenta{1.f, 0.45f, 0.95f};
    Paint(pixels, [&](int x, int y, float, float) {
        const float dx = LineDistance(x, CELL), dy = LineDistance(y, CELL);
        // A sharp core plus a wide, faint halo. On the line they add up to 1.35 and are clamped;
        // two texels away about 0.5 remains.
        const float vertical = std::exp(-dx * dx / 3.f) + 0.35f * std::exp(-dx / 5.f);
        const float horizontal = std::exp(-dy * dy / 3.f) + 0.35f * std::exp(-dy / 5.f);
        const Rgb a = Mix(night, cyan, Clamp01(vertical));
        const Rgb b = Mix(night, magenta, Clamp01(horizontal));
        // The larger value per channel makes the lines brighten where they cross: full cyan and
        // full magenta give white.
        return Rgb{std::max(a.r, b.r), std::max(a.g, b.g), std::max(a.b, b.b)};
    });
}

void Ice(Pixels& pixels) {
    const Rgb ice{0.76f, 0.89f, 1.f}, frost{0.98f, 1.f, 1.f}, deep{0.42f, 0.62f, 0.90f};
    Paint(pixels, [&](int, int, float u, float v) {
        const Cells c = Worley(u, v, 6, 41);
        // A crack: a white core with a deep blue rim, so it reads on pale and dark blocks alike.
        const float line = c.f2 - c.f1;
        // On a border between cells the two nearest points are equally far, so line is 0 there and
        // grows inward. The core ends at 0.035, where the rim starts to fade, and is mixed last to
        // lie on top.
        const float core = 1.f - Smooth(0.f, 0.035f, line);
        const float rim = 1.f - Smooth(0.035f, 0.1f, line);
        const float depth = Smooth(0.1f, 0.7f, c.f1);
        const Rgb base = Mix(ice, deep, depth * 0.3f + 0.2f * (Fbm(u, v, 8, 2, 42) - 0.5f));
        const float sheen = Smooth(0.8f, 1.f, 0.5f + 0.5f * std::sin(TAU * (u + v) * 2.f));
        return Mix(Mix(Mix(base, frost, sheen * 0.4f), deep, rim * 0.85f), frost, core);
    });
}

void Gold(Pixels& pixels) {
    const Rgb gold{1.f, 0.84f, 0.45f};
    Paint(pixels, [&](int x, int y, float u, float v) {
        const float brushed = Noise(u, v, 3, 128, 51);
        const float sheen = 0.5f + 0.5f * std::sin(TAU * (u + v) * 2.f + 1.3f);
        const float k = 0.78f + 0.22f * sheen + 0.14f * (brushed - 0.5f);
        if (Rand(x, y, 52) > 0.996f) return Rgb{1.f, 0.98f, 0.9f};
        return Scale(gold, k);
    });
}

void Stone(Pixels& pixels) {
    const Rgb stone{0.80f, 0.78f, 0.74f}, seam{0.46f, 0.45f, 0.44f};
    Paint(pixels, [&](int, int, float u, float v) {
        const Cells c = Worley(u, v, 8, 61);
        // Rand takes the cell number as its x, so the texels of one stone share a tone; the noise
        // shifts it by at most 0.05.
        const float tone = 0.86f + 0.2f * Rand(static_cast<int>(c.cell), 0, 62) + 0.1f * (Noise(u, v, 32, 32, 63) - 0.5f);
        const float edge = Smooth(0.02f, 0.12f, c.f2 - c.f1);
        return Mix(seam, Scale(stone, tone), edge);
    });
}

void Jelly(Pixels& pixels) {
    const Rgb base{0.93f, 0.90f, 0.97f}, glow{1.f, 1.f, 1.f}, shade{0.78f, 0.74f, 0.88f};
    Paint(pixels, [&](int, int, float u, float v) {
        const Cells c = Worley(u, v, 5, 71);
        const float body = Smooth(0.55f, 0.2f, c.f1);
        Rgb col = Mix(Mix(base, shade, 0.35f * (1.f - Smooth(0.2f, 0.6f, c.f2 - c.f1))), glow, body * 0.35f);
        // A highlight off the centre of every bubble.
        const float highlight = std::sqrt(Square(c.toX - 0.125f) + Square(c.toY - 0.125f));
        // The reversed edges make the spot solid within 0.08 of its centre and gone at 0.16. That
        // centre lies an eighth of a cell from the point along each axis.
        return Mix(col, glow, Smooth(0.16f, 0.08f, highlight) * 0.9f);
    });
}

void Plaid(Pixels& pixels) {
    constexpr int PERIOD = 64;
    const Rgb cloth{0.96f, 0.94f, 0.89f}, band{0.66f, 0.72f, 0.86f}, thread{0.86f, 0.42f, 0.42f};
    // Gives the band strength at a position in the repeat: 1 for the wide band, 0.5 for a faint
    // one, 0 for bare cloth. The 2 is no strength but a mark for the thread.
    auto weave = [](int t) {
        const int m = t % PERIOD;
        if (m < 22) return 1.f;
        if (m >= 30 && m < 33) return 2.f;
        if (m >= 44 && m < 48) return 0.5f;
        return 0.f;
    };
    Paint(pixels, [&](int x, int y, float, float) {
        Rgb col = cloth;
        // The y bands go over the x bands. Where two wide ones cross, 0.62 * 0.62 of the cloth
        // colour remains, about 38 percent.
        for (float w : {weave(x), weave(y)}) {
            if (w == 2.f) col = Mix(col, thread, 0.7f);
            else col = Mix(col, band, 0.38f * w);
        }
        // The twill: a fine diagonal every other texel.
        return Scale(col, ((x + y) / 2) % 2 == 0 ? 1.f : 0.95f);
    });
}

void Waves(Pixels& pixels) {
    const Rgb foam{0.97f, 0.98f, 0.99f}, sea{0.62f, 0.80f, 0.86f};
    Paint(pixels, [&](int, int, float u, float v) {
        // Twelve waves across v, displaced by at most 0.28 of a wave. Whole factors on u and v let
        // the ripples close at the edges.
        const float b = v * 12.f + 0.18f * std::sin(TAU * u * 4.f) + 0.1f * std::sin(TAU * (u * 2.f + v * 3.f));
        const float t = 0.5f + 0.5f * std::sin(TAU * b);
        return Mix(foam, sea, Smooth(0.3f, 0.75f, t));
    });
}

void Mosaic(Pixels& pixels) {
    constexpr int TILE = 16;
    const Rgb tints[] = {{1.f, 0.92f, 0.82f}, {0.84f, 0.91f, 1.f}, {0.86f, 1.f, 0.90f}, {1.f, 0.88f, 0.94f}, {0.95f, 0.95f, 0.95f}};
    const Rgb grout{0.70f, 0.70f, 0.72f};
    Paint(pixels, [&](int x, int y, float, float) {
        const int lx = x % TILE, ly = y % TILE;
        if (lx < 2 || ly < 2) return grout;
        // One hash makes both choices: its remainder by 5 picks the tint, and bits 8 to 15 set the
        // brightness between 0.9 and 1.
        const uint32_t h = Hash(x / TILE, y / TILE, 81);
        return Scale(tints[h % 5], 0.9f + 0.1f * static_cast<float>((h >> 8) & 255u) / 255.f);
    });
}

using Painter = void (*)(Pixels&);

struct Entry {
    const char* name;
    Painter paint;
};

// The order is the skin ids, which profiles store: append, never reorder.
const Entry ENTRIES[] = {
    {"skin_classic", Classic}, {"skin_wood", Wood}, {"skin_marble", Marble}, {"skin_brick", Brick},
    {"skin_candy", Candy},     {"skin_ice", Ice},   {"skin_gold", Gold},     {"skin_neon", Neon},
    {"skin_stone", Stone},     {"skin_jelly", Jelly}, {"skin_dots", Dots},   {"skin_plaid", Plaid},
    {"skin_waves", Waves},     {"skin_mosaic", Mosaic},
};

std::shared_ptr<Platform::Texture> MakeTexture(int id, Pixels pixels) {
    auto texture = std::make_shared<Platform::Texture>(N, N);
    texture->SetName(ENTRIES[id].name);
    texture->MutablePixels() = std::move(pixels);
    texture->Apply();
    return texture;
}

}  // namespace

const std::vector<std::string>& Names() {
    static const std::vector<std::string> s_names = [] {
        std::vector<std::string> names;
        for (const Entry& e : ENTRIES) names.emplace_back(e.name);
        return names;
    }();
    return s_names;
}

int Count() { return static_cast<int>(sizeof(ENTRIES) / sizeof(ENTRIES[0])); }

std::shared_ptr<Platform::Texture> Generate(int id) {
    if (id < 0 || id >= Count()) return nullptr;
    Pixels pixels;
    ENTRIES[id].paint(pixels);
    return MakeTexture(id, std::move(pixels));
}

int DefaultThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 1;
#else
    // hardware_concurrency returns 0 when the number is unknown, and the lower bound turns that
    // into 1. Two cores give 2, sixteen give 4.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
#endif
}

std::vector<std::shared_ptr<Platform::Texture>> GenerateAll(int threads) {
    // Full size before a thread starts, so the painters write to separate elements and the vector
    // does not reallocate under them.
    std::vector<Pixels> tiles(Count());
    std::atomic<int> next{0};
    auto work = [&tiles, &next] {
        // next++ reads and advances in one atomic step, so no id is painted twice, and a thread
        // that finishes early simply takes the next one.
        for (int id = next++; id < Count(); id = next++) ENTRIES[id].paint(tiles[id]);
    };
    std::vector<std::thread> helpers;
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    try {
        // Counts from 1 because the calling thread paints too: threads = 4 starts three helpers,
        // and 1 or less starts none.
        for (int i = 1; i < threads; ++i) helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: this thread paints what the others do not.
    }
#endif
    work();
    // The helpers hold references to tiles and next, so they must end before the buffers are moved
    // out and before this function returns.
    for (std::thread& t : helpers) t.join();
    std::vector<std::shared_ptr<Platform::Texture>> all;
    all.reserve(Count());
    for (int id = 0; id < Count(); ++id) all.push_back(MakeTexture(id, std::move(tiles[id])));
    return all;
}

namespace {

// Guards the slots of SharedTiles. The mutex is not recursive, so nothing that runs while it is
// held, painters included, may call Shared or SharedOne.
std::mutex& SharedLock() {
    static std::mutex s_lock;
    return s_lock;
}

std::vector<std::shared_ptr<Platform::Texture>>& SharedTiles() {
    static std::vector<std::shared_ptr<Platform::Texture>> s_tiles(static_cast<size_t>(Count()));
    return s_tiles;
}

}  // namespace

const std::vector<std::shared_ptr<Platform::Texture>>& Shared() {
    const std::lock_guard<std::mutex> lock(SharedLock());
    auto& tiles = SharedTiles();
    if (std::find(tiles.begin(), tiles.end(), nullptr) != tiles.end()) {
        // Tiles handed out already keep their identity (the GPU may hold them); painting them
        // again with the rest costs less than painting the rest one by one on this thread.
        std::vector<std::shared_ptr<Platform::Texture>> all = GenerateAll(DefaultThreads());
        // If SharedOne(0) ran earlier, slot 0 keeps its texture, the new copy is dropped with all,
        // and the 13 others move in.
        for (size_t id = 0; id < tiles.size(); ++id) {
            if (!tiles[id]) tiles[id] = std::move(all[id]);
        }
    }
    // Complete from here on: nothing writes to it again.
    return tiles;
}

std::shared_ptr<Platform::Texture> SharedOne(int id) {
    if (id < 0 || id >= Count()) return nullptr;
    const std::lock_guard<std::mutex> lock(SharedLock());
    auto& tile = SharedTiles()[static_cast<size_t>(id)];
    // Filled while the lock is held, so two threads that ask for the same empty slot end up with
    // one texture.
    if (!tile) tile = Generate(id);
    return tile;
}

}  // namespace Tavrin::SkinTextures
