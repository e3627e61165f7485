#include "link/port_name.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "text/ascii.h"

namespace orvex {

namespace {

constexpr std::string_view kDevPrefix = "/dev/";
constexpr std::string_view kWin32Prefix = "\\\\.\\";

bool endsWith(const std::string &s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
constexpr std::string_view kDongleSuffix = " BT";

bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Cuts the bus address off. tty paths contain colons of their own
// (/dev/serial/by-path/...), so for them only an all-digit tail after the
// last colon counts.
void cutBusAddress(PortName &p) {
    if (p.name.starts_with(kDevPrefix)) {
        const auto colon = p.name.rfind(':');
        if (colon == std::string::npos || !allDigits(std::string_view(p.name).substr(colon + 1))) return;
        p.busAddress = std::atoi(p.name.c_str() + colon + 1);
        p.name.erase(colon);
        return;
    }
    const auto colon = p.name.find(':');
    if (colon == std::string::npos || colon + 1 == p.name.size()) return;
    p.busAddress = std::atoi(p.name.c_str() + colon + 1);
    p.name.erase(colon);
}

// "a.b.c.d..." or "[device id]...": three dots, the first not leading.
bool looksLikeLan(const std::string &name) {
    if (name.starts_with("[")) return true;
    const auto firstDot = name.find('.');
    return firstDot != std::string::npos && firstDot != 0 && std::count(name.begin(), name.end(), '.') >= 3;
}

// "COMn" / "\\.\COMn" (any case, n from 1, trailing text ignored) is the
// n-th system port, /dev/ttyS(n-1) as Wine maps it; anything else is the USB
// serial number of an FTDI device.
void classifySerial(PortName &p) {
    if (p.name.starts_with(kDevPrefix)) {
        p.kind = LinkKind::SystemSerial;
        p.device = p.name;
        return;
    }
    std::string rest = p.name.starts_with(kWin32Prefix) ? p.name.substr(kWin32Prefix.size()) : p.name;
    const bool com = rest.size() >= 4 && text::upperAscii(rest[0]) == 'C' &&
                     text::upperAscii(rest[1]) == 'O' && text::upperAscii(rest[2]) == 'M' && rest[3] >= '1' &&
                     rest[3] <= '9';
    if (!com) {
        p.kind = LinkKind::Ftdi;
        p.device = rest;
        return;
    }
    std::size_t end = 3;
    while (end < rest.size() && std::isdigit(static_cast<unsigned char>(rest[end]))) ++end;
    const long number = std::strtol(rest.substr(3, end - 3).c_str(), nullptr, 10);
    p.kind = LinkKind::SystemSerial;
    p.device = "/dev/ttyS" + std::to_string(number - 1);
}

bool contains(const std::string &name, std::string_view part) { return name.find(part) != std::string::npos; }

struct NameRule {
    bool (*matches)(const std::string &name);
    void (*apply)(PortName &p);
};

// The first rule that matches names the link. A tty path is never a LAN, HID
// or dongle name, even when it holds dots or those letters
// (/dev/serial/by-path/pci-0000:00:14.0-usb-0:1.2:1.0), unless it ends in
// " BT": then it is the dongle on that tty.
constexpr NameRule kNameRules[] = {
    {[](const std::string &n) { return n.starts_with(kDevPrefix) && endsWith(n, kDongleSuffix); },
     [](PortName &p) { p.kind = LinkKind::Dongle; }},
    {[](const std::string &n) { return n.starts_with(kDevPrefix); }, classifySerial},
    {looksLikeLan, [](PortName &p) { p.kind = LinkKind::Lan; }},
    {[](const std::string &n) { return contains(n, "HID"); }, [](PortName &p) { p.kind = LinkKind::Hid; }},
    {[](const std::string &n) { return contains(n, "BT"); },
     [](PortName &p) {
         p.kind = LinkKind::Dongle;
         p.unsupported = contains(p.name, "BTW");
     }},
    {[](const std::string &) { return true; }, classifySerial},
};

}  // namespace

PortName parsePortName(const std::string &text) {
    PortName p;
    p.name = text;
    cutBusAddress(p);
    for (const NameRule &rule : kNameRules)
        if (rule.matches(p.name)) {
            rule.apply(p);
            break;
        }
    return p;
}

bool keepsBaudArgument(const std::string &text) {
    return text.starts_with("COM") || text.starts_with(std::string(kWin32Prefix) + "COM") ||
           text.starts_with(kDevPrefix);
}

}  // namespace orvex
