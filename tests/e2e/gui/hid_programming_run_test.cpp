// "Programmieren" on the sheet of a USB keyboard reader whose table differs
// from the computer's: the layout question belongs to opening the sheet, the
// backup holds exactly the reader's table, and the success message is the
// run's last word (closing it starts no further reading).
#include <QtTest>
#include <filesystem>

#include "app/string_table.h"
#include "base/capabilities.h"
#include "base/ini_file.h"
#include "base/message_ids.h"
#include "common/gui_fixture.h"
#include "gui/sheets/configuration_sheets.h"
#include "params/key_table_file.h"
#pragma push_macro("emit")
#undef emit
#include "common/hid_sim_reader.h"
#pragma pop_macro("emit")

using namespace orvex;
using gui::test::GuiFixture;

namespace {

// Notes how many key-table steps had run when each message was shown.
struct StepCountingPrompts : gui::test::ScriptedPrompts {
    int steps = 0;
    std::vector<int> stepsAtMessage;
    void showMessage(const std::string &text, app::MessageIcon icon) override {
        stepsAtMessage.push_back(steps);
        ScriptedPrompts::showMessage(text, icon);
    }
};

}  // namespace

class HidProgrammingRunTest : public QObject {
    Q_OBJECT

private slots:
    void init() { app::StringTable::instance().useGerman(); }

    void backupHoldsTheReadersTableAndSuccessComesLast() {
        test::HidSimReader reader("us");
        GuiFixture f;
        StepCountingPrompts prompts;
        app::ConnectContext ctx(f.settings, prompts);
        const std::string state = f.file("state");
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        f.settings.set(app::settings::kPortName, "USB: 73011234 HID");
        f.settings.set(app::settings::kShowLayoutError, 1);
        ctx.devices.usbDevices = app::systemDeviceLists().usbDevices;
        int baud = 19200;
        app::CapabilityFlags flags = 0;
        const int handle = app::connectReader(ctx, baud, flags, false);
        QVERIFY(handle > 0);

        gui::SerialSheetDialog sheet(nullptr, ctx, handle, baud, flags);
        int questions = 0;
        // "Ja": take the computer's table.
        sheet.sheet().readerKeyTableLink().layoutQuestion = [&](app::KeyTable &table) {
            ++questions;
            table = app::hostKeyTable();
        };
        sheet.sheet().readerKeyTableLink().progress = [&](app::KeyTableStep, int, int) { ++prompts.steps; };
        sheet.readConfiguration();
        QCOMPARE(questions, 1);
        const app::KeyTable readersTable = [&] {
            app::KeyTable held;
            int h = app::connectReader(ctx, baud, flags, false);
            sheet.sheet().readerKeyTableLink().readFromReader(h, held);
            app::closeReader(h);
            return held;
        }();
        QVERIFY(readersTable != app::hostKeyTable());

        QCOMPARE(sheet.program(), app::ProgramOutcome::Done);
        unsetenv("XDG_STATE_HOME");
        QCOMPARE(questions, 1);

        namespace fs = std::filesystem;
        std::vector<fs::path> backups;
        for (const auto &e : fs::directory_iterator(state + "/orvex-readersetup/backups"))
            backups.push_back(e.path());
        QCOMPARE(backups.size(), std::size_t(1));
        app::IniFile file;
        QVERIFY(file.open(backups.front().string(), false, false, true));
        app::KeyTable backedUp;
        QVERIFY(app::loadKeyTable(file, backedUp));
        QVERIFY(backedUp == readersTable);

        QCOMPARE(prompts.messages.size(), std::size_t(1));
        QCOMPARE(prompts.messages.back(), app::text(app::msg::kProgrammingDone));
        QCOMPARE(prompts.stepsAtMessage.back(), prompts.steps);
    }
};

QTEST_MAIN(HidProgrammingRunTest)
#include "hid_programming_run_test.moc"
