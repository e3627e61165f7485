// .mkp round trip: the key sequences read from any file text come back the
// same after saving them and loading again (the loader alone: mkp_file).
#include "sheets/config_files.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace orvex::app;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    IniFile file;
    file.parseText(std::string_view(reinterpret_cast<const char *>(data), size));

    MkpConfiguration config;
    readMkp(file, config);

    IniFile saved;
    writeMkp(saved, config);
    IniFile reloaded;
    reloaded.parseText(saved.serialize());
    MkpConfiguration back;
    if (!readMkp(reloaded, back).empty()) std::abort();
    if (back.sequences != config.sequences) std::abort();
    return 0;
}
