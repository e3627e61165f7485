#include "sheets/sheet_base.h"

#include "app/settings_store.h"
#include "app/string_table.h"
#include "base/message_ids.h"
#include "sheets/programming_stop.h"
#include "orvex/orvex.h"

#include <algorithm>

namespace orvex::app {

std::string folderOf(const std::string &path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

SheetBase::SheetBase(ConnectContext &ctx, int handle, CapabilityFlags caps)
    : portHandle(handle),
      ctx_(ctx),
      caps_(caps),
      title_(text(msg::kEnterProgramming)),
      lastPath_(ctx.settings.get(settings::kLastPath)) {
    captionLength_ = title_.size();
    char name[30] = {};
    if (Orvex_GetDeviceName(handle, name, sizeof name) > 0) deviceName_ = name;
}

ProgramOutcome SheetBase::program() {
    BusyScope busy(ctx_.prompts);
    writes_.clear();
    lastRefusal_.reset();

    int baud = 19200;
    CapabilityFlags flags = 0;
    portHandle = connectReader(ctx_, baud, flags, true);
    if (portHandle == 0) {
        if (namesFailedConnect_) showText(msg::kNoConnection);
        return ProgramOutcome::NoConnection;
    }
    if (refusesOtherModel_) {
        char name[30] = {};
        const std::string current = Orvex_GetDeviceName(portHandle, name, sizeof name) > 0 ? name : "";
        if (current != deviceName_) {
            closeReader(portHandle);
            ctx_.prompts.showMessage(StringTable::instance().format(msg::kWrongModel, deviceName_, current),
                                     MessageIcon::Warning);
            return ProgramOutcome::WrongModel;
        }
    }
    // Every page is checked before the first write, so a refused value
    // leaves the reader as it was.
    if (!validateForProgram(baud)) {
        closeReader(portHandle);
        return ProgramOutcome::Stopped;
    }
    if (!programSteps(baud)) {
        closeReader(portHandle);
        // A requested stop is reported with the parts written, not as an error of the reader.
        if (programmingStopSignal() == 0) showText(msg::kProgrammingFailed, MessageIcon::Error);
        return ProgramOutcome::Failed;
    }
    finishProgram();
    announceDone();
    return ProgramOutcome::Done;
}

void SheetBase::finishProgram() { closeReader(portHandle); }

ReaderContent SheetBase::programImage() const {
    ReaderContent image;
    for (const ConfigBlock *block : programmingOrder(kind())) image.*block->content = blockBytes(*block);
    return image;
}

bool SheetBase::writeBlocks(const std::function<bool(const ConfigBlock &)> &after) {
    for (const ConfigBlock *block : programmingOrder(kind())) {
        if (!write(block->what, blockBytes(*block), block->write)) return false;
        if (after && !after(*block)) return false;
    }
    return true;
}

void SheetBase::planSteps(const std::vector<std::string> &more) {
    std::vector<std::string> steps;
    for (const ConfigBlock *block : programmingOrder(kind())) steps.emplace_back(block->what);
    steps.insert(steps.end(), more.begin(), more.end());
    beginSteps(std::move(steps));
}

void SheetBase::retranslateTitle() {
    const std::string caption = text(msg::kEnterProgramming);
    title_ = caption + title_.substr(std::min(captionLength_, title_.size()));
    captionLength_ = caption.size();
}

void SheetBase::showText(int id, MessageIcon icon) { ctx_.prompts.showMessage(text(id), icon); }

void SheetBase::announceDone() {
    if (onStepsDone) onStepsDone();
    if (!holdDoneMessage) showText(msg::kProgrammingDone, MessageIcon::Information);
}

std::string fileMessageText(const FileMessage &message) {
    const std::string text = message.name.empty()
                                 ? ValidationFailure{message.id, message.args, message.key, 0}.text()
                                 : insertArguments(app::text(message.name), message.args);
    return message.key.empty() ? text : message.key + ": " + text;
}

void SheetBase::showFileMessages(const std::vector<FileMessage> &messages) {
    for (const FileMessage &m : messages) ctx_.prompts.showMessage(fileMessageText(m), MessageIcon::Warning);
}

void SheetBase::readFailed(const char *what) { failedReads_.push_back(what); }

std::optional<std::vector<std::uint8_t>> SheetBase::readBlock(const char *what,
                                                              int (*read)(int, unsigned char *, int)) {
    std::vector<std::uint8_t> block(255);
    const int n = read(portHandle, block.data(), static_cast<int>(block.size()));
    if (n < 0) {
        readFailed(what);
        return std::nullopt;
    }
    block.resize(static_cast<std::size_t>(n));
    return block;
}

bool SheetBase::linkForRead(int &baud) {
    if (portHandle != 0) return true;
    CapabilityFlags flags = caps_;
    portHandle = connectReader(ctx_, baud, flags, true);
    if (portHandle != 0) return true;
    readFailed("connection");
    return false;
}

void SheetBase::refuse(const std::string &page, const ValidationFailure &failure) {
    lastRefusal_ = std::make_pair(page, failure);
    ctx_.prompts.showMessage(failure.text(), MessageIcon::Warning);
    if (onRefused) onRefused(page, failure);
}

void SheetBase::beginSteps(std::vector<std::string> steps) { stepPlan_ = StepPlan(std::move(steps)); }

void SheetBase::announceStep(const std::string &what) {
    const ProgramStep step = stepPlan_.find(what);
    if (step.index > 0 && onStep) onStep(step);
}

bool SheetBase::beginStep(const std::string &what) {
    if (programmingStopSignal() != 0) return false;
    announceStep(what);
    return true;
}

bool SheetBase::write(const char *what, const std::vector<std::uint8_t> &bytes,
                      int (*send)(int, const unsigned char *, int)) {
    if (!beginStep(what)) return false;
    bool ok = send(portHandle, bytes.data(), static_cast<int>(bytes.size())) == 0;
    writes_.push_back({what, bytes, ok});
    return ok;
}

void SheetBase::titleWithPath(const std::string &path) {
    auto cut = title_.find(" - ");
    title_ = title_.substr(0, cut) + " - " + path;
}

void SheetBase::setLastPath(const std::string &path) {
    lastPath_ = path;
    ctx_.settings.set(settings::kLastPath, path);
}

}  // namespace orvex::app
