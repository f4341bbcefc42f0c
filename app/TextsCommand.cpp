// tavrin texts check [--file PATH]: the translators' check of the text table.
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/Registry.h"
#include "framework/table/TextTableCheck.h"
#include "framework/table/TextTableFile.h"

namespace {

using namespace Tavrin::App;

int CheckTexts(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
        return 1;
    }
    std::ostringstream content;
    content << in.rdbuf();
    const std::vector<std::string> problems = Orvix::Table::TextTableCheck::Run(content.str());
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
    auto path = std::make_shared<std::string>(Orvix::Table::TextTableFile::DefaultPath());
    check->add_option("--file", *path, "The table to check")->capture_default_str();
    return [check, path](const GlobalOptions&) { return check->parsed() ? CheckTexts(*path) : 2; };
}});

}  // namespace
