// .mkp loader: any file text loads.
#include "sheets/config_files.h"

#include <cstdint>
#include <string_view>

using namespace orvex::app;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    IniFile file;
    file.parseText(std::string_view(reinterpret_cast<const char *>(data), size));
    MkpConfiguration config;
    readMkp(file, config);
    return 0;
}
