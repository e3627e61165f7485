// orvexctl keytable compare without a file compares with this computer's
// layout, which libxkbcommon's defaults name when there is no display: a US
// session finds a reader holding the US table equal (its backslash key is
// the ANSI usage 0x31), a German session different at most keys.
#include <gtest/gtest.h>

#include "common/hid_sim_reader.h"
#include "common/orvexctl_runner.h"
#include "common/temp_folder.h"

namespace orvex::test {
namespace {

TEST(KeytableHostLayout, CompareUsesTheSessionsLayout) {
    TempFolder config;
    sim::hid::HidOptions us;
    us.layout = "us";
    HidSimReader sim(us);
    const struct {
        const char *layout;
        int fewest, most;  // differences counted
        int exitCode;
    } cases[] = {{"us", 0, 0, 0}, {"de", 30, 200, 1}};
    for (const auto &c : cases) {
        const CtlRun r = runOrvexctl(
            config.path(), {"--lang", "en", "--port", "73011234 HID", "keytable", "compare"},
            {"LANG=C", sim.folderEnv(), "DISPLAY=", std::string("XKB_DEFAULT_LAYOUT=") + c.layout});
        EXPECT_EQ(r.code, c.exitCode) << c.layout;
        const auto at = r.out.find("Differences: ");
        ASSERT_NE(at, std::string::npos) << c.layout << "\n" << r.out << r.err;
        const int differences = std::stoi(r.out.substr(at + 13));
        EXPECT_GE(differences, c.fewest) << c.layout;
        EXPECT_LE(differences, c.most) << c.layout;
    }
}

}  // namespace
}  // namespace orvex::test
