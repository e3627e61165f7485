// Inquiry records as the dongle host hands them to the application (6 address
// bytes, a NUL-padded 32-byte name, any number of them, cut anywhere): every
// whole record becomes one device, names stay inside their record, and each
// address survives its text and number forms.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/bluetooth_devices.h"

using namespace orvex::app;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const int length = static_cast<int>(std::min<std::size_t>(size, 64 * kBtRecordSize));
    const auto devices = parseInquiryRecords(data, length);
    if (devices.size() != static_cast<std::size_t>(length / kBtRecordSize)) std::abort();
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const BtDevice &device = devices[i];
        if (device.name.size() > 32 || device.name.find('\0') != std::string::npos) std::abort();
        if (std::memcmp(device.address.data(), data + i * kBtRecordSize, device.address.size()) != 0)
            std::abort();
        const auto parsed = parseBtAddressText(btAddressText(device.address));
        if (!parsed || *parsed != device.address) std::abort();
        if (btAddressFromNumber(btAddressNumber(device.address)) != device.address) std::abort();
        (void)isListedReaderName(device.name);
    }
    // Text typed or stored as an address: parsed or refused, never more.
    const std::string_view text(reinterpret_cast<const char *>(data), std::min<std::size_t>(size, 40));
    if (const auto address = parseBtAddressText(text); address && btAddressText(*address).size() != 12)
        std::abort();
    return 0;
}
