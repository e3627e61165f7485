// Where the main window goes: the stored position is that of the window's
// frame (title bar included), as the user left it; a position the screens of
// this session cannot show is moved onto the primary screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace orvex::gui {

// The frame's top-left corner for a frame of `size` wished at `wanted`:
// unchanged while its title bar lies on one of `screens` (their available
// areas), otherwise moved into `primary`.
QPoint reachableFramePosition(QPoint wanted, QSize size, const std::vector<QRect> &screens, QRect primary);

// Places a window not yet shown with its frame's top-left at `framePosition`
// (moved onto the primary screen when no screen shows it).
void placeFrame(QWidget *window, QPoint framePosition);

// The frame's top-left corner of the window's normal (not maximised, not
// minimised) placement.
QPoint normalFramePosition(const QWidget *window);

}  // namespace orvex::gui
