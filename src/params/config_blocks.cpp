#include "params/config_blocks.h"

#include <algorithm>
#include <array>

#include "base/message_ids.h"
#include "orvex/orvex.h"

namespace orvex::app {

namespace {

constexpr int kSequenceReadSize = 64;
constexpr int kParameterBlockSize = 4;

const std::array<ConfigBlock, 6> kBlocks{{
    {"prefix", "Prefix", &ReaderContent::prefix, Orvex_ReadPrefixBlock, Orvex_WritePrefixBlock,
     kSequenceReadSize, 0,
     SequenceTexts{SequenceKind::Prefix, "seq.prefix", "Prefix", "Prefix", "Prefix code", "Prefix", "Prefix",
                   msg::kPrefixLabel}},
    {"data", "Data format", &ReaderContent::dataFormat, Orvex_ReadDataBlock, Orvex_WriteDataBlock,
     kSequenceReadSize, 1, std::nullopt},
    {"parameters", "Parameters", &ReaderContent::parameters, Orvex_ReadParameterBlock,
     Orvex_WriteParameterBlock, kParameterBlockSize, -1, std::nullopt},
    {"suffix", "Suffix", &ReaderContent::suffix, Orvex_ReadSuffixBlock, Orvex_WriteSuffixBlock,
     kSequenceReadSize, 2,
     SequenceTexts{SequenceKind::Suffix, "seq.suffix", "Suffix", "Suffix Code", "Suffix code", "Suffix",
                   "Suffix", msg::kSuffixLabel}},
    {"removal", "Removal", &ReaderContent::removal, Orvex_ReadRemovalBlock, Orvex_WriteRemovalBlock,
     kSequenceReadSize, 4,
     SequenceTexts{SequenceKind::Removal, "seq.removal", "Abziehen", "Abziehen", "Abziehen code", "Abziehen",
                   "Ende", msg::kRemovalLabel}},
    {"separator", "Separator", &ReaderContent::separator, Orvex_ReadSeparatorBlock, Orvex_WriteSeparatorBlock,
     kSequenceReadSize, 3,
     SequenceTexts{SequenceKind::Separator, "seq.separator", "Block Trenner", "Trenner code", "Trenner code",
                   "Termix", "Termix", msg::kSeparatorLabel}},
}};

}  // namespace

std::span<const ConfigBlock> configBlocks() { return kBlocks; }

std::vector<const ConfigBlock *> programmingOrder(SheetKind kind) {
    std::vector<const ConfigBlock *> order;
    for (const ConfigBlock &block : kBlocks)
        if (block.on(kind)) order.push_back(&block);
    if (kind == SheetKind::KeyboardWedge)
        std::sort(order.begin(), order.end(),
                  [](const ConfigBlock *a, const ConfigBlock *b) { return a->wedgePlace < b->wedgePlace; });
    return order;
}

std::vector<const ConfigBlock *> readOrder(SheetKind kind) {
    std::vector<const ConfigBlock *> order = sequenceBlocks();
    for (const ConfigBlock &block : kBlocks)
        if (!block.sequence && block.on(kind)) order.push_back(&block);
    return order;
}

std::vector<const ConfigBlock *> sequenceBlocks() {
    std::vector<const ConfigBlock *> blocks;
    for (const ConfigBlock &block : kBlocks)
        if (block.sequence) blocks.push_back(&block);
    return blocks;
}

const ConfigBlock &sequenceBlock(SequenceKind kind) {
    return *std::find_if(kBlocks.begin(), kBlocks.end(),
                         [kind](const ConfigBlock &b) { return b.sequence && b.sequence->kind == kind; });
}

SequenceKind sequenceKindOf(std::string_view what) {
    for (const ConfigBlock &block : kBlocks)
        if (block.sequence && what == block.what) return block.sequence->kind;
    return SequenceKind::Prefix;
}

}  // namespace orvex::app
