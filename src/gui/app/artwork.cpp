#include "gui/app/artwork.h"

#include <QFile>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <map>
#include <sys/mman.h>
#include <tuple>
#include <utility>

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
    return QStringLiteral(":/prerendered/") + base + suffix + QStringLiteral(".png");
}

QString sizeSuffix(QSize size) { return QStringLiteral("@%1x%2").arg(size.width()).arg(size.height()); }

// The built-in PNG reader, without asking the image plugins first.
void readAsPng(QImageReader &reader) {
    reader.setFormat("png");
    reader.setAutoDetectImageFormat(false);
}

// Large pictures read for one paint and dropped get pages of their own,
// returned to the system with them: freeing a block that malloc had mapped
// raises glibc's threshold for mapping, and later blocks up to that size
// would then stay in the heap after they are freed.
constexpr qsizetype kOwnPagesFrom = 128 * 1024;

void unmapPicture(void *info) {
    const auto *pages = static_cast<std::pair<void *, std::size_t> *>(info);
    munmap(pages->first, pages->second);
    delete pages;
}

QImage readPicture(QImageReader &reader) {
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    const int depth = format == QImage::Format_Invalid ? 0 : QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const qsizetype bytes = bytesPerLine * size.height();
    if (size.isEmpty() || depth == 0 || bytes < kOwnPagesFrom) return reader.read();
    void *data =
        mmap(nullptr, std::size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) return reader.read();
    QImage image(static_cast<uchar *>(data), size.width(), size.height(), bytesPerLine, format, unmapPicture,
                 new std::pair<void *, std::size_t>(data, std::size_t(bytes)));
    if (!reader.read(&image)) return {};
    return image;
}

QSize pngSize(const QString &path) {
    QImageReader reader(path);
    readAsPng(reader);
    return reader.size();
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
    const QString built = prerenderedPath(name, QString());
    if (QFile::exists(built)) return pngSize(built);
    QSvgRenderer renderer(resourcePath(name));
    return renderer.isValid() ? renderer.defaultSize() : QSize();
}

QImage prerenderedArtwork(const QString &name, QSize size) {
    if (size.isEmpty()) return {};
    QString path = prerenderedPath(name, sizeSuffix(size));
    if (!QFile::exists(path)) path = prerenderedPath(name, QString());
    if (!QFile::exists(path)) return {};
    QImageReader reader(path);
    readAsPng(reader);
    return reader.size() == size ? readPicture(reader) : QImage();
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
