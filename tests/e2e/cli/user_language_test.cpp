// The language of orvexctl's texts: --lang first, then the stored choice,
// then the locale (LC_ALL, LC_MESSAGES, LANG: German for de*, English
// otherwise).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/orvexctl_runner.h"
#include "common/temp_folder.h"

namespace orvex::test {
namespace {

TEST(UserLanguage, OptionThenStoredChoiceThenLocale) {
    const struct {
        std::vector<std::string> env;  // LC_ALL, LC_MESSAGES, LANG
        const char *stored;            // "Sprache", or nullptr for none
        const char *option;            // --lang, or nullptr
        bool english;
    } cases[] = {
        {{"LC_ALL=", "LC_MESSAGES=", "LANG=en_US.UTF-8"}, nullptr, nullptr, true},
        {{"LC_ALL=", "LC_MESSAGES=", "LANG=de_DE.UTF-8"}, nullptr, nullptr, false},
        {{"LC_ALL=", "LC_MESSAGES=", "LANG=C"}, nullptr, nullptr, true},
        {{"LC_ALL=de_AT.UTF-8", "LC_MESSAGES=en_GB.UTF-8", "LANG=en_US.UTF-8"}, nullptr, nullptr, false},
        {{"LC_ALL=", "LC_MESSAGES=en_GB.UTF-8", "LANG=de_DE.UTF-8"}, nullptr, nullptr, true},
        {{"LC_ALL=", "LC_MESSAGES=", "LANG=en_US.UTF-8"}, "0", nullptr, false},
        {{"LC_ALL=", "LC_MESSAGES=", "LANG=de_DE.UTF-8"}, "1", nullptr, true},
        {{"LC_ALL=", "LC_MESSAGES=", "LANG=en_US.UTF-8"}, "1", "de", false},
        {{"LC_ALL=", "LC_MESSAGES=", "LANG=de_DE.UTF-8"}, nullptr, "en", true},
    };
    for (const auto &c : cases) {
        TempFolder config;
        if (c.stored) {
            std::filesystem::create_directories(config.path() / "Qel Applikationen");
            std::ofstream(config.path() / "Qel Applikationen/OrvexReaderSetup.ini")
                << "[Settings]\r\nSprache=" << c.stored << "\r\n";
        }
        std::vector<std::string> args{"--address", "0", "identify"};
        if (c.option) args.insert(args.begin(), {"--lang", c.option});
        const CtlRun r = runOrvexctl(config.path(), args, c.env);
        const std::string where = c.env[0] + " " + c.env[1] + " " + c.env[2] + " stored " +
                                  (c.stored ? c.stored : "-") + " --lang " + (c.option ? c.option : "-");
        EXPECT_NE(r.code, 0) << where;
        EXPECT_NE(r.err.find(c.english ? "Enter an integer between" : "Geben Sie eine ganze Zahl"),
                  std::string::npos)
            << where << "\n"
            << r.err;
    }
}

}  // namespace
}  // namespace orvex::test
