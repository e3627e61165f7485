// Renders one of the program's SVG pictures at build time, with the renderer
// the program uses, so the start shows the same pixels without rendering SVG:
//   orvexgui-prerender INPUT.svg OUTPUT.pixels [WIDTHxHEIGHT]
// Without a size the picture's own size is used. The output is the format
// gui/app/artwork.cpp reads: width, height and QImage format as 32-bit
// little-endian numbers, then the pixels compressed by zlib (inflating them
// is several times quicker than decoding a PNG, or rendering the SVG).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <cstdio>
#include <zlib.h>

int main(int argc, char **argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s INPUT.svg OUTPUT.pixels [WIDTHxHEIGHT]\n", argv[0]);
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
    // An opaque picture is kept without alpha: the same pixels, drawn by a
    // plain copy.
    bool opaque = true;
    for (int y = 0; y < image.height() && opaque; ++y)
        for (int x = 0; x < image.width() && opaque; ++x) opaque = qAlpha(image.pixel(x, y)) == 255;
    if (opaque) image = image.convertToFormat(QImage::Format_RGB32);

    QByteArray out(12, '\0');
    qToLittleEndian<quint32>(quint32(image.width()), out.data());
    qToLittleEndian<quint32>(quint32(image.height()), out.data() + 4);
    qToLittleEndian<quint32>(quint32(image.format()), out.data() + 8);
    uLongf packed = compressBound(uLong(image.sizeInBytes()));
    out.resize(12 + qsizetype(packed));
    if (compress2(reinterpret_cast<Bytef *>(out.data() + 12), &packed, image.constBits(),
                  uLong(image.sizeInBytes()), Z_BEST_COMPRESSION) != Z_OK) {
        std::fprintf(stderr, "%s: cannot compress\n", argv[2]);
        return 1;
    }
    out.resize(12 + qsizetype(packed));
    std::FILE *file = std::fopen(argv[2], "wb");
    const bool written =
        file && std::fwrite(out.constData(), 1, std::size_t(out.size()), file) == std::size_t(out.size());
    if (!file || std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
