#pragma once
// The numbers that tune a round: block speed and its growth, the perfect-drop tolerance, the
// scale-up bonus, the fever gauge, the continue rule and the floors below which a round does not
// count. Read-only for the rest of the game; the designer's values come from
// assets/stacking/tuning.json so a round can be retuned without a rebuild.
#include <functional>
#include <string>
#include <vector>

#include "framework/core/SystemBehaviour.h"

namespace Tavrin {

class ContentConfigure : public Orvix::Generic::SystemBehaviour<ContentConfigure> {
public:

    int m_reviewFloor = 100;
    int m_minSaveFloor = 5;
    float m_defaultBlockSpeed = 7.f;
    float m_maxBlockSpeed = 11.f;
    float m_blockSpeedDelta = 0.1f;
    int m_blockSpeedIncreaseScore = 5;
    int m_maxSpeedIncreaseCount = 30;
    float m_blockSpeedIncreaseRateByCombo = 0.1f;
    float m_perfectScaleBonus = 0.2f;
    float m_perfectRange = 0.05f;
    int m_feverMaxCount = 100;
    int m_initFever = 50;
    int m_minContinuableFloor = 20;
    int m_continueStep = 7;
    float m_continueScale = 1.7f;

    // This configuration never reports back.
    void Initialize(InitializeCallback callback) override {}

    // Applies the values of a tuning file over the current ones. Unknown keys and values of the
    // wrong type are logged and skipped; a value outside its range (Ranges()) is clamped into it
    // with a warning naming the file, the value and the one used. False when the file is
    // missing, not a regular file, larger than StackAssets::MAX_FILE_BYTES or not a JSON
    // object: the defaults stay.
    bool LoadTuning(const std::string& path);
    // Same, from the text of a tuning file.
    bool ApplyTuning(const std::string& jsonText, const std::string& nameForLog);

    // The shipped tuning file.
    static std::string DefaultTuningPath();

    // The valid range of each tuning value (integers use the int member, the others the float).
    struct Range {
        const char* name;
        int ContentConfigure::*i;
        float ContentConfigure::*f;
        double min;
        double max;
    };
    static const std::vector<Range>& Ranges();
};

}  // namespace Tavrin
