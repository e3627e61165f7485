// The blocks of a reader's configuration, one row each: what the sheets read
// and program, the configuration files keep, the compare and the read-content
// report walk. A new block is a row here (and a member of ReaderContent);
// the walkers take it from the table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "app/main_commands.h"

namespace orvex::app {

// What a reader delivered or is meant to hold, block by block; a block that
// was not read (or is not meant to be compared) is nullopt.
struct ReaderContent {
    std::optional<std::vector<std::uint8_t>> prefix;      // 0x8A
    std::optional<std::vector<std::uint8_t>> suffix;      // 0x8B
    std::optional<std::vector<std::uint8_t>> removal;     // 0x8D
    std::optional<std::vector<std::uint8_t>> separator;   // 0x8C
    std::optional<std::vector<std::uint8_t>> dataFormat;  // 0x89
    std::optional<std::vector<std::uint8_t>> parameters;  // 0x8E (not read from keyboard-wedge readers)

    bool operator==(const ReaderContent &) const = default;
};

// The key and character sequence blocks, each edited on a page of its own.
enum class SequenceKind { Prefix, Suffix, Separator, Removal };
inline constexpr std::size_t kSequenceKindCount = 4;

// A sequence block's page and file texts (German, the string table's
// language-neutral fallback) and sections.
struct SequenceTexts {
    SequenceKind kind;
    const char *titleName;   // string id of the page title
    const char *title;       // "Block Trenner"
    const char *charColumn;  // list caption on character pages
    const char *keyColumn;   // list caption on key-stroke pages
    const char *mkrSection;  // ".mkr" section ("Abziehen")
    const char *mkpSection;  // ".mkp" section ("Ende")
    int reportLabel;         // the read-content report's label
};

using BlockRead = int (*)(int handle, unsigned char *buffer, int size);
using BlockWrite = int (*)(int handle, const unsigned char *data, int length);
using ContentMember = std::optional<std::vector<std::uint8_t>> ReaderContent::*;

struct ConfigBlock {
    const char *what;         // the read's and write's name; "part.<what>" titles it
    const char *englishName;  // in the command line's reports ("Data format")
    ContentMember content;
    BlockRead read;
    BlockWrite write;
    int reportReadSize;  // bytes the read-content report asks for
    // Place in a keyboard-wedge reader's programming and its .mkp file;
    // -1: such readers do not have the block.
    int wedgePlace;
    bool on(SheetKind kind) const { return kind == SheetKind::Serial || wedgePlace >= 0; }
    std::optional<SequenceTexts> sequence;
};

// Every block, in the order serial readers are programmed in, their .mkr
// files hold them and the sheets show their pages.
std::span<const ConfigBlock> configBlocks();

// The blocks a kind of reader has, in the order it is programmed in (and its
// file holds them): keyboard-wedge readers take the separator before the
// removal sequence.
std::vector<const ConfigBlock *> programmingOrder(SheetKind kind);

// The blocks a kind of reader has as they are read: the sequences first, then
// the others in table order.
std::vector<const ConfigBlock *> readOrder(SheetKind kind);

// The sequence blocks in table order.
std::vector<const ConfigBlock *> sequenceBlocks();
const ConfigBlock &sequenceBlock(SequenceKind kind);
// The kind of the sequence block named `what` (a page id); Prefix for a name
// no sequence block has.
SequenceKind sequenceKindOf(std::string_view what);

inline std::size_t indexOf(SequenceKind kind) { return static_cast<std::size_t>(kind); }

// One value per sequence block (a sequence, a page), indexed by its kind.
template <class T>
struct PerSequence {
    std::array<T, kSequenceKindCount> items;

    T &operator[](SequenceKind kind) { return items[indexOf(kind)]; }
    const T &operator[](SequenceKind kind) const { return items[indexOf(kind)]; }
    bool operator==(const PerSequence &) const = default;
};

namespace detail {
template <class Page, std::size_t... I>
PerSequence<Page> pagesOfKinds(std::index_sequence<I...>) {
    return {{{Page{static_cast<SequenceKind>(I)}...}}};
}
}  // namespace detail

// A page per sequence block, each made for its kind.
template <class Page>
PerSequence<Page> sequencePagesOf() {
    return detail::pagesOfKinds<Page>(std::make_index_sequence<kSequenceKindCount>{});
}

}  // namespace orvex::app
