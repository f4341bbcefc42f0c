// Runs "tavrin --demo skins" in a virtual X server with Mesa's software GL and checks the picture
// it captured: every tower's trimmed top and its piece show their skin's pattern, and no two
// neighbouring towers look alike.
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

namespace {

struct Patch {
    float mean[3] = {0.f, 0.f, 0.f};
    float lumaSpread = 0.f;  // standard deviation of the brightness
};

// The pixels of a (2r + 1)-square around (cx, cy), counted from the top left.
Patch Measure(SDL_Surface* s, int cx, int cy, int r) {
    Patch p;
    double sum = 0.0, squares = 0.0;
    int n = 0;
    for (int y = cy - r; y <= cy + r; ++y) {
        for (int x = cx - r; x <= cx + r; ++x) {
            if (x < 0 || y < 0 || x >= s->w || y >= s->h) continue;
            const auto* px = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            for (int c = 0; c < 3; ++c) p.mean[c] += px[c] / 255.f;
            const double l = (0.299 * px[0] + 0.587 * px[1] + 0.114 * px[2]) / 255.0;
            sum += l;
            squares += l * l;
            ++n;
        }
    }
    for (float& m : p.mean) m /= static_cast<float>(n);
    const double mean = sum / n;
    p.lumaSpread = static_cast<float>(std::sqrt(std::max(0.0, squares / n - mean * mean)));
    return p;
}

TEST(SkinsDemo, EveryTowerShowsItsSkinOnTheTopAndOnTheTrimmedPiece) {
    const auto dir = std::filesystem::temp_directory_path() / ("tavrin-skins-demo-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    int status = -1;
    for (int attempt = 0; attempt < 2 && status != 0; ++attempt) {
        const std::string display = std::to_string(800 + (::getpid() + attempt * 41) % 150);
        const std::string command = "LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -n " + display +
                                    " -s '-screen 0 1280x1024x24' '" + std::string(TAVRIN_EXE) +
                                    "' --demo skins --frames 30 --lang en --data-dir '" + dir.string() + "' > '" +
                                    (dir / "log.txt").string() + "' 2>&1";
        status = std::system(command.c_str());
    }
    std::stringstream log, spotsText;
    log << std::ifstream(dir / "log.txt").rdbuf();
    ASSERT_EQ(status, 0) << log.str();
    spotsText << std::ifstream(dir / "skins-demo.json").rdbuf();
    const nlohmann::json spots = nlohmann::json::parse(spotsText.str(), nullptr, false);
    ASSERT_TRUE(spots.is_object()) << log.str();
    SDL_Surface* loaded = IMG_Load((dir / "skins-demo.png").string().c_str());
    ASSERT_NE(loaded, nullptr) << log.str();
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, spots["width"].get<int>());
    EXPECT_EQ(picture->h, spots["height"].get<int>());

    const auto& towers = spots["towers"];
    EXPECT_GE(towers.size(), 12u);
    std::vector<Patch> tops;
    for (const auto& t : towers) {
        const std::string name = t["name"].get<std::string>();
        const Patch top = Measure(picture, t["top"][0].get<int>(), t["top"][1].get<int>(), 7);
        const Patch piece = Measure(picture, t["piece"][0].get<int>(), t["piece"][1].get<int>(), 1);
        // The plain tile is meant to be quiet; every other skin is a pattern.
        if (name != "skin_classic") {
            EXPECT_GT(top.lumaSpread, 0.015f) << name;
        }
        // The piece is drawn where the demo says, in its block's colour rather than the sky's.
        const Patch sky = Measure(picture, t["piece"][0].get<int>() + 40, t["piece"][1].get<int>(), 1);
        float apart = 0.f;
        for (int c = 0; c < 3; ++c) apart += std::fabs(piece.mean[c] - sky.mean[c]);
        EXPECT_GT(apart, 0.1f) << name;
        tops.push_back(top);
    }
    for (size_t i = 1; i < tops.size(); ++i) {
        float apart = std::fabs(tops[i].lumaSpread - tops[i - 1].lumaSpread);
        for (int c = 0; c < 3; ++c) apart += std::fabs(tops[i].mean[c] - tops[i - 1].mean[c]);
        EXPECT_GT(apart, 0.02f) << towers[i]["name"] << " and " << towers[i - 1]["name"];
    }
    SDL_FreeSurface(picture);
    std::filesystem::remove_all(dir);
}

}  // namespace
