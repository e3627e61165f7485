// The start-up connect begun on a worker thread before the window: the same
// reader, title and flags as a connect made afterwards, the baud hunt going on
// from its open, and no handle left open when the connect wants another port.
#include "app/early_connect.h"

#include <future>

#include "sim_fixture.h"

#include "app/main_commands.h"
#include "app/string_table.h"
#include "base/message_ids.h"
#include "orvex/orvex.h"

using namespace orvex::app;
using namespace orvex::app::testing;

using EarlyConnectE2E = SimReaderTest;

namespace {

struct Startup {
    std::optional<IdentifiedReader> reader;
    CapabilityFlags flags = 0;
    std::string title;
};

Startup identify(ConnectContext &ctx) {
    FrameState frame;
    Startup s;
    s.reader = runStartupIdentification(ctx, frame);
    s.flags = frame.flags;
    s.title = ctx.title;
    return s;
}

}  // namespace

TEST_F(EarlyConnectE2E, StartupFindsWhatAPlainConnectFinds) {
    startReader(version("164U"));
    const Startup plain = identify(*ctx_);
    ASSERT_TRUE(plain.reader);

    ctx_->earlyConnect = EarlyConnect::start(*store_, ctx_->devices);
    ASSERT_TRUE(ctx_->earlyConnect);
    const Startup early = identify(*ctx_);
    ASSERT_TRUE(early.reader);
    EXPECT_FALSE(ctx_->earlyConnect);  // taken by the connect
    EXPECT_EQ(early.reader->versionAnswer, plain.reader->versionAnswer);
    EXPECT_EQ(early.reader->modelName, plain.reader->modelName);
    EXPECT_EQ(early.flags, plain.flags);
    EXPECT_EQ(early.title, plain.title);
    EXPECT_EQ(sim_->state().outputMode, 2);
    EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(EarlyConnectE2E, BaudHuntGoesOnFromTheEarlyOpen) {
    orvex::sim::Options o;
    o.baud = 2400;
    startReader(o);
    store_->set(settings::kPortBaudrate, 4800);
    ctx_->earlyConnect = EarlyConnect::start(*store_, ctx_->devices);
    const Startup s = identify(*ctx_);
    ASSERT_TRUE(s.reader);
    EXPECT_EQ(store_->get(settings::kPortBaudrate), 2400);
    EXPECT_EQ(prompts_.messages, std::vector<std::string>{StringTable::instance().format(588, 2400)});
}

TEST_F(EarlyConnectE2E, OpenForAnotherPortIsClosedAndTheStoredOneUsed) {
    startReader(version("164U"));
    const std::string first = sim_->slavePath();
    auto firstReader = std::move(sim_);
    ctx_->earlyConnect = EarlyConnect::start(*store_, ctx_->devices);

    startReader(version("1245"));  // the stored port changes before the connect
    const Startup s = identify(*ctx_);
    ASSERT_TRUE(s.reader);
    EXPECT_EQ(s.reader->versionAnswer, "1245");
    // The first reader was let go as every connect leaves a reader.
    EXPECT_EQ(firstReader->state().outputMode, 2);
    const int again = Orvex_OpenPort(first.c_str(), 19200, 100);
    EXPECT_GT(again, 0);
    Orvex_ClosePort(again);
}

TEST_F(EarlyConnectE2E, AnOpenNobodyTakesIsClosed) {
    startReader(version("164U"));
    auto early = EarlyConnect::start(*store_, ctx_->devices);
    ASSERT_TRUE(early);
    bool called = false;
    early->whenDone([&called] { called = true; });
    early.reset();
    EXPECT_TRUE(called);
    EXPECT_EQ(sim_->state().outputMode, 2);
    const int again = Orvex_OpenPort(sim_->slavePath().c_str(), 19200, 100);
    EXPECT_GT(again, 0);
    Orvex_ClosePort(again);
}

TEST_F(EarlyConnectE2E, ReaderUnpluggedAfterTheEarlyGreetingIsNotClaimed) {
    startReader(version("164U"));
    ctx_->earlyConnect = EarlyConnect::start(*store_, ctx_->devices);
    std::promise<void> greeted;
    ctx_->earlyConnect->whenDone([&greeted] { greeted.set_value(); });
    greeted.get_future().wait();
    sim_.reset();  // unplugged while the window is being built

    const Startup s = identify(*ctx_);
    EXPECT_FALSE(s.reader);
    EXPECT_TRUE(ctx_->identity.modelName.empty());
    EXPECT_EQ(s.title, StringTable::instance().text(msg::kProgramTitle) + " " +
                           StringTable::instance().text(msg::kNoConnection));
}

TEST_F(EarlyConnectE2E, AnswerTooLateForTheEarlyOpenFindsNoReader) {
    orvex::sim::Options o;
    o.delayMs = 1500;  // past the open's answer time at every rate of the hunt
    startReader(o);
    ctx_->earlyConnect = EarlyConnect::start(*store_, ctx_->devices);
    const Startup s = identify(*ctx_);
    EXPECT_FALSE(s.reader);
    EXPECT_EQ(s.flags, 0u);
    EXPECT_TRUE(ctx_->identity.modelName.empty());
    EXPECT_EQ(ctx_->lastAttempt.openResult, ORVEX_OPEN_NO_VERSION);
}

TEST_F(EarlyConnectE2E, OnlyPortsOpenedWithoutAskingStartEarly) {
    const struct {
        const char *name;
        bool ethernet;
        bool early;
    } cases[] = {
        {"/dev/orvex-no-such-line", true, true},
        {"USB: orvex-no-such-reader HID", true, true},
        {"LAN: 192.168.0.20", true, false},
        // Ethernet off makes the name a serial port's for the settings; it
        // still names a network reader.
        {"LAN: 192.168.0.20", false, false},
        {"Bluetooth: 00:11:22:33:44:55", true, false},
        {"Bluetooth: /dev/ttyUSB0 BT", true, false},
    };
    for (const auto &c : cases) {
        store_->set(settings::kPortEthernet, c.ethernet ? 1 : 0);
        store_->set(settings::kPortName, c.name);
        // Nothing answers on these names; only whether a worker starts counts.
        EXPECT_EQ(EarlyConnect::start(*store_, ctx_->devices) != nullptr, c.early) << c.name;
    }
}
