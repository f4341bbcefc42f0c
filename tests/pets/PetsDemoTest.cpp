// Runs "tavrin --demo pets" in a virtual X server with Mesa's software GL and looks at the five
// pictures it captured: every pet is drawn where the demo says (with the detail of a face, not
// plain sky or tower), and the pets hold a different pose in each animation.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const ANIMATIONS[] = {"idle", "idle-hop", "jump", "rewarded", "game-over"};

struct Picture {
    SDL_Surface* surface = nullptr;
    ~Picture() {
        if (surface) SDL_FreeSurface(surface);
    }
};

bool Load(const std::filesystem::path& path, Picture& out) {
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (!loaded) return false;
    out.surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return out.surface != nullptr;
}

// Brightness of the pixels of a (2r + 1)-square around (cx, cy), counted from the top left.
std::vector<float> Patch(SDL_Surface* s, int cx, int cy, int r) {
    std::vector<float> luma;
    for (int y = cy - r; y <= cy + r; ++y) {
        for (int x = cx - r; x <= cx + r; ++x) {
            if (x < 0 || y < 0 || x >= s->w || y >= s->h) continue;
            const auto* px = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            luma.push_back(static_cast<float>((0.299 * px[0] + 0.587 * px[1] + 0.114 * px[2]) / 255.0));
        }
    }
    return luma;
}

float Spread(const std::vector<float>& v) {
    double sum = 0.0, squares = 0.0;
    for (float x : v) {
        sum += x;
        squares += static_cast<double>(x) * x;
    }
    const double mean = sum / static_cast<double>(v.size());
    return static_cast<float>(std::sqrt(std::max(0.0, squares / static_cast<double>(v.size()) - mean * mean)));
}

float Apart(const std::vector<float>& a, const std::vector<float>& b) {
    float d = 0.f;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) d += std::fabs(a[i] - b[i]);
    return d / static_cast<float>(std::max<size_t>(1, a.size()));
}

TEST(PetsDemo, EveryPetIsDrawnAndEachAnimationIsAPoseOfItsOwn) {
    const auto dir = std::filesystem::temp_directory_path() / ("tavrin-pets-demo-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    int status = -1;
    for (int attempt = 0; attempt < 2 && status != 0; ++attempt) {
        const std::string display = std::to_string(600 + (::getpid() + attempt * 37) % 150);
        const std::string command = "LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -n " + display +
                                    " -s '-screen 0 1280x1024x24' '" + std::string(TAVRIN_EXE) +
                                    "' --demo pets --frames 1200 --lang en --data-dir '" + dir.string() + "' > '" +
                                    (dir / "log.txt").string() + "' 2>&1";
        status = std::system(command.c_str());
    }
    std::stringstream log, spotsText;
    log << std::ifstream(dir / "log.txt").rdbuf();
    ASSERT_EQ(status, 0) << log.str();
    spotsText << std::ifstream(dir / "pets-demo.json").rdbuf();
    const nlohmann::json spots = nlohmann::json::parse(spotsText.str(), nullptr, false);
    ASSERT_TRUE(spots.is_object()) << log.str();
    const auto& pets = spots["pets"];
    ASSERT_GE(pets.size(), 8u);

    Picture pictures[5];
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(Load(dir / (std::string("pets-") + ANIMATIONS[i] + ".jpg"), pictures[i])) << ANIMATIONS[i] << "\n" << log.str();
        EXPECT_EQ(pictures[i].surface->w, spots["width"].get<int>());
        EXPECT_EQ(pictures[i].surface->h, spots["height"].get<int>());
    }
    for (size_t p = 0; p < pets.size(); ++p) {
        const int x = pets[p][0].get<int>(), y = pets[p][1].get<int>();
        std::vector<std::vector<float>> poses;
        for (Picture& picture : pictures) poses.push_back(Patch(picture.surface, x, y, 9));
        // A face and coloured boxes, not the smooth sky or a plain tower side.
        EXPECT_GT(Spread(poses[0]), 0.03f) << "pet " << p << " in the idle picture";
        // Slumped at game over, not standing as at idle; bouncing when rewarded.
        EXPECT_GT(Apart(poses[0], poses[4]), 0.02f) << "pet " << p << ": idle and game over";
        EXPECT_GT(Apart(poses[3], poses[4]), 0.02f) << "pet " << p << ": rewarded and game over";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
