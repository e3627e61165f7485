// The host against a dongle that says what it should not: a link to another
// device, link data with no link, names that come slowly and empty.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "common/scripted_dongle.h"
#include "transport/dongle_frame.h"
#include "transport/dongle_link.h"

namespace orvex::dongle {
namespace {

using test::ScriptedDongle;
using Bytes = std::vector<std::uint8_t>;

const Address kReader = {1, 2, 3, 4, 5, 6};
const Bytes kLinkUp = encodeFrame(kIndication, 0x0B, Bytes{0, 1, 2, 3, 4, 5, 6, 2, 1});

Bytes linkData(const Bytes &payload) {
    Bytes d = {kLocalChannel, static_cast<std::uint8_t>(payload.size()), 0};
    d.insert(d.end(), payload.begin(), payload.end());
    return encodeFrame(kIndication, 0x10, d);
}

TEST(DongleMisbehaving, LinkToAnotherDeviceIsNoConnectAndIsReleased) {
    ScriptedDongle d;
    DongleLink link(d.host);
    d.say(encodeFrame(kIndication, 0x0B, Bytes{0, 9, 9, 9, 9, 9, 9, 2, 1}));
    d.say(encodeFrame(kIndication, 0x51, Bytes{}));
    EXPECT_EQ(link.connect(kReader, 1, 300), kNoAnswer);
    EXPECT_FALSE(link.connected());
    Bytes expected = encodeFrame(kRequest, kLinkSetup, Bytes{2, 1, 2, 3, 4, 5, 6, 1});
    const Bytes release = encodeFrame(kRequest, kLinkRelease, Bytes{2});
    expected.insert(expected.end(), release.begin(), release.end());
    EXPECT_EQ(d.heard(), expected);

    // The device asked for is the one a later link may be kept with.
    d.say(kLinkUp);
    EXPECT_EQ(link.connect(kReader, 1, 300), 0);
    EXPECT_TRUE(link.connected());
    d.say(encodeFrame(kIndication, 0x0E, Bytes{2, 0x13}));  // spares the release at the end
}

TEST(DongleMisbehaving, LinkDataWithoutALinkIsNoAnswer) {
    ScriptedDongle d;
    DongleLink link(d.host);
    // Data before any link, and data after the link was released.
    d.say(linkData({'o', 'l', 'd'}));
    d.say(kLinkUp);
    ASSERT_EQ(link.connect(kReader, 1, 300), 0);
    d.say(linkData({'o', 'k'}));
    d.say(encodeFrame(kIndication, 0x0E, Bytes{2, 0x13}));
    d.say(linkData({'l', 'a', 't', 'e'}));
    std::uint8_t taken[16];
    // Nothing remembered to reconnect to would be tried within the pause.
    ASSERT_EQ(link.readLinkData(taken, sizeof taken), 2u);
    EXPECT_EQ(Bytes(taken, taken + 2), (Bytes{'o', 'k'}));
}

// Plays a dongle that finds 29 devices and answers every name request after
// `pause` with an empty name, until the host closes its end.
class SlowNamesDongle {
public:
    SlowNamesDongle(int fd, std::chrono::milliseconds pause)
        : fd_(fd), thread_([this, pause] { run(pause); }) {}
    // The name requests it got, once the host closed its end.
    int finish() {
        thread_.join();
        return nameRequests_;
    }

private:
    void send(const Bytes &frame) const { ::send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL); }
    void run(std::chrono::milliseconds pause) {
        FrameReader reader;
        std::uint8_t chunk[256];
        for (ssize_t n; (n = ::read(fd_, chunk, sizeof chunk)) > 0;) {
            reader.append(chunk, static_cast<std::size_t>(n));
            while (auto request = reader.next()) {
                if (request->opcode == kInquiry) {
                    for (std::uint8_t i = 1; i <= kMaxFoundDevices; ++i)
                        send(encodeFrame(kIndication, 0x01, Bytes{i, 0, 0, 0, 0, 0, 0, 5, 0}));
                    send(encodeFrame(kConfirmation, kInquiry, Bytes{0}));
                } else if (request->opcode == kRemoteName) {
                    ++nameRequests_;
                    std::this_thread::sleep_for(pause);
                    Bytes answer = {0};
                    answer.insert(answer.end(), request->data.begin(), request->data.end());
                    answer.push_back(0);  // no name
                    send(encodeFrame(kConfirmation, kRemoteName, answer));
                }
            }
        }
    }

    int fd_;
    int nameRequests_ = 0;
    std::thread thread_;
};

TEST(DongleMisbehaving, SlowEmptyNamesDoNotStretchTheInquiry) {
    using namespace std::chrono_literals;
    constexpr int kTimeoutMs = 300;
    ScriptedDongle d;  // its dongle end blocks: the scripted dongle waits for requests
    std::uint8_t records[kMaxFoundDevices * kRecordSize];
    SlowNamesDongle dongle(d.dongle, 20ms);
    DongleLink link(d.host);
    const int length = link.inquiry(records, sizeof records, kTimeoutMs, 0);
    link.close();
    // Every name request costs the dongle 20 ms and all of them share twice
    // the timeout; unbounded, 29 devices x 6 requests would go out.
    EXPECT_LE(dongle.finish(), 2 * kTimeoutMs / 20 + 1);
    // Every device found is listed, those not named in time without a name.
    ASSERT_EQ(length, static_cast<int>(kMaxFoundDevices * kRecordSize));
    EXPECT_EQ(records[(kMaxFoundDevices - 1) * kRecordSize], kMaxFoundDevices);
    EXPECT_EQ(records[(kMaxFoundDevices - 1) * kRecordSize + 6], 0);
}

}  // namespace
}  // namespace orvex::dongle
