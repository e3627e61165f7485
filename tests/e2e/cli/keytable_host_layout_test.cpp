// orvexctl keytable compare without a file compares with this computer's
// layout, which libxkbcommon's defaults name when there is no display: a US
// session finds a reader holding the US table equal, a German one does not.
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
        int code;  // 0: equal, 1: they differ
    } cases[] = {{"us", 0}, {"de", 1}};
    for (const auto &c : cases) {
        const CtlRun r = runOrvexctl(
            config.path(), {"--lang", "en", "--port", "73011234 HID", "keytable", "compare"},
            {"LANG=C", sim.folderEnv(), "DISPLAY=", std::string("XKB_DEFAULT_LAYOUT=") + c.layout});
        EXPECT_EQ(r.code, c.code) << c.layout << "\n" << r.out << r.err;
    }
}

}  // namespace
}  // namespace orvex::test
