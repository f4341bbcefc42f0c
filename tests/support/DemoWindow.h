#pragma once
// What the tests that run a demo in a virtual X server share: starting "tavrin --demo ..." under
// xvfb-run with Mesa's software GL, reading back its log and its probe file, and looking at the
// pictures it wrote.
#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace TestSupport {

struct Rgb {
    float r = 0.f, g = 0.f, b = 0.f;
    float Luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

class Picture {
public:
    explicit Picture(const std::string& path) {
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            m_surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() {
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool Ok() const { return m_surface != nullptr; }
    int Width() const { return m_surface->w; }
    int Height() const { return m_surface->h; }
    // One pixel, from the top left; outside the picture reads the nearest edge.
    Rgb Pixel(int x, int y) const {
        x = x < 0 ? 0 : (x >= Width() ? Width() - 1 : x);
        y = y < 0 ? 0 : (y >= Height() ? Height() - 1 : y);
        const auto* p = static_cast<const uint8_t*>(m_surface->pixels) + y * m_surface->pitch + x * 4;
        return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f};
    }
    // The mean colour of a 5 x 5 patch (JPEG blurs single pixels).
    Rgb At(int cx, int cy) const {
        Rgb sum;
        int n = 0;
        for (int y = cy - 2; y <= cy + 2; ++y) {
            for (int x = cx - 2; x <= cx + 2; ++x) {
                if (x < 0 || y < 0 || x >= Width() || y >= Height()) continue;
                const Rgb p = Pixel(x, y);
                sum.r += p.r;
                sum.g += p.g;
                sum.b += p.b;
                ++n;
            }
        }
        return n ? Rgb{sum.r / n, sum.g / n, sum.b / n} : Rgb{};
    }

private:
    SDL_Surface* m_surface = nullptr;
};

// Runs the executable with `arguments` in a fresh virtual X server, output to `log`. The search
// for a free display starts away from where other tests' servers start (`spread` tells the
// callers apart), and tries once more if another server took the number at the same moment.
// Returns the exit status.
inline int RunDemoInXvfb(const std::string& executable, const std::string& arguments, const std::filesystem::path& log,
                         int spread = 0) {
    int status = -1;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::string display = std::to_string(200 + (::getpid() + spread + attempt * 37) % 600);
        const std::string command = "LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -n " + display +
                                    " -s '-screen 0 1280x1024x24' '" + executable + "' " + arguments + " > '" +
                                    log.string() + "' 2>&1";
        status = std::system(command.c_str());
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        if (status == 0 || text.str().find("Xvfb failed to start") == std::string::npos) break;
    }
    return status;
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A JSON file, or a discarded value when it is missing or unreadable.
inline nlohmann::json ReadJson(const std::filesystem::path& path) { return nlohmann::json::parse(ReadText(path), nullptr, false); }

}  // namespace TestSupport
