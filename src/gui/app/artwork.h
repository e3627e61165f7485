// Our own pictures, kept as SVG in the program's resources and rendered at
// the size the screen needs. Those the start draws are also rendered at build
// time (orvexgui-prerender) at the size they are drawn at without scaling:
// "NAME.pixels" at the picture's own size, "NAME@WxH.pixels" at other sizes.
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

class QPainter;

namespace orvex::gui {

// name is the file name inside the artwork resources, e.g. "view.svg".
QSize artworkSize(const QString &name);
// Rendered at size (logical pixels) × devicePixelRatio; transparent
// background. The build's rendering where there is one for that size.
QImage renderArtwork(const QString &name, QSize size, qreal devicePixelRatio = 1.0);
// Always rendered from the SVG.
QImage renderSvgArtwork(const QString &name, QSize size, qreal devicePixelRatio = 1.0);
// The build's rendering at size (device pixels), or a null image.
QImage prerenderedArtwork(const QString &name, QSize size);
// Draws the build's opaque rendering of name at its own size, which must be
// size, at `at`, and gives its top-left pixel's colour. False, drawing nothing
// or part, when there is none such or it cannot be read.
bool drawPrerenderedArtwork(QPainter &painter, QPoint at, const QString &name, QSize size, QColor *topLeft);
// Draws sharp at any size; pixmaps are made once per size and state.
QIcon artworkIcon(const QString &name);

}  // namespace orvex::gui
