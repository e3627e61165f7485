// Our own pictures, kept as SVG in the program's resources and rendered at
// the size the screen needs. Those the start draws are also rendered at build
// time (orvexgui-prerender) at the size they are drawn at without scaling:
// "NAME.png" at the picture's own size, "NAME@WxH.png" at other sizes.
#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>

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
// Draws sharp at any size; pixmaps are made once per size and state.
QIcon artworkIcon(const QString &name);

}  // namespace orvex::gui
