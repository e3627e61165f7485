#include "gui/app/wait_input_gate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <algorithm>
#include <iterator>

#include "gui/app/wait_hook.h"

namespace orvex::gui {

namespace {

// What a person does with mouse, keyboard, touch or pen, and the shortcuts
// made of it (a menu shortcut would start a command).
constexpr QEvent::Type kInputEvents[] = {
    QEvent::MouseButtonPress,
    QEvent::MouseButtonRelease,
    QEvent::MouseButtonDblClick,
    QEvent::MouseMove,
    QEvent::KeyPress,
    QEvent::KeyRelease,
    QEvent::Wheel,
    QEvent::ContextMenu,
    QEvent::Shortcut,
    QEvent::ShortcutOverride,
    QEvent::TouchBegin,
    QEvent::TouchUpdate,
    QEvent::TouchEnd,
    QEvent::TabletPress,
    QEvent::TabletRelease,
    QEvent::TabletMove,
};

bool isInput(QEvent::Type type) {
    return std::find(std::begin(kInputEvents), std::end(kInputEvents), type) != std::end(kInputEvents);
}

}  // namespace

WaitInputGate::WaitInputGate(QWidget *cancelWidget, std::function<void()> onCancel)
    : cancelWidget_(cancelWidget), onCancel_(std::move(onCancel)) {
    qApp->installEventFilter(this);
    letInputThroughReaderWait(true);
}

WaitInputGate::~WaitInputGate() {
    letInputThroughReaderWait(false);
    qApp->removeEventFilter(this);
}

bool WaitInputGate::eventFilter(QObject *watched, QEvent *event) {
    // A message or dialog opened meanwhile takes its input as always.
    if (!isInput(event->type()) || QApplication::activeModalWidget()) return false;
    // The window hands each event on to the widget under the mouse or with
    // the focus; the widget's copy is the one to judge.
    if (qobject_cast<QWindow *>(watched)) return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        onCancel_();
        return true;
    }
    const auto *widget = qobject_cast<QWidget *>(watched);
    const bool toCancel =
        cancelWidget_ && widget && (widget == cancelWidget_ || cancelWidget_->isAncestorOf(widget));
    return !toCancel;
}

}  // namespace orvex::gui
