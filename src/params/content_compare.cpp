#include "params/content_compare.h"

#include <algorithm>

#include "app/string_table.h"

namespace orvex::app {

std::vector<std::string> differingBlocks(const ReaderContent &meant, const ReaderContent &held) {
    std::vector<std::string> names;
    // In programming order, so the first name is the first write that did not stick.
    for (const ConfigBlock &block : configBlocks()) {
        const auto &want = meant.*block.content;
        if (want && held.*block.content != want) names.emplace_back(block.englishName);
    }
    return names;
}

std::vector<std::string> differingParts(const ReaderImage &meant, const ReaderImage &held,
                                        bool readableOnly) {
    std::vector<std::string> whats;
    for (const ConfigBlock &block : configBlocks()) {
        const auto &want = meant.blocks.*block.content;
        if (want && held.blocks.*block.content != want) whats.emplace_back(block.what);
    }
    for (const ReaderSetting &want : meant.settings) {
        const auto has = std::find(held.settings.begin(), held.settings.end(), want);
        if (has == held.settings.end()) whats.push_back(want.what);
    }
    if (!readableOnly) whats.insert(whats.end(), meant.writeOnly.begin(), meant.writeOnly.end());
    return whats;
}

std::string partName(const std::string &what) {
    const std::string id = "part." + what;
    return StringTable::instance().has(id) ? text(id) : what;
}

std::string partNames(const std::vector<std::string> &whats) {
    std::string out;
    for (const auto &what : whats) out += (out.empty() ? "" : ", ") + partName(what);
    return out;
}

}  // namespace orvex::app
