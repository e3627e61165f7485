// The pictures rendered at build time are what the SVG renders to, and the
// program draws them only where they fit: at their size and scale 1; the
// window's view shows the same pixels either way.
#include <QDir>
#include <QIcon>
#include <QPainter>
#include <QtTest>

#include "gui/app/artwork.h"
#include "gui/app/picture_view.h"

using namespace orvex;

namespace {

QImage premultiplied(const QImage &image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// "tb_read@36x36.pixels" and "view.pixels" come from tb_read.svg and view.svg.
QString svgOf(const QString &built) {
    return built.section(QLatin1Char('@'), 0, 0).section(QLatin1Char('.'), 0, 0) + ".svg";
}

}  // namespace

class ArtworkTest : public QObject {
    Q_OBJECT

private slots:
    void builtPicturesMatchTheirSvg() {
        QCOMPARE(gui::artworkSize(QStringLiteral("view.svg")), QSize(720, 450));
        const QStringList built = QDir(QStringLiteral(":/prerendered")).entryList(QDir::Files);
        // The window's picture, the six toolbar icons and the window icon at four sizes.
        QCOMPARE(built.size(), 11);
        for (const QString &file : built) {
            const QString svg = svgOf(file);
            QSize size = gui::artworkSize(svg);
            if (file.contains(QLatin1Char('@'))) {
                const QStringList wh =
                    file.section(QLatin1Char('@'), 1).section(QLatin1Char('.'), 0, 0).split('x');
                size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
            }
            const QImage stored = gui::prerenderedArtwork(svg, size);
            QVERIFY2(!stored.isNull(), qPrintable(file));
            QCOMPARE(stored.size(), size);
            QVERIFY2(premultiplied(stored) == premultiplied(gui::renderSvgArtwork(svg, size)),
                     qPrintable(file));
            // Any other size is rendered from the SVG.
            QVERIFY(gui::prerenderedArtwork(svg, size + QSize(1, 1)).isNull());
        }
    }

    void windowPictureDrawnFromTheBuild() {
        const QImage svg = gui::renderSvgArtwork(QStringLiteral("view.svg"), QSize(720, 450));
        QImage canvas(760, 470, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::red);
        QPainter painter(&canvas);
        QColor topLeft;
        QVERIFY(gui::drawPrerenderedArtwork(painter, QPoint(20, 10), QStringLiteral("view.svg"),
                                            QSize(720, 450), &topLeft));
        // Only where it fits: at its own size, and opaque.
        QVERIFY(
            !gui::drawPrerenderedArtwork(painter, {}, QStringLiteral("view.svg"), QSize(721, 450), &topLeft));
        QVERIFY(!gui::drawPrerenderedArtwork(painter, {}, QStringLiteral("tb_read.svg"), QSize(36, 36),
                                             &topLeft));
        painter.end();
        QCOMPARE(canvas.copy(20, 10, 720, 450), premultiplied(svg));
        QCOMPARE(canvas.pixelColor(19, 9), QColor(Qt::red));
        QCOMPARE(topLeft, svg.pixelColor(0, 0));

        // The view: the picture at the top centre, the rest in its top-left colour.
        gui::PictureView view;
        view.resize(view.fittedClientSize() + QSize(40, 30));
        const QImage shown = premultiplied(view.grab().toImage());
        const QSize picture = view.fittedClientSize();
        QCOMPARE(shown.copy(20, 0, picture.width(), picture.height()),
                 premultiplied(gui::renderSvgArtwork(QStringLiteral("view.svg"), picture)));
        for (const QPoint margin : {QPoint(0, 0), QPoint(shown.width() - 1, shown.height() - 1)})
            QCOMPARE(shown.pixelColor(margin), topLeft);
    }

    void scaledPicturesComeFromTheSvg() {
        const QImage twice = gui::renderArtwork(QStringLiteral("view.svg"), QSize(720, 450), 2.0);
        QCOMPARE(twice.size(), QSize(1440, 900));
        QCOMPARE(twice.devicePixelRatio(), 2.0);
        QCOMPARE(premultiplied(twice),
                 gui::renderSvgArtwork(QStringLiteral("view.svg"), QSize(720, 450), 2.0));
    }

    void iconsAtEverySizeAndState() {
        const QIcon icon = gui::artworkIcon(QStringLiteral("tb_read.svg"));
        const QImage built =
            premultiplied(gui::prerenderedArtwork(QStringLiteral("tb_read.svg"), QSize(36, 36)));
        QVERIFY(!built.isNull());
        QCOMPARE(premultiplied(icon.pixmap(QSize(36, 36)).toImage()), built);
        QCOMPARE(premultiplied(icon.pixmap(QSize(36, 36), QIcon::Active).toImage()), built);
        // Disabled is drawn faint; sizes the build has not rendered stay sharp.
        const QImage disabled = icon.pixmap(QSize(36, 36), QIcon::Disabled).toImage();
        QCOMPARE(disabled.size(), QSize(36, 36));
        QVERIFY(premultiplied(disabled) != built);
        QCOMPARE(premultiplied(icon.pixmap(QSize(72, 72)).toImage()),
                 gui::renderSvgArtwork(QStringLiteral("tb_read.svg"), QSize(72, 72)));
    }
};

QTEST_MAIN(ArtworkTest)
#include "artwork_test.moc"
