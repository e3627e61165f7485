#include "app/early_connect.h"

#include <utility>

#include "app/connect.h"
#include "app/interface_kind.h"
#include "app/reader_identity.h"
#include "app/settings_store.h"

namespace orvex::app {

namespace {

// Links the connect opens without asking the person or checking a network
// first.
bool opensWithoutAsking(InterfaceKind kind) { return isSerialLine(kind) || isUsbReader(kind); }

}  // namespace

std::unique_ptr<EarlyConnect> EarlyConnect::start(SettingsStore &settings,
                                                  const DeviceListProviders &devices) {
    DeviceListProviders stored = devices;
    stored.keepNamedPort = true;  // a replacement is said before anything reaches it
    // Judged by the stored name first: resolving a LAN reader's settings
    // would check the network already.
    if (!opensWithoutAsking(interfaceKind(settings.portNameOrDefault()))) return nullptr;
    const PortSettings ps = loadPortSettings(settings, stored);
    if (!opensWithoutAsking(ps.kind)) return nullptr;
    FirstOpen request;
    request.sdkName = buildSdkPortName(ps.name, ps.address);
    request.baud = firstConnectRate(settings, ps.kind);
    request.timeoutMs = settings.get(settings::kPortTimeoutConnect);
    return std::unique_ptr<EarlyConnect>(new EarlyConnect(std::move(request)));
}

EarlyConnect::EarlyConnect(FirstOpen request) : open_(std::move(request)) {
    worker_ = std::thread([this] { run(); });
}

EarlyConnect::~EarlyConnect() {
    if (worker_.joinable()) worker_.join();
    if (!taken_ && open_.openResult > 0) closeReader(open_.openResult);
}

void EarlyConnect::run() {
    FirstOpen opened = openFirst(open_.sdkName, open_.baud, open_.timeoutMs);
    if (opened.openResult > 0) opened.greeting = greetReader(opened.openResult);
    open_ = std::move(opened);
    std::function<void()> done;
    {
        std::lock_guard lock(mutex_);
        done_ = true;
        done = std::move(whenDone_);
    }
    if (done) done();
}

void EarlyConnect::whenDone(std::function<void()> done) {
    {
        std::lock_guard lock(mutex_);
        if (!done_) {
            whenDone_ = std::move(done);
            return;
        }
    }
    done();
}

std::optional<FirstOpen> EarlyConnect::take(const std::string &sdkName, int baud, int timeoutMs) {
    if (worker_.joinable()) worker_.join();
    if (taken_ || sdkName != open_.sdkName || baud != open_.baud || timeoutMs != open_.timeoutMs) {
        if (!taken_ && open_.openResult > 0) closeReader(open_.openResult);
        taken_ = true;
        return std::nullopt;
    }
    taken_ = true;
    return open_;
}

}  // namespace orvex::app
