#include "params/key_table_file.h"

#include "base/text_format.h"

#include <array>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

namespace orvex::app {
namespace {

constexpr const char *kSection = "HID_KEYS";

struct SlotKey {
    std::uint8_t KeyEntry::*field;
    const char *suffix;
};
constexpr SlotKey kSlotKeys[] = {
    {&KeyEntry::normal, "Normal"},
    {&KeyEntry::shift, "Shift"},
    {&KeyEntry::altGr, "AltGr"},
};

// "ScanCode042AltGr": every name is asked for on each load and save of a
// table, so they are made once.
const std::string &keyName(std::size_t scan, const SlotKey &slot) {
    constexpr std::size_t kSlots = std::size(kSlotKeys);
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (std::size_t s = 0; s < KeyTable{}.keys.size(); ++s)
            for (const SlotKey &k : kSlotKeys) all.push_back(formatText("ScanCode%03d", {s}) + k.suffix);
        return all;
    }();
    return names[scan * kSlots + static_cast<std::size_t>(&slot - kSlotKeys)];
}

}  // namespace

void saveKeyTable(const KeyTable &table, IniFile &file) {
    for (std::size_t scan = 0; scan < table.keys.size(); ++scan)
        for (const SlotKey &slot : kSlotKeys) {
            const std::uint8_t ch = table.keys[scan].*slot.field;
            file.writeString(kSection, keyName(scan, slot), ch ? std::string(1, static_cast<char>(ch)) : "");
        }
}

namespace {

constexpr std::size_t kSlotsPerKey = std::size(kSlotKeys);
constexpr std::size_t kTableSlots = std::tuple_size_v<decltype(KeyTable::keys)> * kSlotsPerKey;

// The slot (scan * 3 + slot) a key of the section names, when it is one of
// the table's names in this file's letter-case rule.
std::optional<std::size_t> slotOfKey(const IniFile &file, std::string_view key) {
    constexpr std::string_view kStem = "ScanCode";
    constexpr std::size_t kDigits = 3;
    if (key.size() <= kStem.size() + kDigits || !file.sameName(key.substr(0, kStem.size()), kStem))
        return std::nullopt;
    std::size_t scan = 0;
    for (char c : key.substr(kStem.size(), kDigits)) {
        if (c < '0' || c > '9') return std::nullopt;
        scan = scan * 10 + static_cast<std::size_t>(c - '0');
    }
    if (scan * kSlotsPerKey >= kTableSlots) return std::nullopt;
    const std::string_view suffix = key.substr(kStem.size() + kDigits);
    for (std::size_t slot = 0; slot < kSlotsPerKey; ++slot)
        if (file.sameName(suffix, kSlotKeys[slot].suffix)) return scan * kSlotsPerKey + slot;
    return std::nullopt;
}

// The value each slot's last entry holds (nullptr: no entry), in one pass
// over the section instead of a lookup per slot.
using SlotValues = std::array<const std::string *, kTableSlots>;
std::optional<SlotValues> slotValues(const IniFile &file) {
    const IniSection *section = file.section(kSection);
    if (!section) return std::nullopt;
    SlotValues values{};
    for (std::size_t i = 0; i < section->keys.size(); ++i)
        if (const auto slot = slotOfKey(file, section->keys[i])) values[*slot] = &section->values[i];
    return values;
}

std::uint8_t keyChar(const std::string *text) {
    const auto ch = text && !text->empty() ? static_cast<unsigned char>((*text)[0]) : 0u;
    return isKeyTableChar(ch) ? static_cast<std::uint8_t>(ch) : 0;
}

}  // namespace

KeyTableSectionCount countKeyTableSection(const IniFile &file) {
    KeyTableSectionCount count;
    const auto values = slotValues(file);
    if (!values) return count;
    count.section = true;
    for (const std::string *text : *values) {
        count.keys += text != nullptr;
        count.characters += keyChar(text) != 0;
    }
    return count;
}

bool loadKeyTable(const IniFile &file, KeyTable &table) {
    const auto values = slotValues(file);
    if (!values) return false;
    for (std::size_t scan = 0; scan < table.keys.size(); ++scan)
        for (std::size_t slot = 0; slot < kSlotsPerKey; ++slot)
            table.keys[scan].*kSlotKeys[slot].field = keyChar((*values)[scan * kSlotsPerKey + slot]);
    return true;
}

}  // namespace orvex::app
