#include "gui/app/guide_window.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace orvex::gui {

namespace {

// The text of the guide's first "# " heading.
QString headingOf(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1String("# "))) return line.mid(2).trimmed();
    }
    return {};
}

}  // namespace

GuideWindow::GuideWindow(QWidget *parent, const std::string &guideFile) : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    browser_ = new QTextBrowser(this);
    browser_->setOpenExternalLinks(true);  // web addresses go to the desktop's browser
    const QFileInfo file(QString::fromStdString(guideFile));
    // Pictures are named relative to the guide's folder.
    browser_->setSearchPaths({file.absolutePath()});
    browser_->setSource(QUrl::fromLocalFile(file.absoluteFilePath()), QTextDocument::MarkdownResource);
    const QString title = headingOf(file.absoluteFilePath());
    browser_->setAccessibleName(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    setWindowTitle(title.isEmpty() ? file.completeBaseName() : title);
    resize(900, 700);
}

}  // namespace orvex::gui
