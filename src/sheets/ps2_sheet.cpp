#include "sheets/ps2_sheet.h"

#include <array>

#include "app/settings_store.h"
#include "app/string_table.h"
#include "base/message_ids.h"
#include "sheets/config_files.h"
#include "orvex/orvex.h"
#include "params/data_format.h"
#include "params/operating_parameters.h"
#include "params/wedge_block.h"

namespace orvex::app {

namespace {
constexpr const char *kMkpFilter = "Lumi (*.mkp)";
constexpr const char *kMkpOpenFilter = "Lumo (*.mkp)";
}  // namespace

Ps2Sheet::Ps2Sheet(ConnectContext &ctx, int handle, CapabilityFlags caps) : SheetBase(ctx, handle, caps) {}

std::vector<SheetPageInfo> Ps2Sheet::pages() const {
    // The pages in the serial sheet's order (the wedge's programming order
    // puts the separator first).
    std::vector<SheetPageInfo> pages{{sheet_pages::kParameters, text("param.page")}};
    for (const ConfigBlock *block : programmingOrder(SheetKind::Serial)) {
        if (block->sequence)
            pages.push_back({block->what, sequencePage(block->sequence->kind).title()});
        else if (block->on(kind()))
            pages.push_back({sheet_pages::kData, text("data.page")});
    }
    return pages;
}

void Ps2Sheet::readSequence(const ConfigBlock &block) {
    const auto bytes = readBlock(block.what, block.read);
    if (!bytes) return;
    KeySequence seq;
    seq.fromBlock(*bytes);
    sequencePage(block.sequence->kind).setSequence(seq);
}

void Ps2Sheet::readConfiguration() {
    BusyScope busy(ctx_.prompts);
    failedReads_.clear();
    int baud = 19200;
    if (!linkForRead(baud)) return;
    std::array<unsigned char, 255> block{};
    int n = Orvex_ReadDataBlock(portHandle, block.data(), static_cast<int>(block.size()));
    // A reply shorter than the 11-byte block (a status-only answer, say) is no
    // data block: the pages would keep values the reader does not hold.
    if (n >= static_cast<int>(kWedgeBlockSize)) {
        std::span<const std::uint8_t> bytes(block.data(), static_cast<std::size_t>(n));
        Validation refused;
        if (!data.loadFromBlock(bytes, &refused) && refused) refuse(sheet_pages::kData, *refused);
        params.loadFromWedgeBlock(bytes);
    } else {
        readFailed("data");
    }
    for (const ConfigBlock *block : sequenceBlocks()) readSequence(*block);
    closeReader(portHandle);
}

std::vector<std::uint8_t> Ps2Sheet::buildBlock() const {
    DataFormatRecord record;
    data.storeToRecord(record);
    OperatingParameters p;
    params.storeToWedgeBytes(p);
    auto block = buildWedgeBlock(record, p);
    return std::vector<std::uint8_t>(block.begin(), block.end());
}

std::vector<std::uint8_t> Ps2Sheet::blockBytes(const ConfigBlock &block) const {
    if (block.sequence) return sequencePage(block.sequence->kind).getSequence().toBlock();
    return buildBlock();
}

ReaderImage Ps2Sheet::image() const { return {programImage(), {}, {}}; }

std::unique_ptr<SheetBase> Ps2Sheet::freshSheet(ConnectContext &ctx, int handle, int) const {
    return std::make_unique<Ps2Sheet>(ctx, handle, caps_);
}

bool Ps2Sheet::validateForProgram(int) {
    if (auto e = data.validate()) {
        ValidationFailure f = *e;
        if (data.values().selection == 1) f.field = "block1";
        refuse(sheet_pages::kData, f);
        return false;
    }
    if (auto e = params.validate()) {
        refuse(sheet_pages::kParameters, *e);
        return false;
    }
    return true;
}

bool Ps2Sheet::programSteps(int &) {
    planSteps({});
    return writeBlocks();
}

bool Ps2Sheet::writeFileContent(const std::string &path, const std::string &readerModel) {
    MkpConfiguration config;
    config.readerModel = readerModel;
    for (const ConfigBlock *block : sequenceBlocks())
        config.sequences[block->sequence->kind] = sequencePage(block->sequence->kind).getSequence();
    data.storeToRecord(config.data);
    params.storeToWedgeBytes(config.parameters);
    const ConfigFileResult result = app::saveMkpFile(path, config);
    if (result.ok) return true;
    ctx_.prompts.showMessage(result.error, MessageIcon::Error);
    return false;
}

bool Ps2Sheet::load() {
    auto path = ctx_.prompts.chooseOpenFile(text(msg::kLoad), kMkpOpenFilter, folderOf(lastPath_));
    if (!path) return false;
    setLastPath(*path);
    bool anyEntries = false;
    for (const KeyStrokePage &page : sequencePages_.items) anyEntries = anyEntries || page.count() > 0;
    if (anyEntries && ctx_.prompts.askYesNo(text(msg::kSaveFirst))) {
        if (auto target = ctx_.prompts.chooseSaveFile(text(msg::kSave), kMkpFilter, folderOf(lastPath_), {}))
            writeFileContent(*target);
    }
    loadFile(*path);
    return true;
}

bool Ps2Sheet::loadFile(const std::string &path) {
    // A missing file or key reads as the defaults (empty sequences).
    MkpConfiguration config;
    const ConfigFileResult result = app::loadMkpFile(path, config);
    for (const ConfigBlock *block : sequenceBlocks())
        sequencePage(block->sequence->kind).setSequence(config.sequences[block->sequence->kind]);
    data.loadFromFileRecord(config.data);
    params.loadFromWedgeBytes(config.parameters);
    showFileMessages(result.messages);
    titleWithPath(path);
    return result.messages.empty();
}

bool Ps2Sheet::save() {
    lastRefusal_.reset();
    if (auto e = data.validate()) {
        refuse(sheet_pages::kData, *e);
        showText(msg::kDataPageCountError);
        return false;
    }
    if (auto e = params.validate()) {
        refuse(sheet_pages::kParameters, *e);
        showText(msg::kInputError);
        return false;
    }
    auto path = ctx_.prompts.chooseSaveFile(text(msg::kSave), kMkpFilter, folderOf(lastPath_), {});
    if (!path) return false;
    return saveFile(*path);
}

bool Ps2Sheet::validatePages() {
    lastRefusal_.reset();
    if (auto e = data.validate()) {
        refuse(sheet_pages::kData, *e);
        return false;
    }
    if (auto e = params.validate()) {
        refuse(sheet_pages::kParameters, *e);
        return false;
    }
    return true;
}

bool Ps2Sheet::saveBackupFile(const std::string &path, const std::string &readerModel) {
    return validatePages() && writeFileContent(path, readerModel);
}

bool Ps2Sheet::saveFile(const std::string &path, const std::string &readerModel) {
    if (!validatePages()) return false;
    setLastPath(path);
    if (!writeFileContent(path, readerModel)) return false;
    titleWithPath(path);
    return true;
}

}  // namespace orvex::app
