// While a reader command waits, the wait hook keeps user input away from the
// windows (nothing may start a second command). A gate lets one way out
// through: clicks on one widget (a Cancel button) and the Escape key reach
// onCancel; every other input is dropped until the gate closes.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace orvex::gui {

class WaitInputGate : public QObject {
public:
    WaitInputGate(QWidget *cancelWidget, std::function<void()> onCancel);
    ~WaitInputGate() override;
    WaitInputGate(const WaitInputGate &) = delete;
    WaitInputGate &operator=(const WaitInputGate &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> cancelWidget_;
    std::function<void()> onCancel_;
};

}  // namespace orvex::gui
