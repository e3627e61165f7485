// What both configuration sheets share: the link handle, the
// capability word, the title, the remembered .mkp path, and how a sheet
// talks to the person (messages, questions, file choosers, focus on a
// refused control) and reports what it wrote.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/capabilities.h"
#include "app/connect.h"
#include "app/main_commands.h"
#include "base/file_message.h"
#include "params/config_blocks.h"
#include "params/content_compare.h"
#include "params/page_model.h"
#include "sheets/program_steps.h"

namespace orvex::app {

// One block or command the programming sent, in order.
struct SheetWrite {
    std::string what;                 // "prefix", "data", "isoOption", "parameters", ...
    std::vector<std::uint8_t> bytes;  // the data sent
    bool ok = true;
};

enum class ProgramOutcome {
    Done,          // message 509
    Failed,        // message 510 (a write failed)
    Stopped,       // a page refused a value; its message was shown
    WrongModel,    // message 141, nothing written
    NoConnection,  // the connect routine's message (serial sheet: then 522)
};

// Page names used when a sheet reports a refused value.
namespace sheet_pages {
inline constexpr const char *kParameters = "parameters";
inline constexpr const char *kData1 = "data1";
inline constexpr const char *kData2 = "data2";
inline constexpr const char *kData = "data";
}  // namespace sheet_pages

// One tab of a sheet: a stable id and the title shown.
struct SheetPageInfo {
    std::string id;  // "parameters", "prefix", "data1", "data2", "suffix", "removal", "separator"
    std::string title;
};

class SheetBase {
public:
    SheetBase(ConnectContext &ctx, int portHandle, CapabilityFlags caps);
    SheetBase(const SheetBase &) = delete;
    SheetBase &operator=(const SheetBase &) = delete;
    virtual ~SheetBase() = default;

    virtual SheetKind kind() const = 0;
    // The tabs in the order shown, with titles of the current language.
    virtual std::vector<SheetPageInfo> pages() const = 0;
    // Fills the pages from the reader (connecting first when the sheet has
    // no open link; a failed connect is the failed read "connection").
    virtual void readConfiguration() = 0;
    // "Programmieren" of the page values: connects, checks every page before
    // the first write, then writes the blocks in the reader's programming
    // order and what the sheet sends besides them.
    ProgramOutcome program();
    // Everything "Programmieren" would write from the page values.
    virtual ReaderImage image() const = 0;
    // The blocks "Programmieren" writes from the current page values, in the
    // form the read-content report takes (no validation, nothing sent).
    ReaderContent programImage() const;

    // "Laden": may ask 516 (and save first), then the open-file chooser.
    virtual bool load() = 0;
    // "Speichern": validates, then the save-file chooser. True when saved.
    virtual bool save() = 0;
    // The file steps without choosers and questions. A load fails (false,
    // messages shown) when the file cannot be read or any of its values gave
    // a message: the pages would not hold what the file does.
    virtual bool loadFile(const std::string &path) = 0;
    // readerModel: the model the pages were read from (read-config).
    virtual bool saveFile(const std::string &path, const std::string &readerModel = {}) = 0;
    // The page values as this sheet's kind of file, remembering nothing (no
    // title, folder or modified state changes): backups of a reader. The
    // reader's model goes into the same write, so a file is whole or not
    // written.
    virtual bool saveBackupFile(const std::string &path, const std::string &readerModel) = 0;
    // The extension of that kind of file: "mkr" or "mkp".
    virtual const char *fileExtension() const = 0;
    // A sheet of the same kind and capabilities on the open link handle,
    // with the pages as a new sheet has them.
    virtual std::unique_ptr<SheetBase> freshSheet(ConnectContext &ctx, int handle, int baud) const = 0;

    // The model of the reader on the link the sheet was made for.
    const std::string &deviceName() const { return deviceName_; }
    int portHandle = 0;
    // Reads take exactly what the reader holds and ask nothing: the sheet is
    // a backup or a read-back, not one a person edits.
    bool readAsHeld = false;
    // "Programmieren" keeps its success message to itself (the caller shows
    // it once the run around it has ended).
    bool holdDoneMessage = false;
    CapabilityFlags capabilities() const { return caps_; }
    const std::string &title() const { return title_; }
    // After a language switch: the caption in the new language, the rest of
    // the title (device name, file path) kept.
    void retranslateTitle();
    const std::string &lastPath() const { return lastPath_; }

