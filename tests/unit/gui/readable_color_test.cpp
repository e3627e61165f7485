// Colours that carry meaning stay readable under a dark palette and are kept
// as designed under the light one.
#include <QtTest>

#include "gui/app/link_label.h"
#include "gui/app/readable_color.h"

using namespace orvex;

class ReadableColorTest : public QObject {
    Q_OBJECT

private slots:
    void contrastOfExtremes() {
        QCOMPARE(qRound(gui::contrastRatio(Qt::black, Qt::white)), 21);
        QCOMPARE(gui::contrastRatio(QColor(53, 53, 53), QColor(53, 53, 53)), 1.0);
    }

    void colours_data() {
        QTest::addColumn<QColor>("wanted");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("kept");
        const QColor light(239, 239, 239), white(255, 255, 255), dark(53, 53, 53);
        QTest::newRow("link blue on light grey") << QColor(0, 0, 255) << light << true;
        QTest::newRow("warning red on light grey") << QColor(255, 0, 0) << light << true;
        QTest::newRow("warning red on white list") << QColor(255, 0, 0) << white << true;
        QTest::newRow("quiet grey on light grey") << QColor(128, 128, 128) << light << true;
        QTest::newRow("link blue on dark grey") << QColor(0, 0, 255) << dark << false;
        QTest::newRow("warning red on dark grey") << QColor(255, 0, 0) << dark << false;
        QTest::newRow("dark red on dark grey") << QColor(192, 0, 0) << dark << false;
        QTest::newRow("pale yellow on white") << QColor(255, 255, 200) << white << false;
    }

    void colours() {
        QFETCH(QColor, wanted);
        QFETCH(QColor, background);
        QFETCH(bool, kept);
        const QColor shown = gui::readableOn(wanted, background);
        QCOMPARE(shown == wanted, kept);
        if (!kept) {
            QVERIFY(gui::contrastRatio(shown, background) >= 4.5);
            // A tint of the same colour, not some other one.
            QCOMPARE(shown.hsvHue(), wanted.hsvHue());
        }
    }

    void linkLabelUnderDarkPalette() {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(53, 53, 53));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        gui::LinkLabel line;
        line.setPalette(dark);
        line.setTextColor(QColor(0, 0, 255));
        QCOMPARE(line.textColor(), QColor(0, 0, 255));  // what the program means
        QVERIFY(gui::contrastRatio(line.palette().color(QPalette::WindowText), QColor(53, 53, 53)) >= 4.5);
    }
};

QTEST_MAIN(ReadableColorTest)
#include "readable_color_test.moc"
