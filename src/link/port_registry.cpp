#include "link/port_registry.h"

#include <algorithm>
#include <cerrno>

#include "link/back_ends.h"
#include "link/commands.h"
#include "link/device_claim.h"
#include "link/trace.h"
#include "orvex/orvex.h"
#include "transport/tty_line.h"

namespace orvex {

namespace {
// Why the last open of this thread could not open its transport (errno).
thread_local int openError = 0;

constexpr int kLinkBaud = 19200;
// Dongle links carry this type until the reader behind them is asked.
constexpr std::uint32_t kDongleType = 0x125;

constexpr FrameVariant kSearchOrder[] = {FrameVariant::AddrCrc16, FrameVariant::CompactA,
                                         FrameVariant::CompactB};

}  // namespace

SdkApp &SdkApp::instance() {
    static const bool diagnosticsRouted = (routeTransportDiagnostics(), true);
    (void)diagnosticsRouted;
    static SdkApp app;
    return app;
}

SdkApp::~SdkApp() {
    std::vector<Entry> all;
    {
        std::lock_guard lock(listMutex_);
        all.swap(ports_);
    }
    for (auto &e : all) e.port->close();
}

HandleRange &SdkApp::rangeFor(LinkKind kind) {
    const int base = backEnd(kind).handleBase;
    return ranges_.try_emplace(base, base, base + kHandlesPerRange - 1).first->second;
}

void SdkApp::sweep(std::vector<Entry> &dead) {
    for (auto it = ports_.begin(); it != ports_.end();) {
        bool gone;
        {
            const auto turn = it->port->tryTurn();
            gone = turn && !it->port->alive();
        }
        if (!gone) {
            ++it;
            continue;
        }
        it->ids->give(it->handle);
        dead.push_back(std::move(*it));
        it = ports_.erase(it);
    }
}

PortLease SdkApp::find(int handle) {
    // Dropped outside the list lock: the last holder of a dead port closes it.
    std::vector<Entry> dead;
    std::shared_ptr<Port> found;
    {
        std::lock_guard lock(listMutex_);
        sweep(dead);
        auto it =
            std::find_if(ports_.begin(), ports_.end(), [&](const Entry &e) { return e.handle == handle; });
        if (it != ports_.end()) found = it->port;
    }
    dead.clear();
    return PortLease(std::move(found));
}

bool SdkApp::closePort(int handle) {
    trace("Orvex_ClosePort(%d)\r\n", handle);
    std::vector<Entry> dead;
    std::optional<Entry> entry;
    {
        std::lock_guard lock(listMutex_);
        sweep(dead);
        auto it =
            std::find_if(ports_.begin(), ports_.end(), [&](const Entry &e) { return e.handle == handle; });
        if (it != ports_.end()) {
            entry = std::move(*it);
            ports_.erase(it);
        }
    }
    dead.clear();
    if (!entry) return false;
    // Waits for a call in flight on another thread; later ones find the port closed.
    entry->port->close();
    std::lock_guard lock(listMutex_);
    entry->ids->give(entry->handle);
    return true;
}

std::shared_ptr<Port> SdkApp::createPort(const PortName &name, const std::string &device, int baud,
                                         int &result) {
    result = ORVEX_OPEN_FAILED;
    if (name.unsupported) return nullptr;
    std::unique_ptr<DeviceClaim> claim = DeviceClaim::take(device);
    if (!claim) {
        openError = EBUSY;  // another port of this program has the device
        return nullptr;
    }
    auto port = std::make_shared<Port>(name.name, name.busAddress);
    port->holdClaim(std::move(claim));
    OpenResult opened = backEnd(name.kind).open(name, lineSettingsFromBaudArgument(baud), *port);
    if (!opened.transport) {
        if (opened.refused) result = ORVEX_OPEN_HID_REFUSED;
        openError = opened.error;
        return nullptr;
    }
    port->attach(std::move(opened.transport));
    return port;
}

int SdkApp::openOnce(const PortName &name, const std::string &device, int baud, int timeoutMs,
                     bool firstAttempt, int &handle) {
    if (timeoutMs < 0) return ORVEX_OPEN_NEGATIVE_TIMEOUT;
    int result = ORVEX_OPEN_FAILED;
    std::shared_ptr<Port> port = createPort(name, device, baud, result);
    if (!port) return result;
    port->setTimeoutMs(timeoutMs);

    trace("Add Object... ");
    if (!handle) {
        std::lock_guard lock(listMutex_);
        handle = rangeFor(name.kind).take();
    }
    if (!handle) {
        trace("no free handle\n");
        return ORVEX_OPEN_FAILED;
    }
    trace("done\n");
    // Callers reach the port once it is complete, not while it is identified.
    const auto publish = [&] {
        std::lock_guard lock(listMutex_);
        ports_.push_back({handle, &rangeFor(name.kind), port});
        return handle;
    };

    if (name.kind == LinkKind::Dongle) {
        port->setIdentity(kDongleType, 0);
        return publish();
    }

    port->setTimeoutMs(std::min(timeoutMs, kIdentifyTimeoutCapMs));
    trace("Read Version ... ");
    std::vector<std::uint8_t> version;
    bool read = readVersion(*port, version);
    if (!read && firstAttempt) {
        port->close();
        trace("repeat\n");
        return 0;  // the caller tries once more with a fresh port
    }
    for (std::size_t i = 0; !read && i < std::size(kSearchOrder); ++i) {
        port->setVariant(kSearchOrder[i]);
        read = readVersion(*port, version);
    }
    if (!read) port->setVariant(FrameVariant::StxBcc);
    trace("done\n");

    const auto identity = read ? parseVersionAnswer(version) : std::nullopt;
    if (!identity) {
        port->close();
        return ORVEX_OPEN_NO_VERSION;
    }
    port->setIdentity(identity->typeCode, identity->subVersion);
    port->setTimeoutMs(timeoutMs);
    return publish();
}

std::shared_ptr<std::mutex> SdkApp::openLockFor(const std::string &turn) {
    std::lock_guard lock(listMutex_);
    std::shared_ptr<std::mutex> &mutex = openLocks_[turn];
    if (!mutex) mutex = std::make_shared<std::mutex>();
    return mutex;
}

int SdkApp::openPort(const char *name, int baud, int timeoutMs) {
    trace("Orvex_OpenPort(%s,%d,%d)", name ? name : "(null)", baud, timeoutMs);
    if (!name) return ORVEX_OPEN_FAILED;
    if (!keepsBaudArgument(name)) baud = kLinkBaud;
    const PortName parsed = parsePortName(name);
    const std::string device = parsed.unsupported ? std::string() : backEnd(parsed.kind).claimKey(parsed);

    int result;
    int handle = 0;
    {
        const std::shared_ptr<std::mutex> turn = openLockFor(openTurn(parsed, device));
        std::lock_guard lock(*turn);
        openError = 0;
        result = openOnce(parsed, device, baud, timeoutMs, true, handle);
        if (result == 0) result = openOnce(parsed, device, baud, timeoutMs, false, handle);
    }
    if (result < 0 && handle) {
        std::lock_guard lock(listMutex_);
        rangeFor(parsed.kind).give(handle);
    }
    trace(" = %d\r\n", result);
    // A caller tells a busy port (EBUSY) from a missing one by errno.
    if (result == ORVEX_OPEN_FAILED && openError != 0) errno = openError;
    return result;
}

}  // namespace orvex
