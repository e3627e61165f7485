#include "sheets/serial_sheet.h"

#include <array>

#include "app/settings_store.h"
#include "app/string_table.h"
#include "base/message_ids.h"
#include "sheets/config_files.h"
#include "sheets/transponder_writes.h"
#include "orvex/orvex.h"
#include "params/data_format.h"
#include "params/operating_parameters.h"
#include "params/reader_option_models.h"

namespace orvex::app {

namespace {

constexpr const char *kMkrFilter = "Lumo (*.mkr)";

}  // namespace

SerialSheet::SerialSheet(ConnectContext &ctx, int handle, int baudRate, CapabilityFlags caps)
    : SheetBase(ctx, handle, caps),
      serialParams(caps),
      hidParams(caps),
      baudRate_(baudRate),
      readerLink_(ctx.settings, ctx.prompts) {
    refusesOtherModel_ = true;
    namesFailedConnect_ = true;
    char version[4];
    if (Orvex_ReadVersion(handle, version, sizeof version) == 4)
        versionDigit_ = versionDigitValue(version[3]);
    data1.setSwitches(DataPageSerialSwitches::fromCapabilities(caps, versionDigit_, true));
    data2.setSwitches(DataPageSerialSwitches::fromCapabilities(caps, versionDigit_, false));
    data2.setFirstPage(&data1);
    // The first transfer of page 2 already drops the family data set 1 uses.
    data2.refresh();
    data2.resetSnapshot();
    for (CharSequencePage &page : sequencePages_.items) page.hidFunctionTest = hid();
    const std::string storedPort = ctx.settings.get(settings::kPortName);
    serialParams.setStoredPortIsUsb(storedPort.rfind(kUsbPrefix, 0) == 0);
}

std::vector<SheetPageInfo> SerialSheet::pages() const {
    std::vector<SheetPageInfo> pages;
    pages.push_back({sheet_pages::kParameters, text("param.page")});
    for (const ConfigBlock *block : programmingOrder(kind())) {
        if (block->sequence) {
            pages.push_back({block->what, sequencePage(block->sequence->kind).title()});
        } else if (block->content == &ReaderContent::dataFormat) {
            pages.push_back({sheet_pages::kData1, text(twoDataSets() ? "data.page1" : "data.page")});
            if (twoDataSets()) pages.push_back({sheet_pages::kData2, text("data.page2")});
        }
    }
    return pages;
}

void SerialSheet::readSequence(const ConfigBlock &block) {
    const auto bytes = readBlock(block.what, block.read);
    if (!bytes) return;
    CharSequence seq;
    seq.fromBlock(*bytes);
    CharSequencePage &page = sequencePage(block.sequence->kind);
    page.setSequence(seq);
    page.setModified(false);
}

void SerialSheet::readConfiguration() {
    BusyScope busy(ctx_.prompts);
    failedReads_.clear();
    if (portHandle == 0) baudRate_ = 19200;
    if (!linkForRead(baudRate_)) return;

    // Operating parameters; power-on and DTR mode only when the block came.
    std::array<unsigned char, 4> param{};
    if (Orvex_ReadParameterBlock(portHandle, param.data(), 4) >= 0) {
        const int powerOn = readPowerOnMode(portHandle);
        const int dtr = readDtrMode(portHandle);
        Validation refused;
        if (hid()) {
            if (!hidParams.loadFromParameterBlock(param, powerOn, &refused) && refused)
                refuse(sheet_pages::kParameters, *refused);
        } else {
            OperatingParameters p;
            if (hasCapability(caps_, kCapExtended) && hasCapability(caps_, kCapLan)) {
                char portName[80] = {};
                char target[20] = {};
                int targetPort = 0;
                if (Orvex_GetPortName(portHandle, portName, sizeof portName) >= 0 &&
                    Orvex_LanReadAddress(portName, target, sizeof target, &targetPort) == 0) {
                    p.remoteIp = target;
                    p.remotePort = targetPort;
                }
            }
            applyParameterBlock(param, p);
            p.baudValue = baudRate_;
            p.powerOnIndex = static_cast<std::int8_t>(powerOn < 0 ? -1 : powerOnIndexFromValue(powerOn));
            p.dtrMode = static_cast<std::uint8_t>(dtr > 0 ? dtr - 1 : 0);
            if (!serialParams.loadFromParameters(p, dtr != 0, &refused) && refused)
                refuse(sheet_pages::kParameters, *refused);
            serialParams.resetSnapshot();
        }
    } else {
        readFailed("parameters");
    }

    // Data format: one or two data sets.
    std::array<unsigned char, 255> block{};
    int n = Orvex_ReadDataBlock(portHandle, block.data(), static_cast<int>(block.size()));
    // A reply under 9 bytes is no data-format block: the pages keep their values.
    auto readSet = [&](std::span<const std::uint8_t> bytes, DataFormatRecord &r) {
        if (parseDataFormat(bytes, r) == ParseResult::TooShort) return false;
        if (r.typeCode == kIso15693Uid || r.typeCode == kIso15693Blocks) {
            int flags = 0;
            r.isoRequestFlags =
                static_cast<std::uint8_t>(Orvex_ReadDataOption(portHandle, &flags) == 0 ? flags : 3);
        }
        return true;
    };
    bool dataRead = false;
    if (n > 0) {
        std::span<const std::uint8_t> bytes(block.data(), static_cast<std::size_t>(n));
        DataFormatRecord r1;
        if (readSet(bytes, r1)) {
            dataRead = true;
            data1.loadFromRecord(r1);
            DataFormatRecord r2;
            if (bytes.size() >= kTwoDataSetsBlockSize && readSet(bytes.subspan(kSecondDataSetOffset), r2))
                data2.loadFromRecord(r2);
            data1.resetSnapshot();
            data2.resetSnapshot();
        }
    }
    if (!dataRead) readFailed("data");

    for (const ConfigBlock *block : sequenceBlocks()) readSequence(*block);

    if (hid() && hidLink_ &&
        !(readAsHeld ? hidLink_->readFromReader(portHandle, keyTable)
                     : hidLink_->loadFromReader(portHandle, keyTable))) {
        readFailed("keyTable");
        showText(msg::kNoConnection);
    }

    title_ += " <" + deviceName_ + ">";
    closeReader(portHandle);
}

bool SerialSheet::validateDataPages() {
    if (auto e = data1.validate()) {
        refuse(sheet_pages::kData1, *e);
        return false;
    }
    if (twoDataSets()) {
        if (auto e = data2.validate()) {
            refuse(sheet_pages::kData2, *e);
            return false;
        }
    }
    return true;
}

bool SerialSheet::validateParameterPage() {
    Validation e = hid() ? hidParams.validate() : serialParams.validate();
    if (e) refuse(sheet_pages::kParameters, *e);
    return !e;
}

bool SerialSheet::validateForProgram(int baud) {
    if (!hid()) serialParams.showCurrentBaud(baud);
    return validateDataPages() && validateParameterPage();
}

void SerialSheet::finishProgram() {
    const OperatingParameters params = storedParameters();
    char portName[80] = {};
    Orvex_GetPortName(portHandle, portName, sizeof portName);
    closeReader(portHandle);
    if (hasCapability(caps_, kCapLan) && hasCapability(caps_, kCapExtended)) {
        int r = Orvex_LanSetAddress(portName, params.remoteIp.c_str(), params.remotePort);
        std::vector<std::uint8_t> target(params.remoteIp.begin(), params.remoteIp.end());
        writes_.push_back({"tcpClientTarget", target, r == 0});
    }
}

void SerialSheet::storeRecords(DataFormatRecord &r1, DataFormatRecord &r2,
                               OperatingParameters &params) const {
    data1.storeToRecord(r1);
    if (twoDataSets()) data2.storeToRecord(r2);
    if (hid())
        hidParams.storeToParameters(params);
    else
        serialParams.storeToParameters(params);
}

OperatingParameters SerialSheet::storedParameters() const {
    DataFormatRecord r1, r2;
    OperatingParameters params;
    storeRecords(r1, r2, params);
    return params;
}

std::vector<std::uint8_t> SerialSheet::blockBytes(const ConfigBlock &block) const {
    if (block.sequence) return sequencePage(block.sequence->kind).getSequence().toBlock();
    DataFormatRecord r1, r2;
    OperatingParameters params;
    storeRecords(r1, r2, params);
    if (block.content == &ReaderContent::dataFormat) return buildDataFormatBlock(r1, r2, caps_);
    const ParameterBlock paramBlock = encodeParameterBlock(params);
    return {paramBlock.begin(), paramBlock.end()};
}

bool SerialSheet::setsBaudRate() const {
    return !hasCapability(caps_, kCapLan) && !hasCapability(caps_, kCapBluetooth);
}

std::unique_ptr<SheetBase> SerialSheet::freshSheet(ConnectContext &ctx, int handle, int baud) const {
    auto sheet = std::make_unique<SerialSheet>(ctx, handle, baud, caps_);
    sheet->setHidKeyTableLink(hidLink_);
    return sheet;
}

ReaderImage SerialSheet::image() const {
    DataFormatRecord r1, r2;
    OperatingParameters params;
    storeRecords(r1, r2, params);
    ReaderImage image{programImage(), {}, {}};
    auto add = [&](const char *what, std::vector<std::uint8_t> value) {
        image.settings.push_back({what, std::move(value)});
    };
    auto bytesOf = [](const std::string &s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    if (auto option = isoOptionToWrite(r1, r2)) add("isoOption", {*option});
    // The rate is compared as the line runs at it (the sheet sends it when it differs).
    const bool usbPort = ctx_.settings.get(settings::kPortName).rfind(kUsbPrefix, 0) == 0;
    if (setsBaudRate() && !usbPort) add("baudRate", bytesOf(std::to_string(params.baudValue)));
    if (hasCapability(caps_, kCapMifare) || hasCapability(caps_, kCapDesfire))
        for (const DataFormatRecord *r : {&r1, &r2})
            if (buildTransponderKeyData(*r).status != TransponderKeyData::Status::NothingToSend) {
                image.writeOnly.push_back("keys");
                break;
            }
    if (hid() && hidLink_) {
        std::vector<std::uint8_t> table;
        for (const KeyEntry &k : keyTable.keys) table.insert(table.end(), {k.normal, k.shift, k.altGr});
        add("keyTable", std::move(table));
    }
    if (hasCapability(caps_, kCapPowerOnMode)) {
        if (params.powerOnIndex != -1) add("powerOn", {static_cast<std::uint8_t>(params.powerOnIndex)});
        if (!hid() && serialParams.dtrSupported()) add("dtrMode", {params.dtrMode});
    }
    if (hasCapability(caps_, kCapLan) && hasCapability(caps_, kCapExtended))
        add("tcpClientTarget", bytesOf(params.remoteIp + ":" + std::to_string(params.remotePort)));
    return image;
}

// Steps of "Programmieren" after the identity check; false at the first
// write the reader refused.
bool SerialSheet::programSteps(int &baud) {
    DataFormatRecord r1, r2;
    OperatingParameters params;
    storeRecords(r1, r2, params);
    // Line setting: only plain serial links carry one.
    const int s = params.baudValue;
    const bool setsBaud = Orvex_IsUsbPort(portHandle) == 0 && setsBaudRate() && s != baud;
    const bool transponderKeys = hasCapability(caps_, kCapMifare) || hasCapability(caps_, kCapDesfire);
    const bool powerOnMode = hasCapability(caps_, kCapPowerOnMode);
    std::vector<std::string> more;
    if (setsBaud) more.push_back("baudRate");
    if (transponderKeys) more.push_back("keys");
    if (hid() && hidLink_) more.push_back("keyTable");
    if (powerOnMode) more.push_back("powerOn");
    planSteps(more);

    // A reader that kept its old option would read other transponders than
    // the file says: the option write goes with the data block and counts
    // like the blocks.
    const bool blocksWritten = writeBlocks([&](const ConfigBlock &block) {
        if (block.content != &ReaderContent::dataFormat) return true;
        std::uint8_t isoFlags = 0;
        const auto ok = writeIsoOption(portHandle, r1, r2, isoFlags);
        if (ok) writes_.push_back({"isoOption", {isoFlags}, *ok});
        return ok.value_or(true);
    });
    if (!blocksWritten) return false;

    if (setsBaud) {
        if (!beginStep("baudRate")) return false;
        const bool ok = Orvex_SetBaudRate(portHandle, baudRateOf(s), framingCodeOf(s)) == 0;
        writes_.push_back({"baudRate", {}, ok});
        if (!ok) return false;
        ctx_.settings.set(settings::kPortBaudrate, s);
        baud = s;
        serialParams.showCurrentBaud(s);
    }

    if (transponderKeys) {
        if (!beginStep("keys")) return false;
        for (const DataFormatRecord *r : {&r1, &r2}) {
            const bool ok = writeTransponderKeys(portHandle, *r);
            if (!ok) {
                writes_.push_back({"keys", {}, false});
                return false;
            }
        }
    }

    if (hid()) {
        if (hidLink_ && !beginStep("keyTable")) return false;
        if (hidLink_ && !hidLink_->writeToReader(portHandle, keyTable)) {
            writes_.push_back({"keyTable", {}, false});
            return false;
        }
        if (powerOnMode && !beginStep("powerOn")) return false;
        if (powerOnMode && params.powerOnIndex != -1)
            writePowerOnMode(portHandle, powerOnValueFromIndex(params.powerOnIndex));
    } else if (powerOnMode) {
        if (!beginStep("powerOn")) return false;
        if (params.powerOnIndex != -1)
            writePowerOnMode(portHandle, powerOnValueFromIndex(params.powerOnIndex));
        if (serialParams.dtrSupported()) writeDtrMode(portHandle, params.dtrMode != 0);
    }

    if (powerOnMode && readPowerOnMode(portHandle) == 0 &&
        ctx_.prompts.askYesNo(text(msg::kBackToReaderMode))) {
        if (!writePowerOnMode(portHandle, 1)) return false;
        if (hid())
            hidParams.values().powerOnIndex = 1;
        else
            serialParams.values().powerOnIndex = 1;
    }
    return true;
}

bool SerialSheet::anyModified() const {
    for (const CharSequencePage &page : sequencePages_.items)
        if (page.modified()) return true;
    return data1.isModified() || (twoDataSets() && data2.isModified());
}

void SerialSheet::clearModifiedAndSnapshots() {
    for (CharSequencePage &page : sequencePages_.items) page.setModified(false);
    data1.resetSnapshot();
    data2.resetSnapshot();
    if (!hid()) serialParams.resetSnapshot();
}

bool SerialSheet::load() {
    if (anyModified() && ctx_.prompts.askYesNo(text(msg::kSaveFirst)) && !save()) return false;
    auto path =
        ctx_.prompts.chooseOpenFile(text(msg::kLoad), kMkrFilter, ctx_.settings.get(settings::kMkrFilePath));
    if (!path) return false;
    return loadFile(*path);
}

bool SerialSheet::loadFile(const std::string &path) {
    for (CharSequencePage &page : sequencePages_.items) page.setSequence(CharSequence{});
    MkrConfiguration config;
    config.keyTable = keyTable;  // a file without "HID_KEYS" keeps the table
    const ConfigFileResult result = app::loadMkrFile(path, caps_, config);
    // A section that gave a message would leave a page with other values than
    // the file holds: such a load is a failed load.
    if (!result.ok || !result.messages.empty()) {
        showFileMessages(result.messages);
        return false;
    }
    ctx_.settings.set(settings::kMkrFilePath, folderOf(path));
    for (const ConfigBlock *block : sequenceBlocks())
        sequencePage(block->sequence->kind).setSequence(config.sequences[block->sequence->kind]);
    data1.loadFromRecord(config.set1);
    if (twoDataSets()) data2.loadFromRecord(config.set2);
    if (hid()) {
        hidParams.loadFromFileParameters(config.parameters);
        keyTable = config.keyTable;
    } else {
        serialParams.loadFromFileParameters(config.parameters);
    }
    showFileMessages(result.messages);

    titleWithPath(path);
    clearModifiedAndSnapshots();
    return true;
}

bool SerialSheet::save() {
    lastRefusal_.reset();
    if (!validateDataPages()) {
        showText(msg::kDataPageCountError);
        return false;
    }
    auto path = ctx_.prompts.chooseSaveFile(text(msg::kSave), kMkrFilter,
                                            ctx_.settings.get(settings::kMkrFilePath), {});
    if (!path) return false;
    return saveFile(*path);
}

bool SerialSheet::saveFile(const std::string &path, const std::string &readerModel) {
    if (!writeMkr(path, readerModel)) return false;
    ctx_.settings.set(settings::kMkrFilePath, folderOf(path));
    titleWithPath(path);
    clearModifiedAndSnapshots();
    return true;
}

bool SerialSheet::saveBackupFile(const std::string &path, const std::string &readerModel) {
    return writeMkr(path, readerModel);
}

bool SerialSheet::writeMkr(const std::string &path, const std::string &readerModel) {
    lastRefusal_.reset();
    // All pages are checked before the file is touched: a refused value
    // leaves the file as it was.
    if (!validateDataPages() || !validateParameterPage()) return false;

    MkrConfiguration config;
    for (const ConfigBlock *block : sequenceBlocks())
        config.sequences[block->sequence->kind] = sequencePage(block->sequence->kind).getSequence();
    storeRecords(config.set1, config.set2, config.parameters);
    config.keyTable = keyTable;
    config.readerModel = readerModel;
    const ConfigFileResult result = app::saveMkrFile(path, config, caps_);
    if (!result.ok) {
        ctx_.prompts.showMessage(result.error, MessageIcon::Error);
        return false;
    }
    return true;
}

}  // namespace orvex::app
