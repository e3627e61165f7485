// Who owns an open port: one port per device in the program, calls and a
// close from several threads, and handle numbers that are not handed out again.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "sim_reader.h"

namespace orvex {
namespace {

using namespace std::chrono_literals;
using test::OpenPort;
using test::readerOptions;

constexpr std::uint8_t kReadDataBlock = 0x89;
constexpr std::uint8_t kReadVersion = 0xF0;

// A scratch folder under /dev/, where names count as serial ports.
struct DevFolder {
    std::string path;
    DevFolder() {
        std::string pattern = "/dev/shm/orvex-ports-XXXXXX";
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~DevFolder() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
};

// Ways to name one terminal: its path, a link to it and, where this user may
// make one that opens, a second device node of the same device.
std::vector<std::pair<const char *, std::string>> namesOf(const std::string &tty, const DevFolder &folder) {
    std::vector<std::pair<const char *, std::string>> names = {{"the same path", tty}};
    if (folder.path.empty()) return names;
    const std::string link = folder.path + "/link";
    std::filesystem::create_symlink(tty, link);
    names.emplace_back("a symbolic link", link);
    struct stat st {};
    const std::string node = folder.path + "/node";
    if (::stat(tty.c_str(), &st) == 0 && ::mknod(node.c_str(), S_IFCHR | 0600, st.st_rdev) == 0) {
        const int fd = ::open(node.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            names.emplace_back("a second device node", node);
        }
    }
    return names;
}

TEST(PortOwnership, ASecondPortOnOneDeviceIsRefusedWhoeverRunsIt) {
    sim::PtyReader reader(readerOptions(0));
    DevFolder folder;
    const auto names = namesOf(reader.slavePath(), folder);
    // Root passes the kernel's exclusive mode; a second node escapes the flock.
    if (names.size() < 3) std::cerr << "no second device node here: that case is left out\n";
    for (const auto &[what, name] : names) {
        SCOPED_TRACE(what);
        OpenPort first(reader.slavePath());
        ASSERT_GT(first.handle, 0);
        errno = 0;
        OpenPort second(name);
        EXPECT_EQ(second.handle, ORVEX_OPEN_FAILED);
        EXPECT_EQ(errno, EBUSY);
        char version[8] = {};
        EXPECT_EQ(Orvex_ReadVersion(first.handle, version, sizeof version), 4);
        EXPECT_STREQ(version, "1245");
    }
    // Each name opens the device once nobody holds it.
    for (const auto &[what, name] : names) {
        OpenPort port(name);
        EXPECT_GT(port.handle, 0) << what;
    }
}

TEST(PortOwnership, APortIsReachableOnlyOnceIdentified) {
    std::atomic<int> reachableWhileIdentifying{-1};
    sim::Options o = readerOptions(0);
    // The reader looks at every serial handle while the version command is
    // on its way, before it answers.
    o.onCommand = [&](std::uint8_t command) {
        if (command != kReadVersion || reachableWhileIdentifying >= 0) return;
        int reachable = 0;
        for (int handle = 1; handle <= 10000; ++handle)
            reachable += Orvex_GetLastError(handle) != ORVEX_ERR_INVALID_HANDLE;
        reachableWhileIdentifying = reachable;
    };
    sim::PtyReader reader(o);
    OpenPort port(reader.slavePath());
    ASSERT_GT(port.handle, 0);
    EXPECT_EQ(reachableWhileIdentifying, 0);
}

TEST(PortOwnership, CloseWaitsForTheCallInFlight) {
    std::mutex mutex;
    std::condition_variable changed;
    bool commandArrived = false, closeAsked = false;
    sim::Options o = readerOptions(0);
    o.onCommand = [&](std::uint8_t command) {
        if (command != kReadDataBlock) return;
        std::unique_lock lock(mutex);
        commandArrived = true;
        changed.notify_all();
        changed.wait(lock, [&] { return closeAsked; });
        lock.unlock();
        // Time for a close that does not wait to take the line away first.
        std::this_thread::sleep_for(50ms);
    };
    sim::PtyReader reader(o);
    const int handle = Orvex_OpenPort(reader.slavePath().c_str(), 19200, 2000);
    ASSERT_GT(handle, 0);

    int read = 0;
    std::thread caller([&] {
        unsigned char block[64];
        read = Orvex_ReadDataBlock(handle, block, sizeof block);
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return commandArrived; });
        closeAsked = true;
        changed.notify_all();
    }
    EXPECT_EQ(Orvex_ClosePort(handle), ORVEX_OK);
    caller.join();
    // The answer came after the close was asked for: the call still got it.
    EXPECT_EQ(read, static_cast<int>(reader.state().data.size()));
    EXPECT_EQ(Orvex_GetLastError(handle), ORVEX_ERR_INVALID_HANDLE);
}

// Threads read blocks on one handle while two more close it at once: every
// command the reader got has its answer read, every later call finds the
// handle invalid, and exactly one close succeeds.
TEST(PortOwnership, CallsRacingACloseCompleteOrFindTheHandleInvalid) {
    constexpr int kCallers = 4;
    sim::PtyReader reader(readerOptions(0));
    const int handle = Orvex_OpenPort(reader.slavePath().c_str(), 19200, 2000);
    ASSERT_GT(handle, 0);
    const int commandsBefore = reader.commandsSeen();
    const int blockSize = static_cast<int>(reader.state().data.size());

    std::mutex mutex;
    std::condition_variable changed;
    int callersUnderWay = 0;
    std::atomic<int> answered{0}, wrongAnswers{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; ++i)
        callers.emplace_back([&] {
            unsigned char block[64];
            for (bool first = true;; first = false) {
                const int n = Orvex_ReadDataBlock(handle, block, sizeof block);
                if (n == ORVEX_FAILED) return;
                ++answered;
                if (n != blockSize) ++wrongAnswers;
                if (first) {
                    std::lock_guard lock(mutex);
                    ++callersUnderWay;
                    changed.notify_all();
                }
            }
        });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return callersUnderWay == kCallers; });
    }
    std::atomic<int> closed{0};
    std::thread closers[2];
    for (auto &closer : closers) closer = std::thread([&] { closed += Orvex_ClosePort(handle) == ORVEX_OK; });
    for (auto &closer : closers) closer.join();
    for (auto &caller : callers) caller.join();

    EXPECT_EQ(closed, 1);
    EXPECT_EQ(wrongAnswers, 0);
    EXPECT_EQ(answered, reader.commandsSeen() - commandsBefore);
    EXPECT_EQ(Orvex_GetLastError(handle), ORVEX_ERR_INVALID_HANDLE);
}

