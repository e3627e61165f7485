// What a picture of a window cannot be allowed to show: a caption cut off
// (a label, button, check box or group title narrower than its text), text
// that does not stand out from its background, or a window larger than the
// screen it is on. Each finding is one line naming the window and control.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace orvex::gui {

QStringList windowFaults(const QWidget *window, const QString &name);

}  // namespace orvex::gui
