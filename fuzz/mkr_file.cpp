// .mkr loader: any file text loads for every reader kind (the first byte
// picks it), and telling a file's kind by its content stays in bounds.
#include "sheets/config_files.h"

#include <cstdint>
#include <string_view>

using namespace orvex::app;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    constexpr CapabilityFlags kinds[] = {0, kCapTwoDataBlocks, kCapHid, kCapHid | kCapTwoDataBlocks};
    IniFile file;
    file.parseText(std::string_view(reinterpret_cast<const char *>(data + 1), size - 1));
    MkrConfiguration config;
    readMkr(file, kinds[data[0] % 4], config);
    kindOfContent(file);
    return 0;
}
