// The configuration sheet of readers with a character interface: its pages, reading the reader's
// configuration when it opens, "Programmieren" in the reader's fixed command order, and the .mkr files of
// "Laden" and "Speichern".
#pragma once

#include <string>
#include <vector>

#include "keys/char_sequence_page.h"
#include "sheets/hid_key_layout.h"
#include "sheets/reader_key_table_link.h"
#include "sheets/sheet_base.h"
#include "params/content_report.h"
#include "params/data_page_serial.h"
#include "params/param_page_hid.h"
#include "params/param_page_serial.h"

namespace orvex::app {

class SerialSheet : public SheetBase {
public:
    // handle: the open link of the main frame (0: readConfiguration connects
    // by itself); baudRate: the connection's rate.
    SerialSheet(ConnectContext &ctx, int handle, int baudRate, CapabilityFlags caps);

    unsigned versionDigit() const { return versionDigit_; }
    int baudRate() const { return baudRate_; }
    bool hid() const { return hasCapability(caps_, kCapHid); }
    bool twoDataSets() const { return hasCapability(caps_, kCapTwoDataBlocks); }

    std::vector<SheetPageInfo> pages() const override;

    // Reads and writes of the keyboard table of USB keyboard readers (by
    // default over the reader's HID channel); without a link the sheet
    // neither reads nor writes the reader's table.
    void setHidKeyTableLink(HidKeyTableLink *link) { hidLink_ = link; }
    ReaderKeyTableLink &readerKeyTableLink() { return readerLink_; }
    HidKeyTableLink *hidKeyTableLink() const { return hidLink_; }

    SheetKind kind() const override { return SheetKind::Serial; }
    void readConfiguration() override;
    ReaderImage image() const override;
    bool load() override;
    bool save() override;
    bool loadFile(const std::string &path) override;
    bool saveFile(const std::string &path, const std::string &readerModel = {}) override;
    bool saveBackupFile(const std::string &path, const std::string &readerModel) override;
    const char *fileExtension() const override { return "mkr"; }
    std::unique_ptr<SheetBase> freshSheet(ConnectContext &ctx, int handle, int baud) const override;

    CharSequencePage &sequencePage(SequenceKind kind) { return sequencePages_[kind]; }
    const CharSequencePage &sequencePage(SequenceKind kind) const { return sequencePages_[kind]; }

private:
    PerSequence<CharSequencePage> sequencePages_ = sequencePagesOf<CharSequencePage>();

public:
    // Pages.
    ParamPageSerial serialParams;
    ParamPageHid hidParams;
    CharSequencePage &prefix = sequencePage(SequenceKind::Prefix);
    DataPageSerial data1;
    DataPageSerial data2;
    CharSequencePage &suffix = sequencePage(SequenceKind::Suffix);
    CharSequencePage &removal = sequencePage(SequenceKind::Removal);
    CharSequencePage &separator = sequencePage(SequenceKind::Separator);
    // The keyboard table of the HID parameter page.
    KeyTable keyTable;

protected:
    std::vector<std::uint8_t> blockBytes(const ConfigBlock &block) const override;
    bool validateForProgram(int baud) override;
    bool programSteps(int &baud) override;
    void finishProgram() override;

private:
    bool anyModified() const;
    void clearModifiedAndSnapshots();
    bool validateDataPages();
    bool validateParameterPage();
    bool writeMkr(const std::string &path, const std::string &readerModel);
    // The write that changes the line's rate is sent: a plain serial link.
    bool setsBaudRate() const;
    void storeRecords(DataFormatRecord &r1, DataFormatRecord &r2, OperatingParameters &params) const;
    OperatingParameters storedParameters() const;
    void readSequence(const ConfigBlock &block);

    int baudRate_;
    unsigned versionDigit_ = 0;
    ReaderKeyTableLink readerLink_;
    HidKeyTableLink *hidLink_ = &readerLink_;
};

}  // namespace orvex::app
