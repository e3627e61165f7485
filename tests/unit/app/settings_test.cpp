// The settings store: file location, every key's default, persistence and
// one-run overrides.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/settings_store.h"

using namespace orvex::app;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("orvex-settings-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string fileText() const {
        std::ifstream in(dir_ / "Qel Applikationen" / "OrvexReaderSetup.ini", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path dir_;
};

}  // namespace

TEST_F(SettingsStoreTest, PathFollowsXdgConfigHome) {
    EXPECT_EQ(SettingsStore::defaultPath(), (dir_ / "Qel Applikationen" / "OrvexReaderSetup.ini").string());
}

TEST_F(SettingsStoreTest, EmptyStoreGivesEveryDefault) {
    SettingsStore store;
    struct IntCase {
        IntSetting s;
        int expected;
    } ints[] = {
        {settings::kPortBaudrate, 19200},    {settings::kPortTimeoutConnect, 500},
        {settings::kPortTimeoutDialog, 300}, {settings::kPortAddress, 1},
        {settings::kPortEthernet, 0},        {settings::kLanguage, 0},
        {settings::kShowLayoutError, 1},     {settings::kWindowLeft, 0},
        {settings::kWindowTop, 0},           {settings::kVersionUpdate, 1},
    };
    for (const auto &c : ints) EXPECT_EQ(store.get(c.s), c.expected) << c.s.section << "/" << c.s.key;
    for (const auto &s : {settings::kPortName, settings::kLastPath, settings::kMkrFilePath,
                          settings::kBluetoothLastAddress, settings::kBluetoothLastName})
        EXPECT_EQ(store.get(s), "") << s.section << "/" << s.key;
    EXPECT_FALSE(std::filesystem::exists(store.path()));  // reading creates nothing
}

TEST_F(SettingsStoreTest, WritesPersistPerSection) {
    {
        SettingsStore store;
        EXPECT_EQ(store.portNameOrDefault(), "COM1");  // stored on first use
        ASSERT_TRUE(store.set(settings::kPortBaudrate, 2400));
        ASSERT_TRUE(store.set(settings::kBluetoothLastName, "Reader 7"));
        ASSERT_TRUE(store.set(settings::kPortBaudrate, 9602));
    }
    SettingsStore again;
    EXPECT_EQ(again.get(settings::kPortName), "COM1");
    EXPECT_EQ(again.get(settings::kPortBaudrate), 9602);
    EXPECT_EQ(again.get(settings::kBluetoothLastName), "Reader 7");
    EXPECT_EQ(fileText(), "[Port]\r\nName=COM1\r\nBaudrate=9602\r\n[Bluetooth]\r\nLastDevName=Reader 7\r\n");
}

TEST_F(SettingsStoreTest, OverridesHoldForOneObjectOnly) {
    SettingsStore store;
    store.set(settings::kPortName, "/dev/ttyUSB0");
    store.override("Port", "Name", "/dev/pts/9");
    store.override("Port", "Baudrate", "4800");
    EXPECT_EQ(store.get(settings::kPortName), "/dev/pts/9");
    EXPECT_EQ(store.get(settings::kPortBaudrate), 4800);
    store.set(settings::kPortBaudrate, 2400);  // e.g. the baud hunt
    EXPECT_EQ(store.get(settings::kPortBaudrate), 2400);

    SettingsStore other;
    EXPECT_EQ(other.get(settings::kPortName), "/dev/ttyUSB0");
    EXPECT_EQ(other.get(settings::kPortBaudrate), 19200);
}
