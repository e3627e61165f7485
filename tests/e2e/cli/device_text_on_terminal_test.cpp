// Names that Bluetooth devices tell reach the terminal with their control
// characters shown, never obeyed; JSON keeps them as they came.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

#include "common/orvexctl_runner.h"
#include "common/temp_folder.h"
#include "sim/dongle/dongle_options.h"
#include "sim/dongle/pty_dongle.h"

namespace {

using orvex::test::CtlRun;

TEST(DeviceTextOnTerminal, BluetoothNamesWithControlCharactersAreShownVisibly) {
    const std::string hostile = "Evil\a\x1b[2J\n025B12258000 Fake\xc2\x9b\x9b";
    orvex::sim::dongle::DongleCommandLine line;
    line.radioReaders = {hostile};
    ASSERT_EQ(orvex::sim::dongle::resolveRadioReaders(line), "");
    orvex::sim::dongle::PtyDongle dongle(line.options, orvex::sim::Options{});
    TempFolder config;
    auto ctl = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--lang", "en", "--port", dongle.portName()});
        return orvex::test::runOrvexctl(config.path(), args);
    };

    const CtlRun text = ctl({"bt", "search", "--seconds", "2"});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_EQ(text.out,
              "015B12258000 Evil\xe2\x90\x87\xe2\x90\x9b[2J\xe2\x90\x8a"
              "025B12258000 Fake\\u009B\\x9B\n");

    const CtlRun json = ctl({"--json", "bt", "search", "--seconds", "2"});
    ASSERT_EQ(json.code, 0) << json.err;
    const auto doc = nlohmann::json::parse(json.out);
    ASSERT_EQ(doc.size(), 1u);
    EXPECT_EQ(doc[0].at("name"), "Evil\a\x1b[2J\n025B12258000 Fake\xc2\x9b\xef\xbf\xbd");
}

}  // namespace
