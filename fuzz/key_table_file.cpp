// Key-table files as `keytable set` and the key table page read them: any
// text loads or is no key table, only characters a key may carry load, and
// the count agrees with what loads.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "params/key_table_file.h"

using namespace orvex::app;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    IniFile file;
    file.parseText(std::string_view(reinterpret_cast<const char *>(data), size));
    const KeyTableSectionCount count = countKeyTableSection(file);
    KeyTable table;
    const bool loaded = loadKeyTable(file, table);
    if (loaded != count.section || count.keys > kKeyTableFileKeys || count.characters > count.keys)
        std::abort();
    int characters = 0;
    for (const KeyEntry &key : table.keys)
        for (std::uint8_t ch : {key.normal, key.shift, key.altGr}) {
            if (ch != 0 && !isKeyTableChar(ch)) std::abort();
            characters += ch != 0;
        }
    if (characters != count.characters) std::abort();
    return 0;
}
