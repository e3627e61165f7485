// The sheet's step bar while "Programmieren" runs against a simulated serial
// reader: when the run reports success the bar is full, not at the share of
// the steps begun.
#include <QLabel>
#include <QProgressBar>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/string_table.h"
#include "base/message_ids.h"
#include "common/gui_fixture.h"
#include "gui/sheets/char_sequence_page.h"
#include "gui/sheets/configuration_sheets.h"

using namespace orvex;
using gui::test::GuiFixture;

namespace {

// Notes the step bar as each message is shown.
struct BarWatchingPrompts : gui::test::ScriptedPrompts {
    QProgressBar *bar = nullptr;
    std::vector<std::pair<int, int>> barAtMessage;  // value, maximum
    void showMessage(const std::string &text, app::MessageIcon icon) override {
        if (bar) barAtMessage.emplace_back(bar->value(), bar->maximum());
        ScriptedPrompts::showMessage(text, icon);
    }
};

}  // namespace

class ProgrammingProgressTest : public QObject {
    Q_OBJECT

private slots:
    void init() { app::StringTable::instance().useGerman(); }

    void barIsFullWhenTheRunSucceeds() {
        GuiFixture f;
        f.attach("164U");
        BarWatchingPrompts prompts;
        app::ConnectContext ctx(f.settings, prompts);
        ctx.devices = {};
        int baud = 19200;
        app::CapabilityFlags flags = 0;
        const int handle = app::connectReader(ctx, baud, flags, false);
        QVERIFY(handle > 0);
        gui::SerialSheetDialog sheet(nullptr, ctx, handle, baud, flags);
        sheet.readConfiguration();
        gui::CharSequencePageWidget *prefix = sheet.sequencePage("prefix");
        prefix->inputEdit()->setText("x");
        prefix->insertButton()->click();

        prompts.bar = sheet.stepProgress();
        QCOMPARE(sheet.program(), app::ProgramOutcome::Done);
        QCOMPARE(prompts.messages, std::vector<std::string>{app::text(app::msg::kProgrammingDone)});
        const auto [value, maximum] = prompts.barAtMessage.back();
        QVERIFY(maximum > 1);
        QCOMPARE(value, maximum);
    }
};

QTEST_MAIN(ProgrammingProgressTest)
#include "programming_progress_test.moc"
