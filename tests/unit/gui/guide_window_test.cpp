// The user's guide: found beside the program's data, shown with its pictures
// when no PDF manual is installed, and every picture it names is there.
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include "app/main_commands.h"
#include "app/program_files.h"
#include "common/gui_fixture.h"
#include "gui/app/guide_window.h"
#include "gui/app/main_window.h"

using namespace orvex;

class GuideWindowTest : public QObject {
    Q_OBJECT

private slots:
    void installedGuideIsFoundAndShown() {
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkpath(QStringLiteral("guide/pictures")));
        QVERIFY(!app::guideIn(data.path().toStdString()));
        QFile guide(data.filePath(QStringLiteral("guide/guide.md")));
        QVERIFY(guide.open(QIODevice::WriteOnly));
        guide.write("Intro line\n\n# Reader guide\n\n![The window](pictures/window.png)\n");
        guide.close();
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(data.filePath(QStringLiteral("guide/pictures/window.png"))));

        const auto found = app::guideIn(data.path().toStdString());
        QVERIFY(found);
        gui::GuideWindow window(nullptr, *found);
        QCOMPARE(window.windowTitle(), QStringLiteral("Reader guide"));
        QVERIFY(window.browser()->toPlainText().contains(QStringLiteral("Reader guide")));
        // The picture resolves against the guide's folder.
        const QVariant image = window.browser()->loadResource(QTextDocument::ImageResource,
                                                              QUrl(QStringLiteral("pictures/window.png")));
        QVERIFY(image.isValid());
    }

    void projectGuideNamesOnlyPicturesThatExist() {
        const auto guide = app::findGuide();
        QVERIFY2(guide, "docs/guide.md not found from the build folder");
        QFile file(QString::fromStdString(*guide));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const QDir folder = QFileInfo(file).dir();
        int pictures = 0;
        static const QRegularExpression reference(QStringLiteral(R"(!\[[^\]]*\]\(([^)]+)\))"));
        for (const QRegularExpressionMatch &m : reference.globalMatch(text)) {
            ++pictures;
            QVERIFY2(folder.exists(m.captured(1)), qPrintable(m.captured(1)));
        }
        QVERIFY(pictures > 0);
    }

    void manualCommandShowsOneGuideWindow() {
        // No PDF manual beside the test program or in the source tree's data.
        QVERIFY(!app::findManual());
        gui::test::GuiFixture f;
        gui::MainWindow frame(f.ctx, f.prompts);
        frame.runCommand(app::CmdHelp);
        frame.runCommand(app::CmdHelp);  // brings the same window to the front
        const auto guides = frame.findChildren<gui::GuideWindow *>();
        QCOMPARE(guides.size(), 1);
        QVERIFY(guides.front()->isVisible());
        QCOMPARE(guides.front()->windowTitle(), QStringLiteral("Orvex ReaderSetup — user's guide"));
    }
};

QTEST_MAIN(GuideWindowTest)
#include "guide_window_test.moc"
