// A simulated HID device's description (NAME.ini beside its socket), as the
// device listing reads it: any text gives ids that are a 16-bit number or
// absent, report lengths that are never negative, and a serial number that
// is one line.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "transport/hid_device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const orvex::HidDeviceInfo info = orvex::describedSimulatedHidDevice(text);
    for (int id : {info.vendorId, info.productId})
        if (id < -1 || id > 0xFFFF) std::abort();
    if (info.lengths.input < 0 || info.lengths.output < 0) std::abort();
    if (info.serial && info.serial->find_first_of("\r\n") != std::string::npos) std::abort();
    return 0;
}
