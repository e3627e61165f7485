// Windows that keep their size: the serial sheet does not grow when the
// family changes what the data page shows (its buttons stay put), and message
// boxes and dialogs are wide enough for their caption in both languages and
// at 200 %.
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "app/string_table.h"
#include "base/capabilities.h"
#include "common/gui_fixture.h"
#include "gui/app/caption_room.h"
#include "gui/app/main_window.h"
#include "gui/sheets/configuration_sheets.h"
#include "gui/sheets/serial_data_page.h"

using namespace orvex;
using gui::test::GuiFixture;

class WindowSizesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { app::StringTable::instance().useGerman(); }

    void sheetKeepsItsSizeWhateverTheFamily() {
        GuiFixture f;
        gui::SerialSheetDialog sheet(
            nullptr, f.ctx, 0, 19200,
            app::kCapMifare | app::kCapDesfire | app::kCapIcode1 | app::kCapExtended);
        sheet.setReadOnShow(false);
        sheet.show();
        sheet.showPage(app::sheet_pages::kData1);
        gui::SerialDataPage *page = sheet.dataPage(1);
        auto choose = [&](const char *family) {
            auto *box = qobject_cast<QAbstractButton *>(page->control(family));
            if (!box->isChecked()) box->click();
            QCoreApplication::processEvents();
            return std::pair(sheet.size(), sheet.programButton()->mapTo(&sheet, QPoint(0, 0)));
        };
        const auto first = choose("famIso");
        for (const char *family : {"famMifare", "famDesfire", "famIcode1", "famIso"}) {
            const auto now = choose(family);
            QCOMPARE(now.first, first.first);
            QCOMPARE(now.second, first.second);
        }
    }

    void dialogsAreAsWideAsTheirCaption_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("Deutsch") << false;
        QTest::newRow("English") << true;
    }
    void dialogsAreAsWideAsTheirCaption() {
        QFETCH(bool, english);
        qputenv("ORVEX_ENGLISH_STRINGS", ORVEX_SOURCE_DIR "/resources/OrvexReaderSetupEng.ini");
        GuiFixture f;
        gui::MainWindow frame(f.ctx, f.prompts);  // fits every dialog from now on
        english ? frame.switchToEnglish() : frame.switchToGerman();
        // A short question under the program's caption.
        int boxWidth = 0, needed = 0;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            boxWidth = box->width();
            needed = gui::captionWidth(box);
            box->reject();
        });
        gui::QtPrompts prompts(&frame);
        prompts.askYesNo("OK?", true);
        QVERIFY2(boxWidth >= needed, qPrintable(QStringLiteral("%1 < %2").arg(boxWidth).arg(needed)));

        // A sheet's caption is long.
        gui::SerialSheetDialog sheet(&frame, f.ctx, 0, 19200, app::kCapMifare);
        sheet.setReadOnShow(false);
        sheet.show();
        QVERIFY(sheet.width() >= gui::captionWidth(&sheet));
        frame.switchToGerman();
    }
};

QTEST_MAIN(WindowSizesTest)
#include "window_sizes_test.moc"
