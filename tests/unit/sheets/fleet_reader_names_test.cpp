// How a fleet tells its readers apart and names their files, from what the
// network reports about them.
#include <gtest/gtest.h>

#include <set>

#include "sheets/fleet_jobs.h"

using namespace orvex::app;

namespace {

using Names = std::vector<std::string>;

FleetOptions searching(Names makers, Names every, Names only = {}) {
    FleetOptions options;
    options.search = [makers] { return makers; };
    options.searchAll = [every] { return every; };
    options.only = std::move(only);
    return options;
}

TEST(FleetReaderNames, ReadersFoundByNameKeepTheirAddresses) {
    const Names every = {"192.168.1.20-10001", "[SAME]192.168.1.30-10001", "[SAME]192.168.1.31-4001",
                         "[x]y]192.168.1.32-10001", "[OTHER]192.168.1.40-10001"};
    const Names makers = {"192.168.1.20-10001", "[SAME]", "[x]y]", "[GONE]"};
    const Names fleet = findFleet(searching(makers, every));
    EXPECT_EQ(fleet, (Names{"192.168.1.20-10001", "[GONE]", "[SAME]192.168.1.30-10001",
                            "[SAME]192.168.1.31-4001", "[x]y]192.168.1.32-10001"}));
    EXPECT_EQ(sharedNames(fleet), Names{"[SAME]"});
    EXPECT_EQ(fleetJobAddress("[SAME]192.168.1.31-4001"), "192.168.1.31-4001");
    EXPECT_EQ(fleetJobAddress("[x]y]192.168.1.32-10001"), "192.168.1.32-10001");
    EXPECT_EQ(fleetJobAddress("[GONE]"), "[GONE]");
    EXPECT_EQ(fleetJobAddress("192.168.1.20-10001"), "192.168.1.20-10001");

    // --only by address, by the address of a named reader, or by its name.
    EXPECT_EQ(findFleet(searching(makers, every, {"192.168.1.31-4001", "192.168.1.20"})),
              (Names{"192.168.1.20-10001", "[SAME]192.168.1.31-4001"}));
    EXPECT_EQ(findFleet(searching(makers, every, {"[same]"})),
              (Names{"[SAME]192.168.1.30-10001", "[SAME]192.168.1.31-4001"}));
}

TEST(FleetReaderNames, FileNamesStayInsideTheFolderAndNeverMeet) {
    const Names readers = {"192.168.1.20-10001",
                           "[SAME]192.168.1.30-10001",
                           "[sub/../../esc]192.168.1.32-10001",
                           "[..]",
                           "[a\nb\x1b[2J\x9b]",
                           "[a/b]",
                           "[a_b]",
                           "[a:b]",
                           ".hidden"};
    const Names stems = fleetFileStems(readers);
    ASSERT_EQ(stems.size(), readers.size());
    EXPECT_EQ(stems[0], "192.168.1.20-10001");  // addresses keep their names
    EXPECT_EQ(stems[1], "[SAME]192.168.1.30-10001");
    for (const std::string &stem : stems) {
        EXPECT_EQ(
            stem.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.[]~"),
            std::string::npos)
            << stem;
        EXPECT_EQ(stem.find(".."), std::string::npos) << stem;
        EXPECT_NE(stem.front(), '.') << stem;
    }
    EXPECT_EQ(std::set<std::string>(stems.begin(), stems.end()).size(), stems.size());
    EXPECT_EQ(stems[5], "[a_b]");
    EXPECT_EQ(stems[6], "[a_b]~2");
}

}  // namespace
