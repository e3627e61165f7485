// .mkr round trip: the sequences read from any file text come back the same
// after saving them and loading again, and a file read without a message is
// saved as one that reads back without one. Each run parses twice and writes
// once; the loader alone is the faster mkr_file target. The first byte picks the
// reader kind the file is read for. Sequences and data sets are saved alike
// for every kind, so the round trip leaves out the USB keyboard readers' part:
// their 384-key table, rewritten whole on every save, has a target of its own.
#include "sheets/config_files.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace orvex::app;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    constexpr CapabilityFlags kinds[] = {0, kCapTwoDataBlocks, kCapHid, kCapHid | kCapTwoDataBlocks};
    const CapabilityFlags flags = kinds[data[0] % 4];
    IniFile file;
    file.parseText(std::string_view(reinterpret_cast<const char *>(data + 1), size - 1));

    MkrConfiguration config;
    // A file with load messages is refused by the programs, but its values
    // are still read: a value the loader names (an address that is none) is
    // kept as it stands and named again when the saved text is read back.
    const bool clean = readMkr(file, flags, config).empty();

    const CapabilityFlags saveFlags = flags & ~CapabilityFlags{kCapHid};
    IniFile saved;
    writeMkr(saved, config, saveFlags);
    IniFile reloaded;
    reloaded.parseText(saved.serialize());
    MkrConfiguration back;
    if (!readMkr(reloaded, saveFlags, back).empty() && clean) std::abort();
    if (back.sequences != config.sequences) std::abort();
    return 0;
}
