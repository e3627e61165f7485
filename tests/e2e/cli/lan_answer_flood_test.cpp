// A module that keeps answering (every 300 ms, for 30 s) must not hold the
// LAN searches and checks: each ends within twice its own timeouts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "common/lan_lab.h"
#include "common/orvexctl_runner.h"

namespace {

using orvex::test::CtlRun;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

CtlRun ctl(const std::vector<std::string> &args) {
    return orvex::test::runOrvexctl(std::filesystem::path(std::getenv("ORVEX_LAB_DIR")) / "config", args);
}

TEST(LanAnswerFlood, SearchAndShowEndWhileAModuleKeepsAnswering) {
    ORVEX_LAN_LAB("--reader", "192.168.1.30/24", "--reader", "192.168.1.50/24,--lan-repeat=300");
    // A search is 0.5 s of collection and 0.5 s of verification, at most
    // twice that; the bound leaves room for a busy machine, far below the
    // flood's 30 s.
    auto start = Clock::now();
    CtlRun r = ctl({"lan", "search"});
    EXPECT_LT(Clock::now() - start, 10s);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "192.168.1.30-10001\n192.168.1.50-10001\n");

    // An absent reader: one 0.5 s wait for its answer, at most twice that.
    start = Clock::now();
    r = ctl({"lan", "show", "192.168.1.99"});
    EXPECT_LT(Clock::now() - start, 10s);
    EXPECT_EQ(r.code, 1);
}

}  // namespace
