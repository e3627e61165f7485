// --each-lan with readers whose names come from the network: readers that
// share a DHCP name stay apart by address, and a name never decides where a
// file goes or what reaches the terminal.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "common/lan_lab.h"
#include "common/lab_orvexctl.h"

namespace {

namespace fs = std::filesystem;
using orvex::test::CtlRun;
using orvex::test::labCtl;
using orvex::test::labDir;

CtlRun ctl(std::vector<std::string> args) {
    args.insert(args.begin(), {"--lang", "en"});
    return labCtl(args);
}

// A C0 control other than a line end, DEL, a C1 control (U+0080-U+009F) or
// a byte a terminal could take as one (0x80-0xBF after an ASCII character).
bool hasTerminalControl(const std::string &text) {
    unsigned char previous = 0;
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
        if (previous == 0xC2 && c <= 0x9F) return true;
        if (previous < 0x80 && c >= 0x80 && c <= 0xBF) return true;
        previous = c;
    }
    return false;
}

// Every file below folder (recursively), relative to it.
std::set<std::string> filesBelow(const fs::path &folder) {
    std::set<std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory()) files.insert(fs::relative(entry.path(), folder).string());
    return files;
}

TEST(FleetReaderNames, SharedAndHostileNamesStayApartInsideTheFolder) {
    ORVEX_LAN_LAB("--reader", "192.168.1.30/24,--lan-config-ip=0.0.0.0,--lan-name=SAME", "--reader",
                  "192.168.1.31/24,--lan-config-ip=0.0.0.0,--lan-name=SAME", "--reader",
                  "192.168.1.32/24,--lan-config-ip=0.0.0.0,--lan-name=sub/../../esc", "--reader",
                  "192.168.1.33/24,--lan-config-ip=0.0.0.0,--lan-name=A\x1b[2J\x07\x9b", "--reader",
                  "192.168.1.34/24");
    const fs::path saved = labDir() / "out" / "saved";
    fs::create_directories(saved / "[sub");  // where "[sub/../../esc].mkr" once went

    CtlRun r = ctl({"--json", "read-config", "--each-lan", saved.string()});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    std::set<std::string> addresses;
    for (const auto &item : nlohmann::json::parse(r.out)) {
        EXPECT_EQ(item.at("result"), "done") << item;
        addresses.insert(item.at("address"));
    }
    EXPECT_EQ(addresses,
              (std::set<std::string>{
                  "192.168.1.34-10001", "[SAME]192.168.1.30-10001", "[SAME]192.168.1.31-10001",
                  "[sub/../../esc]192.168.1.32-10001",
                  "[A\x1b[2J\x07\xef\xbf\xbd]192.168.1.33-10001"}));  // JSON replaces a byte that is no UTF-8
    EXPECT_NE(r.err.find("[SAME]"), std::string::npos) << r.err;      // the shared name is reported

    // One file per reader, each directly inside the folder, none outside it.
    const std::set<std::string> files = filesBelow(saved);
    EXPECT_EQ(files.size(), 5u);
    for (const std::string &name : files) {
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
        EXPECT_EQ(name.find(".."), std::string::npos) << name;
        EXPECT_FALSE(hasTerminalControl(name)) << name;
    }
    EXPECT_TRUE(files.count("192.168.1.34-10001.mkr"));
    EXPECT_TRUE(files.count("[SAME]192.168.1.30-10001.mkr"));
    EXPECT_TRUE(files.count("[SAME]192.168.1.31-10001.mkr"));
    EXPECT_EQ(filesBelow(labDir() / "out").size(), 5u);

    // A symbolic link in a reader's place is not written through.
    const fs::path victim = labDir() / "out" / "victim";
    fs::remove(saved / "192.168.1.34-10001.mkr");
    fs::create_symlink(victim, saved / "192.168.1.34-10001.mkr");
    r = ctl({"read-config", "--each-lan", saved.string()});
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_FALSE(fs::exists(victim));
    EXPECT_NE(r.out.find("192.168.1.34-10001  -  failed"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("4 of 5 readers succeeded"), std::string::npos) << r.out;

    // Text output shows the names' control characters instead of obeying them.
    EXPECT_FALSE(hasTerminalControl(r.out)) << r.out;
    EXPECT_FALSE(hasTerminalControl(r.err)) << r.err;
    const CtlRun search = ctl({"lan", "search"});
    ASSERT_EQ(search.code, 0) << search.err;
    EXPECT_FALSE(hasTerminalControl(search.out)) << search.out;
    EXPECT_NE(search.out.find("[A\xe2\x90\x9b[2J\xe2\x90\x87\\x9B]\n"), std::string::npos) << search.out;
}

}  // namespace
