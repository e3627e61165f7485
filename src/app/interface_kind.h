// What kind of link an entry of the interface list names, for lists that
// show it (orvexctl interfaces).
#pragma once

#include <string>
#include <string_view>

namespace orvex::app {

enum class InterfaceKind {
    SerialPort,
    VirtualComReader,
    UsbKeyboardReader,
    FtdiReader,
    LanReader,
    BluetoothDongle
};

// By the entry's prefix and text: "USB: … HID" a reader in USB keyboard
// mode, other "USB: " entries FTDI readers, "… [Qel Virtual COM]" the
// maker's virtual COM port.
InterfaceKind interfaceKind(std::string_view listText);
// The kind of a stored port name, as interfaceKind; a "LAN: " name is a
// serial port while Ethernet is off.
InterfaceKind storedInterfaceKind(std::string_view storedName, bool ethernetOn);

// A tty line (a serial port or a virtual COM port): line settings apply.
inline bool isSerialLine(InterfaceKind kind) {
    return kind == InterfaceKind::SerialPort || kind == InterfaceKind::VirtualComReader;
}
inline bool isUsbReader(InterfaceKind kind) {
    return kind == InterfaceKind::UsbKeyboardReader || kind == InterfaceKind::FtdiReader;
}
// The kind in the current language.
std::string interfaceKindText(InterfaceKind kind);

}  // namespace orvex::app
