// Second-look checks of the framework core: behaviours that were found wrong and fixed.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/HeadlessHost.h"
#include "platform/services/PreferenceStore.h"
#include "tests/framework/LogCapture.h"
#include "tests/framework/TempDir.h"

using Platform::PreferenceStore;
using TestSupport::LogCapture;
using TestSupport::TempDir;

namespace {

class PreferenceKeyAudit : public ::testing::TestWithParam<const char*> {
protected:
    PreferenceKeyAudit() : host(InDirectory(dir.Path())) { PreferenceStore::Close(); }
    ~PreferenceKeyAudit() override { PreferenceStore::Close(); }

    static Platform::HeadlessConfig InDirectory(const std::string& path) {
        Platform::HeadlessConfig config;
        config.dataDir = path;
        return config;
    }

    LogCapture capture;
    TempDir dir;
    Platform::HeadlessHost host;
};

// A key may read like the file's own framing; it must neither be refused nor make the whole
// store unreadable in the next run (which would lose every other preference with it).
TEST_P(PreferenceKeyAudit, AnyAcceptedKeySurvivesARestartWithTheOthers) {
    const std::string key = GetParam();
    PreferenceStore::SetInt("kestrova.options.sound", 0);
    PreferenceStore::SetInt(key, 7);
    PreferenceStore::SetInt("zzz", -3);
    ASSERT_TRUE(PreferenceStore::HasKey(key));
    PreferenceStore::Close();  // the next run
    EXPECT_EQ(PreferenceStore::GetInt(key, 99), 7);
    EXPECT_EQ(PreferenceStore::GetInt("kestrova.options.sound", 1), 0);
    EXPECT_EQ(PreferenceStore::GetInt("zzz", 99), -3);
    EXPECT_EQ(capture.Count("is unreadable"), 0u);
    EXPECT_FALSE(dir.Exists("preferences.bad"));
}

INSTANTIATE_TEST_SUITE_P(Keys, PreferenceKeyAudit,
                         ::testing::Values("end ", "end 3 00000000", "end x", "end=", "tavrin-preferences 1", " leading space",
                                           "=starts with equals"));

}  // namespace
