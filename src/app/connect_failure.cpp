#include "app/connect_failure.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iterator>
#include <utility>

#include "app/string_table.h"
#include "orvex/orvex.h"

namespace orvex::app {
namespace {

constexpr int kDefaultLanPort = 10001;

// errno after a failed TCP connect -> the words for it.
constexpr std::pair<int, const char *> kLanCauses[] = {
    {ECONNREFUSED, "connect.cause.refused"},
    {EHOSTUNREACH, "connect.cause.unreachable"},
    {ENETUNREACH, "connect.cause.unreachable"},
    {EADDRNOTAVAIL, "connect.cause.unreachable"},
};

const char *lanCause(const ConnectContext &ctx, int connectResult, const LanEndpoint &at) {
    if (connectResult == ConnectNoAnswer || ctx.lastAttempt.openResult == ORVEX_OPEN_NO_VERSION)
        return "connect.cause.noVersion";
    const auto known = std::find_if(std::begin(kLanCauses), std::end(kLanCauses), [&](const auto &cause) {
        return cause.first == ctx.lastAttempt.openErrno;
    });
    if (known != std::end(kLanCauses)) return known->second;
    return !at.host.empty() && at.host.front() == '[' ? "connect.cause.noSuchName" : "connect.cause.silent";
}

bool allDigits(const std::string &text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

LanEndpoint lanEndpointOf(const std::string &address) {
    LanEndpoint at;
    // A name may hold anything, "-" and "]" too: the address follows the last "]".
    const std::size_t nameEnd =
        !address.empty() && address.front() == '[' ? address.rfind(']') : std::string::npos;
    const std::size_t afterName = nameEnd == std::string::npos ? 0 : nameEnd + 1;
    const std::size_t dash = address.rfind('-');
    if (dash != std::string::npos && dash >= afterName && allDigits(address.substr(dash + 1))) {
        at.host = address.substr(0, dash);
        const std::string port = address.substr(dash + 1);
        at.port = port.size() <= 5 ? std::stoi(port) : kDefaultLanPort;
    } else {
        at.host = address;
    }
    // "[name]a.b.c.d": the reader is reached at the address.
    if (afterName > 0 && afterName < at.host.size()) at.host = at.host.substr(afterName);
    return at;
}

std::string portKindFailureText(const ConnectContext &ctx, int connectResult) {
    const auto &strings = StringTable::instance();
    if (connectResult != ConnectCannotOpen && connectResult != ConnectNoAnswer) return {};
    const std::string device(stripKindPrefix(ctx.lastAttempt.portName));
    if (device.empty()) return {};
    switch (ctx.lastAttempt.kind) {
        case InterfaceKind::LanReader: {
            const LanEndpoint at = lanEndpointOf(device);
            return strings.format("connect.lanFailed", at.host, at.port,
                                  strings.text(lanCause(ctx, connectResult, at)));
        }
        case InterfaceKind::BluetoothDongle:
            return strings.format(
                connectResult == ConnectNoAnswer ? "connect.btNoAnswer" : "connect.btFailed", device);
        default:
            return {};
    }
}

}  // namespace orvex::app
