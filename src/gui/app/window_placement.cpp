#include "gui/app/window_placement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace orvex::gui {

namespace {
// The part of the title bar that must be on a screen to grab the window.
constexpr int kTitleHeight = 20;
constexpr int kGripWidth = 100;
}  // namespace

namespace {

// Where the display server has the window's client area (X11); nullopt
// elsewhere or when it cannot say.
std::optional<QPoint> clientPositionOnDisplay(const QWidget *window) {
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !window->isVisible() || !window->windowHandle()) return std::nullopt;
    xcb_connection_t *connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto cookie = xcb_translate_coordinates(connection, xcb_window_t(window->winId()), root, 0, 0);
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(connection, cookie, nullptr);
    if (!reply) return std::nullopt;
    // Qt works in device-independent pixels.
    const qreal ratio = window->devicePixelRatioF();
    const QPoint position(qRound(reply->dst_x / ratio), qRound(reply->dst_y / ratio));
    std::free(reply);
    return position;
}

// A move before the window exists places its client area (the frame is not
// known yet), and the window manager then puts its frame above and left of
// it: the window would creep by the frame at every start. Once the window is
// framed, this puts the frame where it was meant to be. A configure request
// sent before the frame existed (a resize while the window opens) can still
// arrive after it and put the client back at the frame's place; while the
// window opens, a frame found exactly that far off is put back again (a
// person who moves the window does not land there by chance).
class FramePlacer : public QObject {
public:
    FramePlacer(QWidget *window, QPoint wanted) : QObject(window), window_(window), wanted_(wanted) {
        window->installEventFilter(this);
        // The frame's extents can become known without a further event
        // reaching the window: look again a few times while it opens.
        for (int ms : {100, 300, 1000}) QTimer::singleShot(ms, this, [this] { keepInPlace(); });
        QTimer::singleShot(3000, this, [this] {
            keepInPlace();
            window_->removeEventFilter(this);
            deleteLater();
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (watched == window_ && (type == QEvent::Move || type == QEvent::Show ||
                                   type == QEvent::WindowActivate || type == QEvent::Expose))
            keepInPlace();
        return QObject::eventFilter(watched, event);
    }

private:
    void keepInPlace() {
        if (!window_->isVisible() || !window_->windowHandle()) return;
        const QMargins margins = window_->windowHandle()->frameMargins();
        if (margins.isNull()) return;
        const QPoint now = normalFramePosition(window_);
        const bool first = !placed_;
        placed_ = true;
        if (first ? now != wanted_ : now == wanted_ - QPoint(margins.left(), margins.top()))
            window_->move(wanted_);
    }

    QWidget *window_;
    QPoint wanted_;
    bool placed_ = false;
};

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
    window->move(where);
    new FramePlacer(window, where);
}

QPoint normalFramePosition(const QWidget *window) {
    const QRect frame = window->frameGeometry(), client = window->geometry();
    // The window's own idea of its frame can lag behind the frame margins the
    // window system already reports (the window then seemed to be in place
    // while its frame stood 1,20 up and left): the margins count.
    const QWindow *handle = window->windowHandle();
    const QPoint frameOffset = handle ? QPoint(handle->frameMargins().left(), handle->frameMargins().top())
                                      : client.topLeft() - frame.topLeft();
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return window->normalGeometry().topLeft() - frameOffset;
    // Qt's idea of the window's place can miss the move the window manager
    // made when it framed the window (the window then crept by the frame at
    // every start): the display server says where the client area is.
    if (const auto client = clientPositionOnDisplay(window)) return *client - frameOffset;
    return frame.topLeft();
}

}  // namespace orvex::gui
