// A fleet reader whose data link cannot be reached: its error says which
// address and TCP port failed and how, not only "no_connection".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/string_table.h"
#include "common/lan_lab.h"
#include "sheets/fleet_jobs.h"

namespace {

TEST(FleetConnectFailure, TheErrorNamesTheAddressThePortAndTheCause) {
    ORVEX_LAN_LAB("--reader", "192.168.1.30/24");
    ASSERT_TRUE(orvex::app::StringTable::instance().loadEnglish(std::string(ORVEX_SOURCE_DIR) +
                                                                "/resources/OrvexReaderSetupEng.ini"));
    orvex::app::FleetOptions options;
    options.search = [] { return std::vector<std::string>{}; };
    const std::vector<std::string> readers = {"192.168.1.30-4001", "192.168.1.77-10001"};
    const auto results = orvex::app::readFleet(
        readers, (std::filesystem::path(std::getenv("ORVEX_LAB_DIR")) / "saved"), options);
    ASSERT_EQ(results.size(), 2u);
    for (const auto &r : results) EXPECT_EQ(r.result, "no_connection") << r.address;
    EXPECT_EQ(results[0].error,
              "No connection to the LAN reader at 192.168.1.30, TCP port 4001: the connection was refused.");
    EXPECT_EQ(results[1].error.rfind("No connection to the LAN reader at 192.168.1.77, TCP port 10001: ", 0),
              0u)
        << results[1].error;
    orvex::app::StringTable::instance().useGerman();
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(std::getenv("ORVEX_LAB_DIR")) / "saved"));
}

}  // namespace
