#include "link/back_ends.h"

#include <cerrno>
#include <iterator>

#include "lan/lan_link.h"
#include "link/device_claim.h"
#include "link/trace.h"
#include "transport/dongle_transport.h"
#include "transport/ftdi_transport.h"
#include "transport/hid_transport.h"
#include "transport/serial_enum.h"
#include "transport/tty_transport.h"

namespace orvex {

namespace {

// errno of a failed open, kept past the trace written after it.
OpenResult opened(std::unique_ptr<Transport> transport) {
    OpenResult result;
    result.error = transport ? 0 : errno;
    result.transport = std::move(transport);
    return result;
}

// Serial lines say how their open went in the trace.
OpenResult tracedLineOpen(std::unique_ptr<Transport> (*open)(const std::string &, const LineSettings &,
                                                             ByteSink &),
                          const PortName &name, const LineSettings &line, ByteSink &sink) {
    trace("Init and Create... ");
    OpenResult result = opened(open(name.device, line, sink));
    trace(result.transport ? "done\n" : "Error\n");
    return result;
}

std::unique_ptr<Transport> openTty(const std::string &device, const LineSettings &line, ByteSink &sink) {
    return TtyTransport::open(device, line, sink);
}

const BackEnd kBackEnds[] = {
    {LinkKind::SystemSerial, 1, OpenTurn::PerDevice, BaudChange::ReaderAndLine, false,
     [](const PortName &n) { return ttyDeviceKey(n.device); },
     [](const PortName &n, const LineSettings &line, ByteSink &sink) {
         return tracedLineOpen(openTty, n, line, sink);
     },
     PortList::ComPorts, [] { return serialPortEntries(systemSerialPorts()); }},
    {LinkKind::Ftdi, 1, OpenTurn::Shared, BaudChange::Impossible, true,
     [](const PortName &n) { return "ftdi " + n.device; },
     [](const PortName &n, const LineSettings &line, ByteSink &sink) {
         return tracedLineOpen(openFtdiTransport, n, line, sink);
     },
     PortList::UsbDevices, listFtdiReaders},
    {LinkKind::Hid, 10001, OpenTurn::Shared, BaudChange::Impossible, true,
     [](const PortName &n) { return "hid " + n.name; },
     [](const PortName &n, const LineSettings &, ByteSink &sink) { return openHidTransport(n.name, sink); },
     PortList::UsbDevices, listHidReaders},
    {LinkKind::Lan, 20001, OpenTurn::PerName, BaudChange::Impossible, false,
     // Each port has its own TCP connection.
     [](const PortName &) { return std::string(); },
     [](const PortName &n, const LineSettings &, ByteSink &sink) {
         return opened(lan::openDataLink(n.name, sink));
     },
     // Found by the LAN search, not listed.
     PortList::None, nullptr},
    {LinkKind::Dongle, 30001, OpenTurn::Shared, BaudChange::LineOnly, false,
     [](const PortName &n) { return "dongle " + n.name; },
     [](const PortName &n, const LineSettings &, ByteSink &sink) {
         return opened(openDongleTransport(n.name, sink));
     },
     // Named after the tty they sit on, which the serial list shows.
     PortList::None, nullptr},
};

}  // namespace

const BackEnd &backEnd(LinkKind kind) {
    for (const BackEnd &row : kBackEnds)
        if (row.kind == kind) return row;
    return kBackEnds[0];  // every kind has its row
}

std::vector<std::string> listedPorts(PortList list) {
    std::vector<std::string> names;
    for (const BackEnd &row : kBackEnds) {
        if (row.listedIn != list || !row.list) continue;
        std::vector<std::string> more = row.list();
        names.insert(names.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return names;
}

std::string openTurn(const PortName &name, const std::string &deviceKey) {
    switch (backEnd(name.kind).turn) {
        case OpenTurn::PerDevice:
            return deviceKey;
        case OpenTurn::PerName:
            return "name " + name.name;
        case OpenTurn::Shared:
            break;
    }
    return {};
}

}  // namespace orvex
