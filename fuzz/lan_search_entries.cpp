// The network module's record 0 as the search dialog and `lan search` show it:
// whatever name a device carries, its list entry still yields the address it
// answered from and its port, and merging the two searches lists it once, as
// one of the maker's readers.
#include <cstdint>
#include <cstdlib>

#include "app/lan_search_list.h"
#include "lan/address_text.h"
#include "lan/datagram.h"

using namespace orvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 4) return 0;
    const lan::Ipv4 sender{data[0], data[1], data[2], data[3]};
    const auto record = lan::NetworkRecord::fromPayload(lan::ByteView(data + 4, size - 4));
    if (!record) return 0;
    const std::string entry = lan::searchEntry(*record, sender);
    if (lan::entryAddress(entry) != lan::formatIpv4(sender)) std::abort();
    const auto hostAndPort = lan::splitPort(entry);
    if (!hostAndPort || hostAndPort->port != record->port()) std::abort();

    const auto items = app::mergeLanSearch({entry}, {entry, "10.0.0.1-10001"});
    if (items.size() != 2 || items[0].text != entry || items[0].value != app::LanMakerReader) std::abort();
    return 0;
}
