// The desktop program's language on a start: the stored choice, else the
// session's locale; the first start stores what it chose.
#include <QtTest>

#include "app/string_table.h"
#include "common/gui_fixture.h"
#include "gui/app/main_window.h"

using namespace orvex;
using gui::test::GuiFixture;

class UserLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        app::StringTable::instance().useGerman();
        qputenv("ORVEX_ENGLISH_STRINGS", ORVEX_SOURCE_DIR "/resources/OrvexReaderSetupEng.ini");
    }
    void cleanup() {
        qunsetenv("LC_ALL");
        qputenv("LC_MESSAGES", "de_DE.UTF-8");
    }

    void startFollowsStoreThenLocale_data() {
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<int>("stored");  // -1: nothing stored
        QTest::addColumn<int>("language");
        QTest::newRow("English session, first start") << QByteArray("en_US.UTF-8") << -1 << 1;
        QTest::newRow("German session, first start") << QByteArray("de_CH.UTF-8") << -1 << 0;
        QTest::newRow("C locale, first start") << QByteArray("C") << -1 << 1;
        QTest::newRow("stored German wins") << QByteArray("en_US.UTF-8") << 0 << 0;
        QTest::newRow("stored English wins") << QByteArray("de_DE.UTF-8") << 1 << 1;
    }
    void startFollowsStoreThenLocale() {
        QFETCH(QByteArray, lang);
        QFETCH(int, stored);
        QFETCH(int, language);
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
        qputenv("LANG", lang);
        GuiFixture f;
        if (stored >= 0) f.settings.set(app::settings::kLanguage, stored);
        {
            gui::MainWindow frame(f.ctx, f.prompts);
            QCOMPARE(frame.language(), language);
            // Stored at once, as a switch would be kept: a crash before the close keeps it too.
            QCOMPARE(f.settings.get(app::settings::kLanguage), stored >= 0 ? stored : language);
            QVERIFY(f.prompts.messages.empty());
            frame.switchToGerman();
        }
    }
};

QTEST_MAIN(UserLanguageTest)
#include "user_language_test.moc"
