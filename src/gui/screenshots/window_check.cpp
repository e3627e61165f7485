#include "gui/screenshots/window_check.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QWidget>

#include "gui/app/readable_color.h"

namespace orvex::gui {

namespace {

// Text on a label a person has to read: WCAG's bound for large text, which
// the light palette's grey and red lines keep.
constexpr double kMinimumContrast = 3.0;

QString describe(const QWidget *w, const QString &text) {
    const QString id =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return QStringLiteral("%1 \"%2\"").arg(id, QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

// The width a control needs to show its text whole; 0 for controls that
// wrap, elide by design or show no text.
int neededWidth(const QWidget *w, QString *text) {
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText) return 0;
        *text = label->text();
        return label->minimumSizeHint().width();
    }
    if (auto *button = qobject_cast<const QPushButton *>(w)) {
        // A push button's size hint has a style's minimum width; what it
        // needs is room for its text and icon inside its frame.
        if (button->text().isEmpty()) return 0;
        *text = button->text();
        const QStyle *style = button->style();
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        const int frame =
            style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button) +
            (button->autoDefault() ? style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, button)
                                   : 0);
        return button->fontMetrics().horizontalAdvance(QString(*text).remove(QLatin1Char('&'))) + icon +
               2 * frame;
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(w)) {
        if (button->text().isEmpty()) return 0;
        *text = button->text();
        return button->sizeHint().width();
    }
    if (auto *group = qobject_cast<const QGroupBox *>(w)) {
        if (group->title().isEmpty()) return 0;
        *text = group->title();
        return group->minimumSizeHint().width();
    }
    return 0;
}

}  // namespace

QStringList windowFaults(const QWidget *window, const QString &name) {
    QStringList faults;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window)) continue;
        QString text;
        const int need = neededWidth(w, &text);
        if (need > w->width())
            faults << QStringLiteral("%1: %2 is cut off (%3 px wide, needs %4)")
                          .arg(name, describe(w, text))
                          .arg(w->width())
                          .arg(need);
        if (auto *bar = qobject_cast<const QTabBar *>(w)) {
            const int padding = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
            for (int i = 0; i < bar->count(); ++i)
                if (bar->tabRect(i).width() <
                    bar->fontMetrics().horizontalAdvance(QString(bar->tabText(i)).remove(QLatin1Char('&'))) +
                        padding)
                    faults << QStringLiteral("%1: tab \"%2\" is cut off").arg(name, bar->tabText(i));
        }
        // A greyed label (a field that does not apply, a lock key that is
        // off) is meant to recede.
        if (auto *label = qobject_cast<const QLabel *>(w);
            label && label->isEnabled() && !label->text().isEmpty()) {
            const QPalette &p = label->palette();
            const double contrast =
                contrastRatio(p.color(label->foregroundRole()), p.color(label->backgroundRole()));
            if (contrast < kMinimumContrast)
                faults << QStringLiteral("%1: %2 hardly stands out (contrast %3:1)")
                              .arg(name, describe(w, label->text()))
                              .arg(contrast, 0, 'f', 1);
        }
    }
    if (const QScreen *screen = window->screen()) {
        const QSize room = screen->availableGeometry().size();
        if (window->width() > room.width() || window->height() > room.height())
            faults << QStringLiteral("%1: %2x%3 does not fit the screen (%4x%5)")
                          .arg(name)
                          .arg(window->width())
                          .arg(window->height())
                          .arg(room.width())
                          .arg(room.height());
    }
    return faults;
}

}  // namespace orvex::gui
