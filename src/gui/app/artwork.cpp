#include "gui/app/artwork.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <QSvgRenderer>
#include <QtEndian>
#include <algorithm>
#include <map>
#include <tuple>
#include <zlib.h>

static void initArtworkResources() {
    Q_INIT_RESOURCE(orvexgui);
    Q_INIT_RESOURCE(prerendered);
}

namespace orvex::gui {

namespace {

void loadResources() {
    static const bool loaded = (initArtworkResources(), true);
    (void)loaded;
}

QString resourcePath(const QString &name) {
    loadResources();
    return QStringLiteral(":/artwork/") + name;
}

QString prerenderedPath(const QString &name, const QString &suffix) {
    loadResources();
    QString base = name;
    if (base.endsWith(QLatin1String(".svg"))) base.chop(4);
    return QStringLiteral(":/prerendered/") + base + suffix + QStringLiteral(".pixels");
}

QString sizeSuffix(QSize size) { return QStringLiteral("@%1x%2").arg(size.width()).arg(size.height()); }

// A build-time rendering (orvexgui-prerender): width, height and QImage
// format as 32-bit little-endian numbers, then the pixels compressed by zlib.
struct Pixels {
    QSize size;
    QImage::Format format = QImage::Format_Invalid;
    const uchar *packed = nullptr;
    qsizetype packedSize = 0;
};

constexpr qsizetype kPixelsHeader = 12;

Pixels pixelsAt(const QString &path) {
    const QResource resource(path);
    // Kept uncompressed by rcc: the data lies in the program's image.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression ||
        resource.size() < kPixelsHeader)
        return {};
    const uchar *data = resource.data();
    Pixels pixels;
    pixels.size = QSize(int(qFromLittleEndian<quint32>(data)), int(qFromLittleEndian<quint32>(data + 4)));
    pixels.format = QImage::Format(qFromLittleEndian<quint32>(data + 8));
    if (pixels.format != QImage::Format_RGB32 && pixels.format != QImage::Format_ARGB32_Premultiplied)
        return {};
    pixels.packed = data + kPixelsHeader;
    pixels.packedSize = resource.size() - kPixelsHeader;
    return pixels;
}

QImage unpack(const Pixels &pixels) {
    if (pixels.size.isEmpty()) return {};
    QImage image(pixels.size, pixels.format);
    uLongf unpacked = uLongf(image.sizeInBytes());
    if (image.isNull() ||
        uncompress(image.bits(), &unpacked, pixels.packed, uLong(pixels.packedSize)) != Z_OK ||
        qsizetype(unpacked) != image.sizeInBytes())
        return {};
    return image;
}

// Renders the SVG at whatever size a toolbar or menu asks for, so icons stay
// sharp at any scale.
class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(QString name) : name_(std::move(name)) {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override {
        QSvgRenderer renderer(resourcePath(name_));
        if (mode == QIcon::Disabled) painter->setOpacity(0.35);
        renderer.render(painter, rect);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        // Buttons ask again on every paint (hover, focus): each one is made once.
        const auto key = std::make_tuple(size.width(), size.height(), int(mode), int(state));
        if (const auto it = cache_.find(key); it != cache_.end()) return it->second;
        QPixmap pm;
        if (mode != QIcon::Disabled) {
            const QImage built = prerenderedArtwork(name_, size);
            if (!built.isNull()) pm = QPixmap::fromImage(built);
        }
        if (pm.isNull()) {
            pm = QPixmap(size);
            pm.fill(Qt::transparent);
            QPainter painter(&pm);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        cache_.emplace(key, pm);
        return pm;
    }
    QIconEngine *clone() const override { return new SvgIconEngine(name_); }

private:
    QString name_;
    std::map<std::tuple<int, int, int, int>, QPixmap> cache_;
};

}  // namespace

QSize artworkSize(const QString &name) {
    // The build's rendering at the picture's own size tells it without
    // reading the SVG.
    if (const Pixels built = pixelsAt(prerenderedPath(name, QString())); !built.size.isEmpty())
        return built.size;
    QSvgRenderer renderer(resourcePath(name));
    return renderer.isValid() ? renderer.defaultSize() : QSize();
}

QImage prerenderedArtwork(const QString &name, QSize size) {
    if (size.isEmpty()) return {};
    Pixels built = pixelsAt(prerenderedPath(name, sizeSuffix(size)));
    if (built.size.isEmpty()) built = pixelsAt(prerenderedPath(name, QString()));
    return built.size == size ? unpack(built) : QImage();
}

bool drawPrerenderedArtwork(QPainter &painter, QPoint at, const QString &name, QSize size, QColor *topLeft) {
    const Pixels built = pixelsAt(prerenderedPath(name, QString()));
    if (built.size != size || built.format != QImage::Format_RGB32) return false;
    // Inflated a band of rows at a time into one small buffer and drawn from
    // there: the whole picture never needs memory of its own.
    constexpr int kBandRows = 16;
    const int width = size.width();
    QImage band(width, kBandRows, QImage::Format_RGB32);
    z_stream stream{};
    stream.next_in = const_cast<Bytef *>(built.packed);
    stream.avail_in = uInt(built.packedSize);
    if (band.isNull() || inflateInit(&stream) != Z_OK) return false;
    bool complete = true;
    for (int y = 0; y < size.height() && complete; y += kBandRows) {
        const int rows = std::min(kBandRows, size.height() - y);
        stream.next_out = band.bits();
        stream.avail_out = uInt(qsizetype(rows) * band.bytesPerLine());
        const int status = inflate(&stream, Z_SYNC_FLUSH);
        complete = (status == Z_OK || status == Z_STREAM_END) && stream.avail_out == 0;
        if (!complete) break;
        if (y == 0 && topLeft) *topLeft = band.pixelColor(0, 0);
        painter.drawImage(QPoint(at.x(), at.y() + y), band, QRect(0, 0, width, rows));
    }
    inflateEnd(&stream);
    return complete;
}

QImage renderSvgArtwork(const QString &name, QSize size, qreal devicePixelRatio) {
    QSvgRenderer renderer(resourcePath(name));
    if (!renderer.isValid() || size.isEmpty()) return {};
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QImage renderArtwork(const QString &name, QSize size, qreal devicePixelRatio) {
    if (devicePixelRatio == 1.0) {
        QImage built = prerenderedArtwork(name, size);
        if (!built.isNull()) return built;
    }
    return renderSvgArtwork(name, size, devicePixelRatio);
}

QIcon artworkIcon(const QString &name) { return QIcon(new SvgIconEngine(name)); }

}  // namespace orvex::gui
