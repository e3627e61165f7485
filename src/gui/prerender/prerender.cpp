// Renders one of the program's SVG pictures to PNG at build time, with the
// renderer the program uses, so the start shows the same pixels without
// rendering SVG:
//   orvexgui-prerender INPUT.svg OUTPUT.png [WIDTHxHEIGHT]
// Without a size the picture's own size is used.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char **argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s INPUT.svg OUTPUT.png [WIDTHxHEIGHT]\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: not a picture\n", argv[1]);
        return 1;
    }
    QSize size = renderer.defaultSize();
    if (argc == 4) {
        const QStringList parts = QString::fromLatin1(argv[3]).split(QLatin1Char('x'));
        if (parts.size() == 2) size = QSize(parts[0].toInt(), parts[1].toInt());
    }
    if (size.isEmpty()) {
        std::fprintf(stderr, "%s: no size\n", argv[3]);
        return 2;
    }
    // As renderSvgArtwork in gui/app/artwork.cpp draws it.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    // An opaque picture is stored without alpha: the same pixels, and no
    // conversion from unpremultiplied alpha when it is drawn.
    bool opaque = true;
    for (int y = 0; y < image.height() && opaque; ++y)
        for (int x = 0; x < image.width() && opaque; ++x) opaque = qAlpha(image.pixel(x, y)) == 255;
    if (opaque) image = image.convertToFormat(QImage::Format_RGB32);
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
