// After a change of a LAN reader's network settings the dialog reads them
// back at the new address and names what the reader did not take.
#include <gtest/gtest.h>

#include "app/lan_config.h"
#include "common/scripted_prompts_app.h"
#include "orvex/orvex.h"

namespace orvex::app {
namespace {

using Setting = LanSettingNotTaken;

TEST(LanChangeTaken, WhatTheReaderDidNotTakeIsNamed) {
    const LanSettingsText before = {"[OLD]-10001", "192.168.1.30-10001", "255.255.255.0", "0.0.0.0"};
    struct Case {
        const char *what;
        std::function<void(LanConfigFields &)> change;
        int afterResult;  // of reading the settings at the new address
        LanSettingsText after;
        std::vector<Setting> notTaken;
    } cases[] = {
        {"moved with everything",
         [](LanConfigFields &f) {
             f.ipAddress = "192.168.1.31";
             f.fixedPort = 4001;
             f.gateway = "192.168.1.1";
         },
         ORVEX_OK,
         {"[OLD]-4001", "192.168.1.31-4001", "255.255.255.0", "192.168.1.1"},
         {}},
        {"never answers at the new address",
         [](LanConfigFields &f) { f.ipAddress = "192.168.1.31"; },
         ORVEX_LAN_FAILED,
         {},
         {{Setting::Answer, ""}}},
        {"port kept",
         [](LanConfigFields &f) { f.fixedPort = 4001; },
         ORVEX_OK,
         before,
         {{Setting::Port, "10001"}}},
        {"mask and gateway kept",
         [](LanConfigFields &f) {
             f.mask = "255.255.0.0";
             f.gateway = "192.168.1.1";
         },
         ORVEX_OK,
         before,
         {{Setting::Mask, "255.255.255.0"}, {Setting::Gateway, "0.0.0.0"}}},
        {"DHCP name kept with the fixed address",
         [](LanConfigFields &f) {
             f.mode = LanMode::Dhcp;
             f.dhcpName = "NEW";
         },
         ORVEX_OK,
         before,
         {{Setting::Address, "192.168.1.30"}, {Setting::Name, "[OLD]"}}},
        {"DHCP with the new name",
         [](LanConfigFields &f) {
             f.mode = LanMode::Dhcp;
             f.dhcpName = "N]E-W";
         },
         ORVEX_OK,
         {"[N]E-W]-10001", "", "255.255.255.0", "0.0.0.0"},
         {}},
    };
    for (const Case &c : cases) {
        std::chrono::steady_clock::time_point clock{};
        int reads = 0;
        LanFunctions lan;
        lan.readSettings = [&](const std::string &, LanSettingsText &out) {
            if (reads++ == 0) {
                out = before;
                return int(ORVEX_OK);
            }
            if (c.afterResult == ORVEX_OK) out = c.after;
            return c.afterResult;
        };
        lan.configure = [](const std::string &, const std::string &, const std::string &,
                           const std::string &) { return int(ORVEX_OK); };
        lan.now = [&] { return clock; };
        lan.sleep = [&](std::chrono::milliseconds pause) { clock += pause; };
        test::ScriptedPrompts prompts;
        LanConfigModel dialog("192.168.1.30-10001", lan, prompts);
        dialog.load();
        c.change(dialog.fields());
        const auto outcome = dialog.ok();
        EXPECT_EQ(outcome.kind, LanConfigOutcome::Done) << c.what;
        EXPECT_EQ(outcome.notTaken, c.notTaken) << c.what;
        // A reader that took the change ends the wait at once; otherwise it
        // gets the whole 25 s.
        EXPECT_EQ(clock == decltype(clock){}, c.notTaken.empty()) << c.what;
    }
}

TEST(LanChangeTaken, MessageNamesEachSettingWithTheReadersValue) {
    EXPECT_EQ(
        notTakenText("[R]-4001", {{Setting::Address, ""}, {Setting::Port, "10001"}}),
        "LAN-Gerät [R]-4001 hat die neuen Einstellungen nicht übernommen; es hat: IP-Adresse automatisch "
        "(DHCP), TCP-Port 10001");
    EXPECT_EQ(notTakenText("10.0.0.2-10001", {{Setting::Answer, ""}}),
              "LAN-Gerät antwortet nicht unter der neuen Adresse 10.0.0.2-10001: die Änderung wurde nicht "
              "übernommen.");
}

}  // namespace
}  // namespace orvex::app
