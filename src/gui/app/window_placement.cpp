#include "gui/app/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace orvex::gui {

namespace {
// The part of the title bar that must be on a screen to grab the window.
constexpr int kTitleHeight = 20;
constexpr int kGripWidth = 100;
}  // namespace

QPoint reachableFramePosition(QPoint wanted, QSize size, const std::vector<QRect> &screens, QRect primary) {
    const QRect titleBar(wanted, QSize(size.width(), kTitleHeight));
    for (const QRect &screen : screens) {
        const QRect shown = screen.intersected(titleBar);
        if (shown.height() == kTitleHeight && shown.width() >= std::min(kGripWidth, size.width()))
            return wanted;
    }
    // Onto the primary screen, as near to the wish as the window fits.
    const int x =
        std::clamp(wanted.x(), primary.left(), std::max(primary.left(), primary.right() + 1 - size.width()));
    const int y =
        std::clamp(wanted.y(), primary.top(), std::max(primary.top(), primary.bottom() + 1 - size.height()));
    return {x, y};
}

void placeFrame(QWidget *window, QPoint framePosition) {
    std::vector<QRect> screens;
    for (QScreen *screen : QGuiApplication::screens()) screens.push_back(screen->availableGeometry());
    QScreen *primary = QGuiApplication::primaryScreen();
    const QPoint where = primary ? reachableFramePosition(framePosition, window->frameGeometry().size(),
                                                          screens, primary->availableGeometry())
                                 : framePosition;
    // A move before the window exists places its client area there, and the
    // window manager then puts the frame above and left of it: the window
    // would creep by the frame at every start. The native window is made now
    // and told that the position is the frame's.
    window->move(where);
    window->winId();
    if (QWindow *native = window->windowHandle()) native->setFramePosition(where);
}

QPoint normalFramePosition(const QWidget *window) {
    if (!(window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return window->frameGeometry().topLeft();
    // The frame of the normal placement is as wide as the frame now is.
    const QRect frame = window->frameGeometry(), client = window->geometry();
    return window->normalGeometry().topLeft() - (client.topLeft() - frame.topLeft());
}

}  // namespace orvex::gui
