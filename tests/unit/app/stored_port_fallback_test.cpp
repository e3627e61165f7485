// A stored device that is gone: only the start with the stored port may take
// the first present device of its kind instead, and it says so; every other
// connect (a named port, a programming run) keeps the name and fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/connect.h"
#include "app/settings_store.h"
#include "app/string_table.h"

using namespace orvex::app;

namespace {

class RecordingPrompts : public WindowlessPrompts {
public:
    void showMessage(const std::string &text, MessageIcon) override { messages.push_back(text); }
    bool askYesNo(const std::string &, bool) override { return false; }
    std::vector<std::string> messages;
};

class StoredPortFallback : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("orvex-fallback-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        store_ = std::make_unique<SettingsStore>((dir_ / "settings.ini").string());
        store_->set(settings::kPortName, "USB: 7301GONE HID");
        ctx_ = std::make_unique<ConnectContext>(*store_, prompts_);
        ctx_->devices = {};
        ctx_->devices.usbDevices = [] { return std::vector<std::string>{"7301OTHER HID"}; };
        StringTable::instance().useGerman();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
    std::unique_ptr<SettingsStore> store_;
    RecordingPrompts prompts_;
    std::unique_ptr<ConnectContext> ctx_;
};

TEST_F(StoredPortFallback, OtherConnectsKeepTheNamedDevice) {
    int baud = 19200;
    CapabilityFlags flags = 0;
    EXPECT_EQ(connectReader(*ctx_, baud, flags, true), 0);
    EXPECT_EQ(store_->get(settings::kPortName), "USB: 7301GONE HID");
    EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(StoredPortFallback, TheStoredPortStartSaysWhichDeviceItTakesInstead) {
    FrameState frame;
    EXPECT_EQ(connectWithStoredSettings(*ctx_, frame), 0);
    EXPECT_EQ(store_->get(settings::kPortName), "USB: 7301OTHER HID");
    ASSERT_FALSE(prompts_.messages.empty());
    EXPECT_EQ(prompts_.messages.front(),
              "Die gespeicherte Schnittstelle USB: 7301GONE HID ist nicht vorhanden. Verwendet wird "
              "stattdessen USB: 7301OTHER HID.");
    EXPECT_FALSE(ctx_->followVanishedPort);
}

}  // namespace
