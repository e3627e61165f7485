#include "app/interface_settings.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "app/settings_store.h"
#include "base/baud_value.h"
#include "orvex/orvex.h"
#include "text/ascii.h"

namespace orvex::app {

namespace {

// Size of the list buffers the enumerations fill.
constexpr int kListBufferSize = 2500;

std::vector<std::string> listFrom(int (*list)(char *, int)) {
    std::vector<char> buffer(kListBufferSize, '\0');
    const int used = list(buffer.data(), kListBufferSize);
    return splitListBuffer(buffer.data(), used);
}

std::vector<std::string> call(const std::function<std::vector<std::string>()> &f) {
    return f ? f() : std::vector<std::string>{};
}

bool contains(const std::vector<std::string> &list, std::string_view entry) {
    return std::find(list.begin(), list.end(), entry) != list.end();
}

// A device kind whose stored entry must be present: a vanished device moves
// the name to the first present one of the same kind, or clears it.
void resolveAgainst(SettingsStore &store, PortSettings &ps, std::string_view prefix,
                    const std::function<std::vector<std::string>()> &list, bool keepNamedPort) {
    if (keepNamedPort) return;
    const std::vector<std::string> present = call(list);
    if (present.empty()) {
        ps.name.clear();
        store.set(settings::kPortName, ps.name);
        return;
    }
    if (!contains(present, stripKindPrefix(ps.name))) {
        ps.name = std::string(prefix) + present.front();
        store.set(settings::kPortName, ps.name);
    }
}

constexpr std::string_view kDeviceNamespace = "\\\\.\\";

constexpr std::string_view kArticlePrefixes[] = {
    "6401-", "6402-", "6403-", "6404-", "6405-", "6406-", "6407-", "6408-",
    "6409-", "6410-", "6411-", "6412-", "6413-", "6414-", "6415-",
};

bool containsAfterStart(std::string_view text, std::string_view part) {
    const auto pos = text.find(part);
    return pos != std::string_view::npos && pos > 0;
}

}  // namespace

std::vector<std::string> splitListBuffer(const char *buffer, int used) {
    std::vector<std::string> entries;
    if (!buffer) return entries;
    int pos = 0;
    while (pos < used && buffer[pos] != '\0') {
        std::string entry(buffer + pos);
        pos += static_cast<int>(entry.size()) + 1;
        entries.push_back(std::move(entry));
    }
    return entries;
}

DeviceListProviders systemDeviceLists() {
    DeviceListProviders p;
    p.comPorts = [] { return listFrom(Orvex_ListComPorts); };
    p.usbDevices = [] { return listFrom(Orvex_ListUsbDevices); };
    p.bluetoothDongles = [] { return listFrom(Orvex_BtListDongles); };
    p.lanDevices = [] { return listFrom(Orvex_LanSearch); };
    p.lanCheck = [](const std::string &address) { return Orvex_LanCheck(address.c_str()) == 1; };
    return p;
}

PortSettings loadPortSettings(SettingsStore &store, const DeviceListProviders &devices) {
    PortSettings ps;
    ps.name = store.portNameOrDefault();
    ps.baudValue = store.get(settings::kPortBaudrate);
    ps.timeoutMs = store.get(settings::kPortTimeoutDialog);
    ps.ethernet = store.get(settings::kPortEthernet) != 0;
    ps.address = store.get(settings::kPortAddress);

    const std::string_view bare = stripKindPrefix(ps.name);
    if (ps.name.starts_with(kUsbPrefix)) {
        resolveAgainst(store, ps, kUsbPrefix, devices.usbDevices, devices.keepNamedPort);
    } else if (ps.name.starts_with(kLanPrefix) && ps.ethernet) {
        if (!devices.lanCheck || !devices.lanCheck(std::string(bare)))
            resolveAgainst(store, ps, kLanPrefix, devices.lanDevices, devices.keepNamedPort);
    } else if (ps.name.starts_with(kBluetoothPrefix)) {
        // A dongle on a named serial line ("/dev/ttyUSB0 BT", "COM3 BT") is not
        // listed; it is taken as it is.
        if (!(bare.starts_with("/dev/") || bare.starts_with("COM") || bare.starts_with(kDeviceNamespace)))
            resolveAgainst(store, ps, kBluetoothPrefix, devices.bluetoothDongles, devices.keepNamedPort);
    }
    // The name as resolved (cleared when its device is gone) tells the kind.
    ps.kind = storedInterfaceKind(ps.name, ps.ethernet);
    return ps;
}

DeviceLists enumerateDevices(const DeviceListProviders &devices, bool ethernet) {
    DeviceLists lists;
    lists.com = call(devices.comPorts);
    lists.usb = call(devices.usbDevices);
    if (ethernet) lists.lan = call(devices.lanDevices);
    lists.bluetooth = call(devices.bluetoothDongles);
    return lists;
}

std::vector<std::string> interfaceListTexts(const DeviceLists &lists) {
    std::vector<std::string> texts;
    for (const auto &port : lists.com)
        texts.push_back(port.starts_with(kDeviceNamespace) ? port.substr(kDeviceNamespace.size()) : port);
    for (const auto &d : lists.usb) texts.push_back(std::string(kUsbPrefix) + d);
    for (const auto &d : lists.lan) texts.push_back(std::string(kLanPrefix) + d);
    for (const auto &d : lists.bluetooth) texts.push_back(std::string(kBluetoothPrefix) + d);
    return texts;
}

std::optional<std::size_t> selectByPrefix(const std::vector<std::string> &texts, std::string_view name) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (text::startsWithIgnoringCase(texts[i], name)) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> initialSelection(const std::vector<std::string> &texts, std::string &portName) {
    if (auto i = selectByPrefix(texts, portName)) return i;
    if (texts.size() == 1) {
        portName = texts.front();
        return 0;
    }
    portName.clear();
    return std::nullopt;
}

LineCombos lineCombosFromBaudValue(int baudValue) {
    const FramingChoice framing = framingChoiceOf(framingCodeOf(baudValue));
    return {baudRateOf(baudValue), framing.parityIndex, framing.stopBitsIndex};
}

int baudValueFromLineCombos(const LineCombos &c) {
    return c.rate + framingCodeFromChoice(c.parity, c.stopBits, 0);
}

bool storePortSettings(SettingsStore &store, const PortSettings &ps) {
    if (ps.timeoutMs < kTimeoutMin || ps.timeoutMs > kTimeoutMax) return false;
    if (ps.address < kAddressMin || ps.address > kAddressMax) return false;
    // A store that cannot be written (a directory or FIFO in its place, no
    // permission) must not pass for stored settings.
    bool ok = ps.name.empty() || store.set(settings::kPortName, ps.name);
    ok = ok && store.set(settings::kPortBaudrate, ps.baudValue);
    ok = ok && store.set(settings::kPortTimeoutDialog, ps.timeoutMs);
    ok = ok && store.set(settings::kPortAddress, ps.address);
    ok = ok && store.set(settings::kPortEthernet, ps.ethernet ? 1 : 0);
    return ok;
}

bool isSwitchableUsbReader(std::string_view name) {
    if (!name.starts_with(kUsbPrefix) || !containsAfterStart(name, " HID")) return false;
    return std::any_of(std::begin(kArticlePrefixes), std::end(kArticlePrefixes),
                       [&](std::string_view p) { return containsAfterStart(name, p); });
}

UsbModeRadios usbModeRadiosFor(std::string_view name) {
    UsbModeRadios r;
    if (isSwitchableUsbReader(name)) {
        r.hidEnabled = r.hidChecked = r.vcomEnabled = true;
    } else if ((name.starts_with("COM") || name.starts_with("/dev/")) && name.size() > 3 &&
               containsAfterStart(name, " [Qel Virtual COM")) {
        r.hidEnabled = r.vcomEnabled = r.vcomChecked = true;
    }
    return r;
}

}  // namespace orvex::app
