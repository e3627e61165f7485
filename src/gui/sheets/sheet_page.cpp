#include "gui/sheets/sheet_page.h"

#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace orvex::gui {

namespace {

// What a person types into or picks from.
bool isField(const QWidget *w) {
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w);
}

QWidget *widgetOf(const QLayoutItem *item) { return item ? item->widget() : nullptr; }

void tie(QWidget *labelCandidate, QWidget *field) {
    auto *label = qobject_cast<QLabel *>(labelCandidate);
    if (label && !label->buddy() && field && isField(field)) label->setBuddy(field);
}

}  // namespace

void tieLabelsToFields(QWidget *page) {
    for (QGridLayout *grid : page->findChildren<QGridLayout *>()) {
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column = 0; column + 1 < grid->columnCount(); ++column)
                tie(widgetOf(grid->itemAtPosition(row, column)),
                    widgetOf(grid->itemAtPosition(row, column + 1)));
    }
    for (QBoxLayout *box : page->findChildren<QBoxLayout *>()) {
        for (int i = 0; i + 1 < box->count(); ++i)
            tie(widgetOf(box->itemAt(i)), widgetOf(box->itemAt(i + 1)));
    }
}

}  // namespace orvex::gui

#include "moc_sheet_page.cpp"
