// The user's guide (Markdown with pictures), shown in a window of its own
// when no PDF manual is installed: the program's "Handbuch" then still opens
// something a person can read, with no viewer of the desktop needed.
#pragma once

#include <QDialog>
#include <string>

class QTextBrowser;

namespace orvex::gui {

class GuideWindow : public QDialog {
    Q_OBJECT
public:
    GuideWindow(QWidget *parent, const std::string &guideFile);
    QTextBrowser *browser() const { return browser_; }

private:
    QTextBrowser *browser_;
};

}  // namespace orvex::gui
