#include "gui/app/readable_color.h"

#include <algorithm>
#include <cmath>

namespace orvex::gui {

namespace {

constexpr double kKeptContrast = 3.0;
constexpr double kReadableContrast = 4.5;

double channel(double value) {
    const double c = value;  // 0..1, sRGB
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor mix(const QColor &from, const QColor &to, double t) {
    auto part = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return QColor(part(from.red(), to.red()), part(from.green(), to.green()), part(from.blue(), to.blue()),
                  from.alpha());
}

}  // namespace

double contrastRatio(const QColor &a, const QColor &b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor &wanted, const QColor &background) {
    // The light palette's colours are kept as designed where they stand out
    // at all; under a dark palette they are tinted to the full bound.
    const bool dark = luminance(background) < 0.18;
    if (contrastRatio(wanted, background) >= (dark ? kReadableContrast : kKeptContrast)) return wanted;
    // Towards white on a dark background, towards black on a light one.
    const QColor end = dark ? QColor(Qt::white) : QColor(Qt::black);
    for (int step = 1; step <= 20; ++step) {
        const QColor tint = mix(wanted, end, step / 20.0);
        if (contrastRatio(tint, background) >= kReadableContrast) return tint;
    }
    return end;
}

}  // namespace orvex::gui
