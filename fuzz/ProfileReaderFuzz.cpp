// Any bytes as a profile file. The reader must refuse them with a format error or give a
// profile; whatever it gives must survive the repair, a write and a second read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/progression/Player.h"
#include "game/progression/PlayerSerializer.h"
#include "platform/core/Debug.h"
#include "platform/runtime/NrbfReader.h"
#include "platform/runtime/NrbfWriter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Platform::Debug::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The generic graph: what is read must write again and read back to the same bytes.
    Platform::Nrbf::Graph graph;
    std::string error;
    if (Platform::Nrbf::ReadGraph(bytes, graph, error)) {
        std::string written;
        if (Platform::Nrbf::WriteGraph(graph, written, &error)) {
            Platform::Nrbf::Graph again;
            if (!Platform::Nrbf::ReadGraph(written, again, error)) std::abort();
            std::string rewritten;
            if (!Platform::Nrbf::WriteGraph(again, rewritten, &error) || rewritten != written) std::abort();
        }
    } else if (error.empty()) {
        std::abort();  // a refusal always says why
    }

    // The profile: accepted bytes give a profile that repairs, writes and reads back.
    std::unique_ptr<Tavrin::Player> player = Tavrin::PlayerSerializer::Read(bytes, error);
    if (!player) return 0;
    player->VerifyData();
    std::string saved;
    if (!Tavrin::PlayerSerializer::Write(*player, saved)) std::abort();
    std::unique_ptr<Tavrin::Player> back = Tavrin::PlayerSerializer::Read(saved, error);
    if (!back) std::abort();
    std::string resaved;
    if (!Tavrin::PlayerSerializer::Write(*back, resaved) || resaved != saved) std::abort();
    return 0;
}