    // Called with the page and the control to focus when a page refuses a
    // value (after its message was shown); the desktop program activates the
    // page and focuses the control.
    std::function<void(const std::string &page, const ValidationFailure &)> onRefused;
    // The refusal of the last operation, if any.
    const std::optional<std::pair<std::string, ValidationFailure>> &lastRefusal() const {
        return lastRefusal_;
    }
    // Called as "Programmieren" enters each of its steps, before the step's
    // first byte goes out; the desktop program shows it while it waits.
    std::function<void(const ProgramStep &)> onStep;
    // Called once the last step of a successful "Programmieren" has ended.
    std::function<void()> onStepsDone;
    // Everything the last Program sent.
    const std::vector<SheetWrite> &writes() const { return writes_; }
    // The blocks readConfiguration could not read ("parameters", "data",
    // "prefix", ...); the pages of those keep what they held.
    const std::vector<std::string> &failedReads() const { return failedReads_; }

protected:
    // The bytes a block is programmed with, from the page values.
    virtual std::vector<std::uint8_t> blockBytes(const ConfigBlock &block) const = 0;
    // Checks every page before the first write (the link runs at `baud`);
    // a refusal is shown and recorded.
    virtual bool validateForProgram(int baud) = 0;
    // The writes of "Programmieren" once the pages were checked; false at
    // the first write the reader refused or a requested stop.
    virtual bool programSteps(int &baud) = 0;
    // After the steps: closes the link (and sends what needs it closed).
    virtual void finishProgram();
    // The blocks in the reader's programming order; `after` runs once a
    // block is written (a write that belongs to it). False at the first
    // failure.
    bool writeBlocks(const std::function<bool(const ConfigBlock &)> &after = {});
    // The steps of the run now starting: the blocks, then `more`.
    void planSteps(const std::vector<std::string> &more);

    void showText(int id, MessageIcon icon = MessageIcon::Warning);
    // The steps are done (onStepsDone); message 509, unless holdDoneMessage.
    void announceDone();
    void refuse(const std::string &page, const ValidationFailure &failure);
    void showFileMessages(const std::vector<FileMessage> &messages);
    void readFailed(const char *what);
    // The link a read works on: the open one, or a new connection at `baud`
    // (the rate it settled on comes back there). False, recorded as the failed
    // read "connection", when the reader cannot be reached.
    bool linkForRead(int &baud);
    // One block read of up to 255 bytes; nullopt (and `what` recorded as a
    // failed read) when the reader gave no valid answer.
    std::optional<std::vector<std::uint8_t>> readBlock(const char *what,
                                                       int (*read)(int, unsigned char *, int));
    // Nothing is sent (and false returned) once a stop was requested
    // (programming_stop.h); the write is then not recorded.
    bool write(const char *what, const std::vector<std::uint8_t> &bytes,
               int (*send)(int, const unsigned char *, int));
    // Announces a step that is no single write(); false, and the step is not
    // to begin, once a stop was requested.
    bool beginStep(const std::string &what);
    // The steps of the run now starting; write() and announceStep() report
    // the steps of this plan to onStep.
    void beginSteps(std::vector<std::string> steps);
    void announceStep(const std::string &what);
    // Title up to its first " - ", then " - " and the path.
    void titleWithPath(const std::string &path);
    void setLastPath(const std::string &path);

    ConnectContext &ctx_;
    CapabilityFlags caps_;
    std::string deviceName_;
    // "Programmieren" refuses a reader of another model than the sheet's
    // (message 141), and names a failed connect with message 522.
    bool refusesOtherModel_ = false;
    bool namesFailedConnect_ = false;
    std::string title_;
    std::size_t captionLength_ = 0;  // the caption's part of title_
    std::string lastPath_;
    std::optional<std::pair<std::string, ValidationFailure>> lastRefusal_;
    std::vector<SheetWrite> writes_;
    std::vector<std::string> failedReads_;
    StepPlan stepPlan_;
};

// A file message as shown: "Section/Key: " before the text when it names a key.
std::string fileMessageText(const FileMessage &message);

// The folder part of a path (text before the last "/"), "" without one.
std::string folderOf(const std::string &path);

}  // namespace orvex::app
