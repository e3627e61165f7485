// Device names are data: a "]" or "-" in a reader's name must not move where
// its address or port is read from.
#include <gtest/gtest.h>

#include "app/lan_search_list.h"
#include "lan/address_text.h"

namespace orvex {
namespace {

TEST(NamesWithBrackets, AddressAndPortAreReadFromTheEnd) {
    struct Case {
        const char *text;
        const char *prefix, *address, *host;
        int port;
    } cases[] = {
        {"[na]me]10.0.0.5-10001", "[na]me]", "10.0.0.5", "[na]me]10.0.0.5", 10001},
        {"[a-b]]192.168.1.7-4001", "[a-b]]", "192.168.1.7", "[a-b]]192.168.1.7", 4001},
        {"[x]-y]", "[x]-y]", "", "[x]-y]", lan::kDefaultTcpPort},  // a verified entry: no port
        {"[x]-y]-4002", "[x]-y]", "", "[x]-y]", 4002},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(lan::bracketPrefix(c.text), c.prefix) << c.text;
        EXPECT_EQ(lan::entryAddress(c.text), c.address) << c.text;
        auto split = lan::splitPort(c.text);
        ASSERT_TRUE(split) << c.text;
        EXPECT_EQ(split->host, c.host) << c.text;
        EXPECT_EQ(split->port, c.port) << c.text;
    }
}

TEST(NamesWithBrackets, MakersReaderKeepsItsMarkInTheMergedList) {
    using app::LanListItem;
    EXPECT_EQ(app::mergeLanSearch({"[na]me]"}, {"[na]me]10.0.0.5-10001", "10.0.0.6-10001"}),
              (std::vector<LanListItem>{{"[na]me]10.0.0.5-10001", app::LanMakerReader},
                                        {"10.0.0.6-10001", app::LanOtherDevice}}));
}

}  // namespace
}  // namespace orvex
