// Key-table round trip: a table loaded from any text, saved (all 1,152
// entries) and loaded again is the same table. The loader's own checks are
// the faster key_table_file target.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "params/key_table_file.h"

using namespace orvex::app;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    IniFile file;
    file.parseText(std::string_view(reinterpret_cast<const char *>(data), size));
    KeyTable table;
    if (!loadKeyTable(file, table)) return 0;

    IniFile saved;
    saveKeyTable(table, saved);
    IniFile again;
    again.parseText(saved.serialize());
    KeyTable back;
    if (!loadKeyTable(again, back) || !(back == table)) std::abort();
    if (countKeyTableSection(again).keys != kKeyTableFileKeys) std::abort();
    return 0;
}
