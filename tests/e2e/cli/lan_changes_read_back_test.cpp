// orvexctl's LAN changes against modules that do not do what they were told:
// a change counts only once the reader shows it at its new address.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/lan_lab.h"
#include "common/orvexctl_runner.h"

namespace {

using orvex::test::CtlRun;

CtlRun ctl(std::vector<std::string> args) {
    args.insert(args.begin(), {"--lang", "en"});
    return orvex::test::runOrvexctl(std::filesystem::path(std::getenv("ORVEX_LAB_DIR")) / "config", args);
}

int requestsOf(int reader, const std::string &request) {
    const auto log = orvex::test::readerRequests(reader);
    return static_cast<int>(std::count(log.begin(), log.end(), request));
}

TEST(LanChangesReadBack, ModuleIgnoringTheAddressSetupFailsTheMove) {
    ORVEX_LAN_LAB("--reader", "192.168.1.30/24,--lan-setup=ignore");
    const CtlRun r = ctl({"lan", "set", "192.168.1.30", "--ip", "192.168.1.32"});
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("does not answer at its new address 192.168.1.32-10001"), std::string::npos)
        << r.err;
}

TEST(LanChangesReadBack, PortTheModuleKeptIsNamed) {
    ORVEX_LAN_LAB("--reader", "192.168.1.40/24,--lan-setup=keep-port");
    const CtlRun r = ctl({"lan", "set", "192.168.1.40", "--ip", "192.168.1.40", "--port", "4001"});
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.err.find("did not take the new settings; it has: TCP port 10001"), std::string::npos)
        << r.err;
}

TEST(LanChangesReadBack, ClientTargetTakesOnlyTheReadersOwnAcknowledgementAndReadsBack) {
    ORVEX_LAN_LAB("--reader", "192.168.1.30/24,--lan-writes=drop", "--reader",
                  "192.168.1.31/24,--lan-writes=ack-only", "--reader",
                  "192.168.1.60/24,--lan-ack-anything,--lan-repeat=100");
    // Reader 1 never answers a write, while the bystander keeps acknowledging
    // anything: the write is tried again and again, then fails.
    CtlRun r = ctl({"lan", "client", "192.168.1.30", "--server", "192.168.1.5", "--server-port", "5000"});
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.err.find("did not take the TCP client target; it has: 0.0.0.0-0"), std::string::npos)
        << r.err;
    EXPECT_EQ(requestsOf(1, "FD"), 6);

    // Reader 2 acknowledges the write but keeps nothing.
    r = ctl({"lan", "client", "192.168.1.31", "--server", "192.168.1.5", "--server-port", "5000"});
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.err.find("did not take the TCP client target; it has: 0.0.0.0-0"), std::string::npos)
        << r.err;
    EXPECT_EQ(requestsOf(2, "FD"), 1);
}

}  // namespace
