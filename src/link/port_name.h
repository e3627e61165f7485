// The SDK port name: which transport it names, and the reader's bus address.
#pragma once

#include <string>

#include "transport/transport.h"

namespace orvex {

struct PortName {
    std::string name;  // without the bus address suffix
    int busAddress = 1;
    LinkKind kind = LinkKind::SystemSerial;
    // A dongle of the Windows Bluetooth stack ("... BTW"): named, never opened.
    bool unsupported = false;
    std::string device;  // SystemSerial: tty path; Ftdi: USB serial number
};

PortName parsePortName(const std::string &text);

// Names of system serial ports keep the caller's baud argument; every other
// link runs at 19200.
bool keepsBaudArgument(const std::string &text);

}  // namespace orvex
