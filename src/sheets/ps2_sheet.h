// The configuration sheet of keyboard-wedge readers (CPS2EinstellDlg): key
// stroke pages, one data page and the timing parameters, the shorter
// programming sequence and the .mkp files.
#pragma once

#include <string>
#include <vector>

#include "keys/key_stroke_page.h"
#include "sheets/serial_sheet.h"
#include "sheets/sheet_base.h"
#include "params/content_report.h"
#include "params/data_page_ps2.h"
#include "params/param_page_ps2.h"

namespace orvex::app {

class Ps2Sheet : public SheetBase {
public:
    Ps2Sheet(ConnectContext &ctx, int handle, CapabilityFlags caps);

    std::vector<SheetPageInfo> pages() const override;

    SheetKind kind() const override { return SheetKind::KeyboardWedge; }
    void readConfiguration() override;
    ReaderImage image() const override;
    // "Laden": open-file chooser, may ask 516 and save first.
    bool load() override;
    // "Speichern": validates, then the save-file chooser.
    bool save() override;
    // A missing file reads as the defaults.
    bool loadFile(const std::string &path) override;
    bool saveFile(const std::string &path, const std::string &readerModel = {}) override;
    bool saveBackupFile(const std::string &path, const std::string &readerModel) override;
    const char *fileExtension() const override { return "mkp"; }
    std::unique_ptr<SheetBase> freshSheet(ConnectContext &ctx, int handle, int baud) const override;

    // The 11-byte block "Programmieren" writes (after validation).
    std::vector<std::uint8_t> buildBlock() const;

    KeyStrokePage &sequencePage(SequenceKind kind) { return sequencePages_[kind]; }
    const KeyStrokePage &sequencePage(SequenceKind kind) const { return sequencePages_[kind]; }

private:
    PerSequence<KeyStrokePage> sequencePages_ = sequencePagesOf<KeyStrokePage>();

public:
    ParamPagePs2 params;
    KeyStrokePage &prefix = sequencePage(SequenceKind::Prefix);
    DataPagePs2 data;
    KeyStrokePage &suffix = sequencePage(SequenceKind::Suffix);
    KeyStrokePage &removal = sequencePage(SequenceKind::Removal);
    KeyStrokePage &separator = sequencePage(SequenceKind::Separator);

protected:
    std::vector<std::uint8_t> blockBytes(const ConfigBlock &block) const override;
    bool validateForProgram(int baud) override;
    bool programSteps(int &baud) override;

private:
    void readSequence(const ConfigBlock &block);
    bool writeFileContent(const std::string &path, const std::string &readerModel = {});
    bool validatePages();
};

}  // namespace orvex::app
