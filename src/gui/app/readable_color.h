// Colours that carry meaning (link blue, warning red, the grey of a quiet
// line) stay readable under a dark desktop palette: where the colour stands
// out from its background it is used as it is; where it does not (pure blue
// on a dark grey) it is moved towards white or black, keeping its hue, until
// text in it reads well.
#pragma once

#include <QColor>

namespace orvex::gui {

// WCAG 2 contrast ratio of two colours, 1 (equal) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

// `wanted` itself when its contrast to `background` is at least 3:1 on a light
// background (what the light palette's red on grey has) or 4.5:1 on a dark
// one, else the nearest tint or shade of it that reaches 4.5:1.
QColor readableOn(const QColor &wanted, const QColor &background);

}  // namespace orvex::gui
