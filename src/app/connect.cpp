#include "app/connect.h"

#include <algorithm>
#include <cerrno>
#include <array>
#include <iterator>
#include <utility>

#include "app/early_connect.h"
#include "app/settings_store.h"
#include "app/string_table.h"
#include "base/message_ids.h"
#include "orvex/orvex.h"

namespace orvex::app {

namespace {

constexpr int kVersionSize = 4;
constexpr int kNameSize = 30;

void setTitle(ConnectContext &ctx, std::string title) {
    ctx.title = std::move(title);
    if (ctx.setTitle) ctx.setTitle(ctx.title);
}

void setFailureTitle(ConnectContext &ctx, int message) {
    const auto &strings = StringTable::instance();
    setTitle(ctx, strings.text(msg::kProgramTitle) + " " + strings.text(message));
}

bool searchWasCancelled(const ConnectContext &ctx) { return ctx.searchCancelled && ctx.searchCancelled(); }

// The baud hunt on a plain serial port whose stored rate got no answer: the
// other rates of the cycle until one answers. The last open's result.
int huntBaudRate(ConnectContext &ctx, const std::string &sdkName, int timeout, int handle) {
    for (int rate : baudHuntOrder(ctx.settings.get(settings::kPortBaudrate))) {
        if (searchWasCancelled(ctx)) break;
        handle = Orvex_OpenPort(sdkName.c_str(), rate, timeout);
        if (handle > 0) {
            ctx.settings.set(settings::kPortBaudrate, rate);
            ctx.prompts.showMessage(StringTable::instance().format(msg::kBaudCorrected, rate),
                                    MessageIcon::Warning);
            return handle;
        }
    }
    return handle;
}

// The first open of a connect: the one begun early when it was for this
// port, rate and answer time, else a fresh one.
FirstOpen firstOpen(ConnectContext &ctx, const std::string &sdkName, int baud, int timeout) {
    if (const std::shared_ptr<EarlyConnect> early = std::exchange(ctx.earlyConnect, nullptr))
        if (auto taken = early->take(sdkName, baud, timeout)) return *taken;
    return openFirst(sdkName, baud, timeout);
}

}  // namespace

ReaderGreeting readVersionAndName(int handle) {
    ReaderGreeting greeting;
    char answer[kVersionSize] = {};
    if (Orvex_ReadVersion(handle, answer, kVersionSize) != kVersionSize) return greeting;
    greeting.answered = true;
    greeting.version.assign(answer, kVersionSize);
    char name[kNameSize] = {};
    Orvex_GetDeviceName(handle, name, kNameSize);
    greeting.name = name;
    return greeting;
}

ReaderGreeting greetReader(int handle) {
    Orvex_SetOutputMode(handle, 0);
    return readVersionAndName(handle);
}

FirstOpen openFirst(const std::string &sdkName, int baud, int timeoutMs) {
    FirstOpen open;
    open.sdkName = sdkName;
    open.baud = baud;
    open.timeoutMs = timeoutMs;
    errno = 0;
    open.openResult = Orvex_OpenPort(sdkName.c_str(), baud, timeoutMs);
    open.openErrno = open.openResult <= 0 ? errno : 0;
    return open;
}

int firstConnectRate(SettingsStore &settings, InterfaceKind kind) {
    return isSerialLine(kind) ? settings.get(settings::kPortBaudrate) : 19200;
}

std::vector<int> baudHuntOrder(int startRate) {
    const auto first = std::begin(kBaudHuntCycle), last = std::end(kBaudHuntCycle);
    const auto at = std::find(first, last, startRate);
    std::vector<int> order;
    if (at == last) return order;
    const auto count = std::distance(first, last), start = std::distance(first, at);
    for (auto step = 1; step < count; ++step) order.push_back(first[(start + step) % count]);
    return order;
}

namespace {

// Says that the stored device is gone and which one is used instead, before
// anything reaches it.
void noticeReplacedPort(ConnectContext &ctx, const std::string &stored, const std::string &used) {
    if (used.empty() || used == stored) return;
    ctx.prompts.showMessage(StringTable::instance().format("connect.portReplaced", stored, used),
                            MessageIcon::Warning);
}

int connectAndIdentifyOnce(ConnectContext &ctx, CapabilityFlags &flags) {
    DeviceListProviders devices = ctx.devices;
    if (!ctx.followVanishedPort) devices.keepNamedPort = true;
    const std::string stored = ctx.settings.portNameOrDefault();
    const PortSettings ps = loadPortSettings(ctx.settings, devices);
    noticeReplacedPort(ctx, stored, ps.name);
    const std::string sdkName = buildSdkPortName(ps.name, ps.address);
    const int timeout = ctx.settings.get(settings::kPortTimeoutConnect);
    ctx.lastAttempt = {ps.kind, ps.name, 0, 0};

    const FirstOpen first = firstOpen(ctx, sdkName, firstConnectRate(ctx.settings, ps.kind), timeout);
    int handle = first.openResult;
    errno = first.openErrno;
    if (isSerialLine(ps.kind) && handle == ORVEX_OPEN_NO_VERSION)
        handle = huntBaudRate(ctx, sdkName, timeout, handle);
    ctx.lastAttempt.openResult = handle;
    ctx.lastAttempt.openErrno = handle <= 0 ? errno : 0;
    if (handle <= 0)
        return handle == ORVEX_OPEN_FAILED && ctx.lastAttempt.openErrno == EBUSY ? ConnectPortBusy
                                                                                 : ConnectCannotOpen;

    if (ps.kind == InterfaceKind::BluetoothDongle && ctx.bluetoothDeviceDialog &&
        !ctx.bluetoothDeviceDialog(handle)) {
        Orvex_SetOutputMode(handle, 2);
        Orvex_ClosePort(handle);
        return 1;
    }

    const ReaderGreeting greeting =
        handle == first.openResult && first.greeting ? *first.greeting : greetReader(handle);
    if (!greeting.answered) {
        closeReader(handle);
        setFailureTitle(ctx, msg::kNoConnection);
        return ConnectNoAnswer;
    }
    const std::string model = greeting.name.empty() ? "---" : greeting.name;
    ctx.lastModel = model;

    const auto version = parseVersionAnswer(greeting.version);

    if (Orvex_GetTypeBit2(handle) == 0 && Orvex_GetTypeBit0(handle) != 0) {
        closeReader(handle);
        setFailureTitle(ctx, msg::kUnsupportedModel);
        return ConnectProgrammer;
    }
    if (!version || !isSupportedType(version->typeCode)) {
        setFailureTitle(ctx, msg::kUnsupportedModel);
        closeReader(handle);
        return ConnectUnsupported;
    }

    setTitle(ctx, successTitle(StringTable::instance().text(msg::kProgramTitle), productVersionString(),
                               model, Orvex_IsUsbPort(handle) > 0, sdkName, version->digitValue));
    flags = computeCapabilityFlags(*version, ps.kind, ps.name);
    return handle;
}

}  // namespace

int connectAndIdentify(ConnectContext &ctx, CapabilityFlags &flags) {
    ctx.lastModel.clear();
    ctx.lastResult = connectAndIdentifyOnce(ctx, flags);
    return ctx.lastResult;
}

int connectReader(ConnectContext &ctx, int &baud, CapabilityFlags &flags, bool showMessages) {
    const int result = connectAndIdentify(ctx, flags);
    if (result > 0) {
        baud = ctx.settings.get(settings::kPortBaudrate);
        return result;
    }
    if (showMessages) {
        static constexpr std::array<std::pair<int, int>, 3> kMessages = {{
            {ConnectNoAnswer, msg::kNoConnection},
            {ConnectUnsupported, msg::kUnsupportedModel},
            {ConnectProgrammer, msg::kPureProgrammer},
        }};
        for (const auto &[code, message] : kMessages)
            if (code == result)
                ctx.prompts.showMessage(StringTable::instance().text(message), MessageIcon::Warning);
    }
    return 0;
}

void closeReader(int &handle) {
    if (handle == 0) return;
    Orvex_SetOutputMode(handle, 2);
    Orvex_ClosePort(handle);
    handle = 0;
}

int connectWithStoredSettings(ConnectContext &ctx, FrameState &frame) {
    frame.baud = 19200;
    {
        // The busy state covers the connects, not the interface dialog.
        BusyScope busy(ctx.prompts);
        ctx.followVanishedPort = true;
        const int first = connectReader(ctx, frame.baud, frame.flags, false);
        ctx.followVanishedPort = false;
        if (first) return first;

        const std::string name = ctx.settings.portNameOrDefault();
        if (name.substr(0, kUsbPrefix.size()) == kUsbPrefix) {
            const auto attached =
                ctx.devices.usbDevices ? ctx.devices.usbDevices() : std::vector<std::string>{};
            if (attached.size() == 1 && !searchWasCancelled(ctx)) {
                if (attached.front() == stripKindPrefix(name)) return 0;
                const std::string follower = std::string(kUsbPrefix) + attached.front();
                noticeReplacedPort(ctx, name, follower);
                ctx.settings.set(settings::kPortName, follower);
                if (int handle = connectReader(ctx, frame.baud, frame.flags, true)) return handle;
            }
        }
    }
    return selectInterfaceAndConnect(ctx, frame);
}

int selectInterfaceAndConnect(ConnectContext &ctx, FrameState &frame) {
    frame.baud = 19200;
    for (;;) {
        if (!ctx.interfaceDialog || !ctx.interfaceDialog()) return 0;
        BusyScope busy(ctx.prompts);
        const int handle = connectReader(ctx, frame.baud, frame.flags, true);
        if (handle > 0) return handle;
    }
}

void storeDeviceIdentity(ConnectContext &ctx, std::string_view versionAnswer, std::string_view modelName) {
    ctx.identity = makeDeviceIdentity(versionAnswer, modelName);
    if (ctx.settings.get(settings::kVersionUpdate) != 0 && ctx.deviceUpdateNotice) ctx.deviceUpdateNotice();
}

std::optional<IdentifiedReader> identifyAndClose(ConnectContext &ctx, int &handle) {
    const ReaderGreeting answer = readVersionAndName(handle);
    closeReader(handle);
    if (!answer.answered) {
        // Gone since the connect: the title no longer names it.
        setFailureTitle(ctx, msg::kNoConnection);
        return std::nullopt;
    }
    IdentifiedReader reader{answer.version, answer.name};
    storeDeviceIdentity(ctx, reader.versionAnswer, reader.modelName);
    return reader;
}

}  // namespace orvex::app
