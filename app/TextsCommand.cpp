// tavrin texts check [--file PATH]: the translators' check of the text table.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "app/Registry.h"
#include "framework/table/TextTableCheck.h"
#include "framework/table/TextTableFile.h"
#include "platform/runtime/Culture.h"
#include "platform/services/AtomicFile.h"

namespace {

using namespace Tavrin::App;

// Returns the command's exit code: 2 when the file cannot be read, 1 when the check finds
// problems, 0 when it finds none. Problems go to stdout and a read failure to stderr.
int CheckTexts(const std::string& path, bool withRequiredIds = true) {
    const Platform::FileRead file = Platform::ReadWholeFile(path, Orvix::Table::TextTableFile::MAX_FILE_BYTES);
    if (!file.Ok()) {
        // The joined string is a temporary that lives until the end of the whole fprintf
        // statement, so its c_str() stays valid for the call.
        std::fprintf(stderr, "tavrin: %s\n", file.status == Platform::ReadStatus::Missing ? (path + " does not exist").c_str() : file.reason.c_str());
        return 2;
    }
    const std::vector<std::string> problems = Orvix::Table::TextTableCheck::Run(file.bytes, withRequiredIds);
    for (const std::string& problem : problems) std::printf("%s: %s\n", path.c_str(), problem.c_str());
    if (!problems.empty()) {
        std::printf("%zu problem%s to fix in %s\n", problems.size(), problems.size() == 1 ? "" : "s", path.c_str());
        return 1;
    }
    std::printf("%s: every text is in place\n", path.c_str());
    return 0;
}

TAVRIN_COMMAND({"texts", "Tools for the text table", [](CLI::App& sub) -> Action {
    sub.require_subcommand(1);
    CLI::App* check = sub.add_subcommand("check", "Check the text table for translators: every id in all eight languages, "
                                                  "no empty text, the same placeholders in every language; exits 1 on a problem");
    // The option fills this string while the arguments are parsed. The action keeps it alive, and
    // an empty string there means that no --file was given.
    auto path = std::make_shared<std::string>();
    check->add_option("--file", *path, "The table file to check (default: every file of the game's text table)");
    return [check, path](const GlobalOptions&) {
        if (!check->parsed()) return 2;
        // A file named by hand is checked with the required ids, as the main table is, because the
        // parameter's default applies.
        if (!path->empty()) return CheckTexts(*path);
        // The worst result wins and every file is still checked: results of 0, 2 and 1 give exit
        // code 2.
        int status = 0;
        const std::vector<std::string> files = Orvix::Table::TextTableFile::DefaultPaths();
        // The first is the main table, which holds the ids the game's code asks for.
        for (size_t i = 0; i < files.size(); ++i) status = std::max(status, CheckTexts(files[i], i == 0));
        return status;
    };
}});

// Shows the texts and number forms a player with these options sees.
int ShowTexts(const GlobalOptions& options) {
    using Orvix::Table::TextTable;
    // Culture and language are set separately, so texts in one language can be seen with the
    // number and date forms of another. Both are set before the table is loaded and anything is
    // formatted.
    if (!options.locale.empty()) Platform::Culture::SetCurrent(options.locale);
    TextTable::SetLanguageOverride(options.lang);
    std::unique_ptr<TextTable> table = Orvix::Table::TextTableFile::LoadAll();
    table->Initialize();
    const Platform::Culture& culture = Platform::Culture::Current();
    std::printf("language %s, culture %s\n", std::string(Platform::SystemLocale::LanguageName(TextTable::CurrentLanguage())).c_str(),
                culture.Name().c_str());
    for (const char* id : {"play", "shop", "settings", "highest_score", "new_record", "pet_penguin", "skin_marble", "tutorial_tap"}) {
        std::printf("  %-16s %s\n", id, TextTable::Localize(id).c_str());
    }
    // Seven digits are enough to show two group separators where the text's format uses them.
    std::printf("  %-16s %s\n", "mission_score", TextTable::FormattedLocalize("mission_score", 1234567).c_str());
    std::printf("  %-16s %s\n", "mission_cumul.", TextTable::FormattedLocalize("mission_cumulative_score", 120, 500).c_str());
    std::printf("  %-16s %s\n", "fever", Platform::Format("{0:p1}", 0.5).c_str());
    // The 00 form pads to two digits, so 1, 2 and 5 read 01:02:05.
    std::printf("  %-16s %s\n", "waiting", Platform::Format("{0:00}:{1:00}:{2:00}", 1, 2, 5).c_str());
    // This line takes today's date in the culture's long form, so its output changes from day to
    // day.
    std::printf("  %-16s %s\n", "agreed_terms",
                TextTable::FormattedLocalize("agreed_terms", culture.LongDate(Platform::Culture::Today()), "Tavrin").c_str());
    return 0;
}

TAVRIN_DEMO({"texts", "the texts and number forms of the chosen --lang and --locale", ShowTexts});

}  // namespace
