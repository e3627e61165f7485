#include "gui/app/caption_room.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

namespace orvex::gui {

namespace {

// Window icon, the three title buttons and the frame's padding, generously:
// window managers differ.
constexpr int kTitleBarExtras = 140;
constexpr const char *kSpacerProperty = "orvexCaptionRoom";

// Holds the layout at least `width` wide: a spacer of no height, kept on the
// layout so a later caption resizes it. False when the layout takes none.
bool holdLayoutWidth(QLayout *layout, int width) {
    if (!layout) return false;
    if (auto *held = static_cast<QSpacerItem *>(layout->property(kSpacerProperty).value<void *>())) {
        held->changeSize(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        layout->invalidate();
        return true;
    }
    auto *spacer = new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    } else if (auto *box = qobject_cast<QBoxLayout *>(layout);
               box &&
               (box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop)) {
        box->addSpacerItem(spacer);
    } else {
        delete spacer;
        return false;
    }
    layout->setProperty(kSpacerProperty, QVariant::fromValue(static_cast<void *>(spacer)));
    return true;
}

class CaptionFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const bool shown = event->type() == QEvent::Show;
        const bool retitled = event->type() == QEvent::WindowTitleChange;
        if (shown || retitled) {
            auto *dialog = qobject_cast<QDialog *>(watched);
            if (dialog && dialog->isWindow() && (shown || dialog->isVisible())) ensureCaptionRoom(dialog);
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int captionWidth(const QWidget *window) {
    QFont title = QApplication::font();
    title.setBold(true);
    return QFontMetrics(title).horizontalAdvance(window->windowTitle()) + kTitleBarExtras;
}

void ensureCaptionRoom(QWidget *window) {
    if (window->windowTitle().isEmpty()) return;
    const int needed = captionWidth(window);
    // Message boxes and fixed-size dialogs take their width from the layout.
    if (!holdLayoutWidth(window->layout(), needed) && window->minimumWidth() < needed)
        window->setMinimumWidth(needed);
    if (window->layout()) window->layout()->activate();
    if (window->width() < needed) window->resize(needed, window->height());
}

void fitDialogsToCaptions() {
    static CaptionFilter *filter = nullptr;
    if (filter || !QCoreApplication::instance()) return;
    filter = new CaptionFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

}  // namespace orvex::gui
