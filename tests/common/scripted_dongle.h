// The far end of a socket pair plays the Bluetooth dongle: a test says what
// the dongle sends and reads what the host sent.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace orvex::test {

struct ScriptedDongle {
    using Bytes = std::vector<std::uint8_t>;
    int host = -1, dongle = -1;
    ScriptedDongle() {
        int fds[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        host = fds[0];
        dongle = fds[1];
        fcntl(host, F_SETFL, O_NONBLOCK);
    }
    ~ScriptedDongle() { ::close(dongle); }
    void say(const Bytes &bytes) const {
        ASSERT_EQ(write(dongle, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    Bytes heard() const {
        Bytes all(4096);
        fcntl(dongle, F_SETFL, O_NONBLOCK);
        const ssize_t n = read(dongle, all.data(), all.size());
        all.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return all;
    }
};

}  // namespace orvex::test
