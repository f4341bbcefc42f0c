#pragma once
// A decorative tower beside the play board: the player's highest or latest recorded tower, read
// from its JSON file and merged into one mesh without shadows, or a tapering demonstration tower
// when there is no usable record.
#include <string>

#include "game/stacking/Stack.h"
#include "game/stacking/StackData.h"

namespace Tavrin {

class RecordStack : public Stack {
public:
    static inline const std::string HIGHEST_DATA = "highest";
    static inline const std::string RECENT_DATA = "recent";
    static constexpr int DEMO_HIGHEST_STACKS = 38;
    static constexpr int DEMO_RECENT_STACKS = 20;

    // Set on the scene object: this stack shows the highest tower.
    bool m_isHighestStack = false;

    bool IsUpdated() const { return m_isUpdated; }
    void SetUpdated(bool updated) { m_isUpdated = updated; }

    // Builds "<fileName>.dat" from the data directory; true when the record was built, false when
    // the demonstration tower stands in (no file, an empty one, or one that holds no record).
    bool Load(const std::string& fileName);
    // "<fileName>.dat" in the data directory.
    static std::string FilePath(const std::string& fileName);
    // Reads and parses the record at `path` now, on any thread: reading the largest record takes
    // about 25 ms, which a start-up does on a worker behind its loading bar. The next Load of
    // that file takes the parsed record, unless the file changed since.
    static void Prefetch(const std::string& path);
    void Prepare();
    void BuildDefault();
    void Build(const StackRecordData& stackRecordData);

    // Vertices of the merged tower, for tests and tools.
    size_t MergedVertexCount() const;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    // The towers wear the skin the play board wears.
    void OnUpdateSkin();

    bool m_isUpdated = false;
    StackRecordData m_scratch;
};

}  // namespace Tavrin
