#include "gui/app/picture_view.h"

#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <cmath>

#include "gui/app/artwork.h"

namespace orvex::gui {

namespace {
const QString kPicture = QStringLiteral("view.svg");
constexpr QSize kClientSize(720, 450);
}  // namespace

PictureView::PictureView(QWidget *parent) : QWidget(parent) {
    pictureSize_ = artworkSize(kPicture);
    setAutoFillBackground(false);
    // Every pixel is painted here: the window need not fill its background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int PictureView::dpi() const {
    const int value = logicalDpiX();
    return value > 0 ? value : 96;
}

QSize PictureView::scaled(QSize size) const {
    const double factor = dpi() / 96.0;
    return QSize(int(std::lround(size.width() * factor)), int(std::lround(size.height() * factor)));
}

QSize PictureView::fittedClientSize() const { return scaled(kClientSize); }

void PictureView::fitMainWindow() {
    QWidget *frame = window();
    if (frame == this || !frame->isVisible()) return;
    const Qt::WindowStates state = frame->windowState();
    if (state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QSize delta = fittedClientSize() - size();
    if (delta.isNull()) return;
    frame->resize(frame->size() + delta);
}

void PictureView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, &PictureView::fitMainWindow);
}

void PictureView::paintEvent(QPaintEvent *) {
    // Fitting from inside a paint would resize during painting; queue it.
    if (size() != fittedClientSize()) QTimer::singleShot(0, this, &PictureView::fitMainWindow);

    const QSize target = scaled(pictureSize_);
    const qreal ratio = devicePixelRatioF();
    const QRect picture(QPoint((width() - target.width()) / 2, 0), target);
    QPainter painter(this);
    QColor background;
    if (ratio == 1.0 && target == pictureSize_ &&
        drawPrerenderedArtwork(painter, picture.topLeft(), kPicture, target, &background)) {
        // The build's rendering, drawn from the program's image without a
        // copy in memory (painted rarely: the window keeps what it showed).
        // It covers its part; the margins take its top-left colour.
        for (const QRect &margin : QRegion(rect()).subtracted(picture)) painter.fillRect(margin, background);
        return;
    }
    if (rendered_.isNull() || rendered_.size() != target * ratio)
        rendered_ = renderSvgArtwork(kPicture, target, ratio);
    background = rendered_.isNull() ? palette().window().color() : rendered_.pixelColor(0, 0);
    painter.fillRect(rect(), background);
    if (!rendered_.isNull()) painter.drawImage(picture.topLeft(), rendered_);
}

}  // namespace orvex::gui
