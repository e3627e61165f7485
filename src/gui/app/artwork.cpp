#include "gui/app/artwork.h"

#include <QFile>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <map>
#include <tuple>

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
    return reader.size() == size ? reader.read() : QImage();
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
