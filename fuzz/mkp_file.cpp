// .mkp loader: any file text loads, and telling a file's kind by its content
// stays in bounds.
#include "sheets/config_files.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace orvex::app;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    IniFile file;
    file.parseText(std::string_view(reinterpret_cast<const char *>(data), size));
    if (kindOfContent(file) == ConfigFileKind::Mkp && mixesKinds(file)) std::abort();
    MkpConfiguration config;
    readMkp(file, config);
    return 0;
}
