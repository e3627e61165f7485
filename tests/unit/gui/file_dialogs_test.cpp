// The file dialogs of the sheets: a name typed without extension is saved
// with the sheet kind's one (so "Laden" lists it), and the dialogs speak the
// program's language, following the switch.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "app/string_table.h"
#include "base/capabilities.h"
#include "common/gui_fixture.h"
#include "gui/app/main_window.h"
#include "gui/sheets/configuration_sheets.h"

using namespace orvex;
using gui::test::GuiFixture;

namespace {

// The captions of the next file dialog, read while it is open; then cancelled.
QStringList captionsOfNextFileDialog(const std::function<void()> &open) {
    QStringList captions;
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &captions] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) return;  // not open yet
        timer->stop();
        timer->deleteLater();
        for (QPushButton *b : dialog->findChildren<QPushButton *>()) captions << b->text();
        for (QLabel *l : dialog->findChildren<QLabel *>()) captions << l->text();
        dialog->reject();
    });
    timer->start(10);
    open();
    return captions;
}

}  // namespace

class FileDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { app::StringTable::instance().useGerman(); }

    void saveAddsTheKindsExtension_data() {
        QTest::addColumn<bool>("wedge");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("mkr") << false << "walk1"
                             << "walk1.mkr";
        QTest::newRow("mkp") << true << "walk1"
                             << "walk1.mkp";
        QTest::newRow("own extension kept") << false << "walk1.txt"
                                            << "walk1.txt";
    }
    void saveAddsTheKindsExtension() {
        QFETCH(bool, wedge);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        GuiFixture f;
        auto dialog = gui::createConfigurationSheet(
            nullptr, f.ctx, wedge ? app::SheetKind::KeyboardWedge : app::SheetKind::Serial, 0, 19200,
            wedge ? app::kCapPs2 : app::kCapMifare);
        dialog->setReadOnShow(false);
        gui::test::answerNextFileDialog(f.dir.filePath(typed));
        QVERIFY(dialog->save());
        QVERIFY(std::filesystem::exists(f.file(saved.toUtf8().constData())));
        if (typed != saved) QVERIFY(!std::filesystem::exists(f.file(typed.toUtf8().constData())));
    }

    void fileDialogsFollowTheLanguage() {
        qputenv("ORVEX_ENGLISH_STRINGS", ORVEX_SOURCE_DIR "/resources/OrvexReaderSetupEng.ini");
        GuiFixture f;
        gui::MainWindow frame(f.ctx, f.prompts);
        const auto open = [&] { f.prompts.chooseOpenFile("x", "Lumo (*.mkr)", f.dir.path().toStdString()); };
        const QStringList german = captionsOfNextFileDialog(open);
        QVERIFY2(german.contains(QStringLiteral("Abbrechen")), qPrintable(german.join('|')));
        QVERIFY2(!german.contains(QStringLiteral("Cancel")), qPrintable(german.join('|')));
        frame.switchToEnglish();
        const QStringList english = captionsOfNextFileDialog(open);
        QVERIFY2(english.contains(QStringLiteral("Cancel")), qPrintable(english.join('|')));
        frame.switchToGerman();
        QVERIFY(captionsOfNextFileDialog(open).contains(QStringLiteral("Abbrechen")));
    }
};

QTEST_MAIN(FileDialogsTest)
#include "file_dialogs_test.moc"
