// A LAN reader named by --port, or stored, that does not answer is that
// reader or a failure: nothing reaches another reader on the network, and
// the failure names the address and TCP port that did not answer.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/lan_lab.h"
#include "common/lab_orvexctl.h"

namespace {

namespace fs = std::filesystem;
using orvex::test::CtlRun;
using orvex::test::fileText;
using orvex::test::labCtl;
using orvex::test::labDir;

CtlRun ctl(std::vector<std::string> args) {
    args.insert(args.begin(), {"--lang", "en"});
    return labCtl(args);
}

TEST(NamedLanPort, AnAbsentReaderFailsAndThePresentOneStaysUntouched) {
    ORVEX_LAN_LAB("--reader", "192.168.1.30/24");
    const fs::path present = labDir() / "present.mkr";
    ASSERT_EQ(ctl({"--port", "LAN: 192.168.1.30", "read-config", present.string()}).code, 0);
    std::string changed = fileText(present);
    ASSERT_NE(changed.find("ZeichenAnzahl=10\r\n"), std::string::npos) << changed;
    changed.replace(changed.find("ZeichenAnzahl=10"), 16, "ZeichenAnzahl=12");
    const fs::path file = labDir() / "changed.mkr";
    std::ofstream(file) << changed;

    // Named on the command line, and stored as the port of every later run.
    const std::vector<std::string> absent = {"--port", "LAN: 192.168.1.77"};
    ASSERT_EQ(ctl({"--port", "LAN: 192.168.1.77", "use", "--ethernet", "on"}).code, 0);
    for (const std::vector<std::string> &named : {absent, std::vector<std::string>{}}) {
        auto with = [&](std::vector<std::string> command) {
            command.insert(command.begin(), named.begin(), named.end());
            return command;
        };
        const fs::path saved = labDir() / "saved.mkr";
        const std::vector<std::vector<std::string>> commands = {
            with({"--yes", "program", file.string()}),
            with({"read-config", saved.string()}),
            with({"report"}),
        };
        for (const auto &command : commands) {
            const CtlRun r = ctl(command);
            EXPECT_EQ(r.code, 1) << command[named.size()] << ": " << r.out << r.err;
            EXPECT_NE(r.err.find("192.168.1.77, TCP port 10001"), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("baud"), std::string::npos) << r.err;
        }
        EXPECT_FALSE(fs::exists(saved));
    }
    const CtlRun json = ctl({"--json", "--port", "LAN: 192.168.1.77", "read-config", "x.mkr"});
    EXPECT_EQ(json.code, 1);
    EXPECT_NE(nlohmann::json::parse(json.out).at("error").get<std::string>().find("192.168.1.77"),
              std::string::npos)
        << json.out;

    const fs::path after = labDir() / "after.mkr";
    ASSERT_EQ(ctl({"--port", "LAN: 192.168.1.30", "read-config", after.string()}).code, 0);
    EXPECT_EQ(fileText(after), fileText(present));
}

}  // namespace