TEST(PortOwnership, HandleNumbersAreNotHandedOutAgain) {
    sim::PtyReader closedOne(readerOptions(0)), vanishing(readerOptions(0)), next(readerOptions(0, "1845"));
    const int closedHandle = Orvex_OpenPort(closedOne.slavePath().c_str(), 19200, 500);
    ASSERT_GT(closedHandle, 0);
    ASSERT_EQ(Orvex_ClosePort(closedHandle), ORVEX_OK);

    const int vanishedHandle = Orvex_OpenPort(vanishing.slavePath().c_str(), 19200, 500);
    ASSERT_GT(vanishedHandle, 0);
    EXPECT_NE(vanishedHandle, closedHandle);
    vanishing.stop();  // the reader goes away: its port is dropped
    ASSERT_TRUE(
        test::eventually([&] { return Orvex_GetLastError(vanishedHandle) == ORVEX_ERR_INVALID_HANDLE; }));

    OpenPort port(next.slavePath());
    ASSERT_GT(port.handle, 0);
    for (const int old : {closedHandle, vanishedHandle}) {
        SCOPED_TRACE(old);
        EXPECT_NE(port.handle, old);
        char version[8];
        EXPECT_EQ(Orvex_ReadVersion(old, version, sizeof version), ORVEX_FAILED);
        EXPECT_EQ(Orvex_GetLastError(old), ORVEX_ERR_INVALID_HANDLE);
    }
    EXPECT_LT(port.handle, 10001);
}

}  // namespace
}  // namespace orvex
