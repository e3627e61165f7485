#include "gui/sheets/sheet_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/string_table.h"

#include "gui/app/ui_text.h"
#include "gui/sheets/sheet_page.h"
#include "sheets/safe_programming.h"

namespace orvex::gui {

namespace {
constexpr int kSave = 506, kLoad = 504, kProgram = 505, kCancel = 507;
}

SheetDialog::SheetDialog(QWidget *parent, app::ConnectContext &ctx, app::SheetBase &sheet)
    : QDialog(parent), ctx_(ctx), sheet_(sheet) {
    tabs_ = new QTabWidget(this);
    save_ = new QPushButton(this);
    load_ = new QPushButton(this);
    program_ = new QPushButton(this);
    cancel_ = new QPushButton(this);
    // Enter belongs to the active page, never to a button.
    for (QPushButton *b : {save_, load_, program_, cancel_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layoutStepRow();
    layoutButtons();

    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(load_, &QPushButton::clicked, this, [this] { load(); });
    connect(program_, &QPushButton::clicked, this, [this] { program(); });
    connect(cancel_, &QPushButton::clicked, this, &SheetDialog::reject);
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        if (SheetPage *p = currentPage()) p->activated();
    });
}

void SheetDialog::attachSheet() {
    sheet_.onRefused = [this](const std::string &pageId, const app::ValidationFailure &failure) {
        showPage(pageId);
        refusal_ = Refusal{pageId, failure.field, failure.selectPosition};
    };
    sheet_.onStep = [this](const app::ProgramStep &step) { showStep(step); };
    sheet_.onStepsDone = [this] {
        stepProgress_->setValue(stepProgress_->maximum());
        stepProgress_->repaint();
    };
}

void SheetDialog::layoutStepRow() {
    // The row keeps its height when idle so the window does not jump when a
    // run starts.
    stepLabel_ = new QLabel(this);
    // The window is disabled while the reader works; the step stays legible.
    QPalette legible = stepLabel_->palette();
    legible.setColor(QPalette::Disabled, QPalette::WindowText,
                     legible.color(QPalette::Active, QPalette::WindowText));
    stepLabel_->setPalette(legible);
    stepProgress_ = new QProgressBar(this);
    stepProgress_->setTextVisible(false);
    stepProgress_->setMaximumWidth(160);
    QSizePolicy keep = stepProgress_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    stepProgress_->setSizePolicy(keep);
    stepProgress_->hide();
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(stepLabel_, 1);
    row->addWidget(stepProgress_, 0);
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

void SheetDialog::showStep(const app::ProgramStep &step) {
    stepLabel_->setText(fromUtf8(app::programStepText(step)));
    stepProgress_->setRange(0, step.count);
    stepProgress_->setValue(step.index - 1);
    stepProgress_->show();
    // The reader call that follows keeps only paint events flowing: paint the
    // new step now rather than at the first wait.
    stepLabel_->repaint();
    stepProgress_->repaint();
}

void SheetDialog::clearStep() {
    stepLabel_->clear();
    stepProgress_->hide();
}

void SheetDialog::layoutButtons() {
    // "Speichern", "Laden", "Programmieren", "Abbrechen": equal widths, the
    // first flush left and the last flush right under the tabs.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    const QList<QPushButton *> order{save_, load_, program_, cancel_};
    for (int i = 0; i < order.size(); ++i) {
        if (i > 0) row->addStretch(1);
        order[i]->setMinimumWidth(110);
        row->addWidget(order[i], 0);
    }
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

void SheetDialog::addPage(SheetPage *page) {
    tieLabelsToFields(page);
    tabs_->addTab(page, QString());
    tabPages_.push_back({page->id(), page, page, nullptr});
}

void SheetDialog::addPageOnFirstShow(const std::string &id, std::function<SheetPage *()> build) {
    auto *slot = new QWidget;
    (new QVBoxLayout(slot))->setContentsMargins(0, 0, 0, 0);
    tabs_->addTab(slot, QString());
    tabPages_.push_back({id, slot, nullptr, std::move(build)});
}

SheetPage *SheetDialog::built(Tab &tab) const {
    if (!tab.page && tab.build) {
        tab.page = std::exchange(tab.build, nullptr)();
        tieLabelsToFields(tab.page);
        tab.slot->layout()->addWidget(tab.page);
        tab.page->retranslate();
        tab.page->refresh();
    }
    return tab.page;
}

int SheetDialog::tabOf(const std::string &id) const {
    for (size_t i = 0; i < tabPages_.size(); ++i)
        if (tabPages_[i].id == id) return int(i);
    return -1;
}

SheetPage *SheetDialog::page(const std::string &id) const { return pageAt(tabOf(id)); }

SheetPage *SheetDialog::pageAt(int tab) const {
    return tab >= 0 && size_t(tab) < tabPages_.size() ? built(tabPages_[size_t(tab)]) : nullptr;
}

SheetPage *SheetDialog::currentPage() const { return pageAt(tabs_->currentIndex()); }

void SheetDialog::showPage(const std::string &id) {
    if (const int tab = tabOf(id); tab >= 0) tabs_->setCurrentIndex(tab);
}

bool SheetDialog::runExclusive(const std::function<void()> &operation) {
    if (busy_) return false;
    busy_ = true;
    for (QPushButton *b : {save_, load_, program_, cancel_}) b->setEnabled(false);
    operation();
    for (QPushButton *b : {save_, load_, program_, cancel_}) b->setEnabled(true);
    busy_ = false;
    refreshPages();
    if (refusal_) {
        if (SheetPage *p = page(refusal_->page)) {
            showPage(refusal_->page);
            focusRefusedControl(p->control(refusal_->field), refusal_->selectPosition);
        }
        refusal_.reset();
    }
    return true;
}

void SheetDialog::readConfiguration() {
    if (readDone_) return;
    readDone_ = true;
    if (SheetPage *p = currentPage()) p->activated();
    runExclusive([this] { sheet_.readConfiguration(); });
    const auto &failed = sheet_.failedReads();
    withoutReader_ = std::find(failed.begin(), failed.end(), "connection") != failed.end();
    showReaderState();
    if (SheetPage *p = currentPage()) p->activated();
}

void SheetDialog::showReaderState() {
    setWindowTitle(fromUtf8(sheet_.title()) +
                   (withoutReader_ ? QStringLiteral(" (") + uiText("sheet.noReaderTitle") + QLatin1Char(')')
                                   : QString()));
    if (!stepProgress_->isVisible())
        stepLabel_->setText(withoutReader_ ? uiText("sheet.noReaderStatus") : QString());
}

app::ProgramOutcome SheetDialog::program() {
    app::ProgramOutcome outcome = app::ProgramOutcome::Stopped;
    // With a backup of the reader first and a read-back after; asks before
    // programming without a backup.
    runExclusive([&] {
        app::ProgramSafeguards safeguards;
        safeguards.askWithoutBackup = true;
        safeguards.doneMessageLast = true;
        outcome = app::programSafely(ctx_, sheet_, safeguards).outcome;
    });
    clearStep();
    // The connect routine explains only the failures it knows (no answer,
    // unsupported model); a port that cannot be opened went by silently.
    static constexpr int kExplainedByConnect[] = {app::ConnectNoAnswer, app::ConnectUnsupported,
                                                  app::ConnectProgrammer};
    if (outcome == app::ProgramOutcome::NoConnection &&
        std::find(std::begin(kExplainedByConnect), std::end(kExplainedByConnect), ctx_.lastResult) ==
            std::end(kExplainedByConnect))
        ctx_.prompts.showMessage(app::StringTable::instance().text("sheet.programNoReader"),
                                 app::MessageIcon::Warning);
    if (outcome == app::ProgramOutcome::Done) withoutReader_ = false;
    showReaderState();
    return outcome;
}

bool SheetDialog::load() {
    bool done = false;
    runExclusive([&] { done = sheet_.load(); });
    return done;
}

bool SheetDialog::save() {
    bool done = false;
    runExclusive([&] { done = sheet_.save(); });
    return done;
}

void SheetDialog::refreshPages() {
    forBuiltPages([](SheetPage *p) { p->refresh(); });
    for (const app::SheetPageInfo &info : sheet_.pages())
        if (const int tab = tabOf(info.id); tab >= 0) tabs_->setTabText(tab, fromUtf8(info.title));
    showReaderState();
}

void SheetDialog::retranslate() {
    // Alt+S/L/P (Speichern, Laden, Programmieren in both languages); Escape cancels.
    save_->setText(withMnemonic(uiText(kSave)));
    load_->setText(withMnemonic(uiText(kLoad)));
    program_->setText(withMnemonic(uiText(kProgram)));
    cancel_->setText(uiText(kCancel));
    sheet_.retranslateTitle();
    forBuiltPages([](SheetPage *p) { p->retranslate(); });
    refreshPages();
}

void SheetDialog::reject() {
    // Closing waits for the running operation; nothing is saved or asked.
    if (!busy_) QDialog::reject();
}

void SheetDialog::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (SheetPage *p = currentPage(); p && !busy_) p->enterPressed();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SheetDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!readDone_ && readOnShow_) QTimer::singleShot(0, this, [this] { readConfiguration(); });
}

void SheetDialog::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange && !tabPages_.empty()) retranslate();
    QDialog::changeEvent(event);
}

}  // namespace orvex::gui
