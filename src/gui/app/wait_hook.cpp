#include "gui/app/wait_hook.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "orvex/orvex.h"

namespace orvex::gui {

namespace {

bool g_inside = false;
bool g_inputGated = false;

void processPaintEvents(void *) {
    if (g_inside) return;
    g_inside = true;
    QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeSocketNotifiers;
    if (!g_inputGated) flags |= QEventLoop::ExcludeUserInputEvents;
    QCoreApplication::processEvents(flags);
    g_inside = false;
}

}  // namespace

void installReaderWaitHook() { Orvex_SetWaitHook(&processPaintEvents, nullptr); }

void removeReaderWaitHook() { Orvex_SetWaitHook(nullptr, nullptr); }

bool insideReaderWait() { return g_inside; }

void letInputThroughReaderWait(bool on) { g_inputGated = on; }

}  // namespace orvex::gui
