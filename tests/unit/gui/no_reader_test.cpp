// "Konfigurieren" with no reader at the stored port: the interface dialog
// says why it opened, the status line said what was tried, the sheet that
// follows is marked as one without a reader, and "Programmieren" there says
// that nothing was programmed. A stored port that does not answer can be
// given up from the status bar while it is tried.
#include <pty.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include "app/main_commands.h"
#include "app/string_table.h"
#include "common/gui_fixture.h"
#include "gui/app/interface_dialog.h"
#include "gui/app/main_window.h"
#include "gui/app/wait_hook.h"
#include "gui/sheets/sheet_dialog.h"

using namespace orvex;
using gui::test::GuiFixture;

namespace {

// Runs `act` on the next modal window of type T once `ready` holds for it.
template <typename T>
void onNextModal(std::function<bool(T *)> ready, std::function<void(T *)> act) {
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ready, act] {
        auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!window || !ready(window)) return;
        timer->stop();
        timer->deleteLater();
        act(window);
    });
    timer->start(10);
}

QString text(const char *name) { return QString::fromStdString(app::StringTable::instance().text(name)); }

}  // namespace

class NoReaderTest : public QObject {
    Q_OBJECT

private slots:
    void init() { app::StringTable::instance().useGerman(); }

    void configureWithoutReaderSaysSoEverywhere() {
        GuiFixture f;
        f.settings.set(app::settings::kPortName, "/dev/orvex-no-such-port");
        f.settings.set(app::settings::kPortBaudrate, 9600);
        gui::MainWindow frame(f.ctx, f.prompts);
        frame.show();
        // What the status line said while the port was tried.
        QStringList statusShown;
        connect(frame.statusBar(), &QStatusBar::messageChanged, this,
                [&](const QString &message) { statusShown << message; });

        QString reason;
        onNextModal<gui::InterfaceDialog>([](auto *) { return true; },
                                          [&](gui::InterfaceDialog *dialog) {
                                              if (dialog->reasonLabel()->isVisibleTo(dialog))
                                                  reason = dialog->reasonLabel()->text();
                                              dialog->reject();
                                          });
        QString title, status;
        onNextModal<gui::SheetDialog>([](gui::SheetDialog *sheet) { return sheet->withoutReader(); },
                                      [&](gui::SheetDialog *sheet) {
                                          title = sheet->windowTitle();
                                          status = sheet->stepLabel()->text();
                                          sheet->programButton()->click();
                                          sheet->cancelButton()->click();
                                      });
        frame.runCommand(app::CmdConfigure);

        QVERIFY2(statusShown.contains("Suche Leser an /dev/orvex-no-such-port, 9600 Baud …"),
                 qPrintable(statusShown.join('|')));
        QCOMPARE(reason, text("interface.reason").replace("%s", "/dev/orvex-no-such-port"));
        QVERIFY2(title.endsWith(" (ohne Leser)"), qPrintable(title));
        QCOMPARE(status, text("sheet.noReaderStatus"));
        QCOMPARE(f.prompts.messages.back(), app::StringTable::instance().text("sheet.programNoReader"));
    }

    void searchOfASilentPortCanBeCancelled() {
        // A serial port where nothing answers: the baud hunt would try five
        // rates of a second each.
        int master = -1, slave = -1;
        char name[128] = {};
        QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
        gui::installReaderWaitHook();  // as the program does: windows live while a reader is awaited
        const struct {
            const char *how;
            std::function<void(gui::MainWindow &)> cancel;
        } cases[] = {
            {"Cancel button",
             [](gui::MainWindow &w) { QTest::mouseClick(w.cancelSearchButton(), Qt::LeftButton); }},
            {"Escape key", [](gui::MainWindow &w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        };
        for (const auto &c : cases) {
            GuiFixture f;
            f.settings.set(app::settings::kPortName, name);
            f.settings.set(app::settings::kPortBaudrate, 9600);
            f.settings.set(app::settings::kPortTimeoutConnect, 1000);
            gui::MainWindow frame(f.ctx, f.prompts);
            frame.show();
            // Runs inside the reader's wait, as a person's click would arrive.
            bool buttonShown = false;
            QTimer::singleShot(300, &frame, [&] {
                buttonShown = frame.cancelSearchButton()->isVisible();
                c.cancel(frame);
            });
            QString reason;
            onNextModal<gui::InterfaceDialog>([](auto *) { return true; },
                                              [&](gui::InterfaceDialog *dialog) {
                                                  reason = dialog->reasonLabel()->text();
                                                  dialog->reject();
                                              });
            QElapsedTimer clock;
            clock.start();
            frame.identifyAtStartup();
            QVERIFY2(buttonShown, c.how);
            // Given up after the rate being tried, not after all five.
            QVERIFY2(clock.elapsed() < 3500,
                     qPrintable(QString("%1: %2 ms").arg(c.how).arg(clock.elapsed())));
            QCOMPARE(reason, text("interface.searchCancelled").replace("%s", name));
            QVERIFY(!frame.cancelSearchButton()->isVisible());
        }
        gui::removeReaderWaitHook();
        close(slave);
        close(master);
    }
};

QTEST_MAIN(NoReaderTest)
#include "no_reader_test.moc"
