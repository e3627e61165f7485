// Windows that keep their size: the serial sheet does not grow when the
// family changes what the data page shows (its buttons stay put), nor does any
// sheet when the pages it builds on first show appear, and message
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
#include "gui/sheets/sheet_page.h"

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

    // The sequence pages are built when first shown: they must fit the room
    // the pages built at once give the tabs, in both languages.
    void pagesBuiltOnFirstShowKeepTheSheetsSize_data() {
        QTest::addColumn<app::SheetKind>("kind");
        QTest::addColumn<app::CapabilityFlags>("flags");
        QTest::addColumn<bool>("english");
        const app::CapabilityFlags serial = app::kCapPlainSerial | app::kCapMifare | app::kCapTwoDataBlocks;
        const app::CapabilityFlags usbKeyboard = app::kCapHid | app::kCapMifare | app::kCapExtended;
        for (bool english : {false, true}) {
            const char *language = english ? "English" : "Deutsch";
            QTest::addRow("serial %s", language) << app::SheetKind::Serial << serial << english;
            QTest::addRow("USB keyboard %s", language) << app::SheetKind::Serial << usbKeyboard << english;
            QTest::addRow("keyboard wedge %s", language)
                << app::SheetKind::KeyboardWedge << app::kCapPs2 << english;
        }
    }
    void pagesBuiltOnFirstShowKeepTheSheetsSize() {
        QFETCH(app::SheetKind, kind);
        QFETCH(app::CapabilityFlags, flags);
        QFETCH(bool, english);
        if (english)
            QVERIFY(app::StringTable::instance().loadEnglish(ORVEX_SOURCE_DIR
                                                             "/resources/OrvexReaderSetupEng.ini"));
        GuiFixture f;
        const auto sheet = gui::createConfigurationSheet(nullptr, f.ctx, kind, 0, 19200, flags);
        sheet->setReadOnShow(false);
        sheet->show();
        QCoreApplication::processEvents();
        const QSize size = sheet->size();
        const QPoint buttons = sheet->programButton()->mapTo(sheet.get(), QPoint(0, 0));
        for (int i = 0; i < sheet->tabs()->count(); ++i) {
            sheet->tabs()->setCurrentIndex(i);
            QCoreApplication::processEvents();
            QVERIFY(sheet->pageAt(i)->isVisible());
            QCOMPARE(sheet->size(), size);
            QCOMPARE(sheet->programButton()->mapTo(sheet.get(), QPoint(0, 0)), buttons);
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
