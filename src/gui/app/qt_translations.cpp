#include "gui/app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace orvex::gui {

bool useQtTranslations(bool german) {
    static QTranslator *installed = nullptr;
    if (!german) {
        if (installed) QCoreApplication::removeTranslator(installed);
        return true;
    }
    if (!installed) {
        auto *catalogue = new QTranslator(QCoreApplication::instance());
        // "qt_de" bundles qtbase's catalogue with the other modules' ones.
        if (!catalogue->load(QStringLiteral("qt_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete catalogue;
            return false;
        }
        installed = catalogue;
    }
    return QCoreApplication::installTranslator(installed);
}

}  // namespace orvex::gui
