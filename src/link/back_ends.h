// The SDK's link back ends, one row per kind of link: how a port of that kind
// is opened, which device it claims, which handles its ports get, which opens
// wait for each other and what its line can do. A new kind of link is a new
// row here and its transport.
#pragma once

#include <string>
#include <vector>
#include "link/port_name.h"
#include "transport/transport.h"

namespace orvex {

// Which opens take turns: those of one device, those of one name, or every
// open of the kinds whose libraries do no locking of their own.
enum class OpenTurn { PerDevice, PerName, Shared };

// What Orvex_SetBaudRate does on a port of the kind.
enum class BaudChange {
    ReaderAndLine,  // tells the reader, then follows with the host's line
    LineOnly,       // the dongle's own line only; the reader keeps its rate
    Impossible,     // the link has no line to set
};

// Which list of the C API shows a kind's ports.
enum class PortList { ComPorts, UsbDevices, None };

struct BackEnd {
    LinkKind kind;
    // Handles of its ports: handleBase .. handleBase + kHandlesPerRange - 1;
    // kinds with the same base share their numbers.
    int handleBase;
    OpenTurn turn;
    BaudChange baudChange;
    bool usb;  // Orvex_IsUsbPort
    // The key of the device a port claims; empty when ports share nothing.
    std::string (*claimKey)(const PortName &name);
    OpenResult (*open)(const PortName &name, const LineSettings &line, ByteSink &sink);
    PortList listedIn;
    // The names of the kind's ports present now; nullptr when not listed.
    std::vector<std::string> (*list)();
};

inline constexpr int kHandlesPerRange = 10000;

const BackEnd &backEnd(LinkKind kind);

// The ports a list shows, kind by kind in the table's order.
std::vector<std::string> listedPorts(PortList list);

// The turn an open of that port takes: opens with the same text wait for
// each other.
std::string openTurn(const PortName &name, const std::string &deviceKey);

}  // namespace orvex
