// A maker's reader whose name holds "]" and "-", answering from an address
// other than its configured one, is found and reached like any other.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>

#include "common/lan_lab.h"
#include "common/orvexctl_runner.h"

namespace {

using orvex::test::CtlRun;

CtlRun ctl(const std::vector<std::string> &args) {
    return orvex::test::runOrvexctl(std::filesystem::path(std::getenv("ORVEX_LAB_DIR")) / "config", args);
}

TEST(LanNamesWithBrackets, SearchListsAndShowReachesTheReader) {
    ORVEX_LAN_LAB("--reader", "192.168.1.77/24,--lan-name=na]me-1,--lan-config-ip=10.0.0.9");
    CtlRun r = ctl({"lan", "search"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "[na]me-1]\n");
    r = ctl({"--json", "lan", "search", "--all"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out),
              nlohmann::json::parse(R"([{"address":"[na]me-1]192.168.1.77-10001","maker":true}])"));
    r = ctl({"--json", "lan", "show", "[na]me-1]"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out).at("name"), "na]me-1");
    EXPECT_EQ(nlohmann::json::parse(r.out).at("ip"), "10.0.0.9");
}

}  // namespace
