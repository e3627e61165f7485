#include "gui/app/wait_hook.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <thread>

#include "orvex/orvex.h"

namespace orvex::gui {

namespace {

bool g_inside = false;
bool g_inputGated = false;
// Set before the hook is installed; the SDK's hook lock orders it before
// every read on other threads.
std::thread::id g_windowThread;

QEventLoop::ProcessEventsFlags readerWaitFlags() {
    QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeSocketNotifiers;
    if (!g_inputGated) flags |= QEventLoop::ExcludeUserInputEvents;
    return flags;
}

void processPaintEvents(void *) {
    if (g_inside || std::this_thread::get_id() != g_windowThread) return;
    g_inside = true;
    QCoreApplication::processEvents(readerWaitFlags());
    g_inside = false;
}

}  // namespace

void installReaderWaitHook() {
    g_windowThread = std::this_thread::get_id();
    Orvex_SetWaitHook(&processPaintEvents, nullptr);
}

void waitForReaderWork(const std::function<void(std::function<void()>)> &whenDone) {
    QEventLoop loop;
    whenDone([&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    g_inside = true;
    loop.exec(readerWaitFlags());
    g_inside = false;
}

void removeReaderWaitHook() { Orvex_SetWaitHook(nullptr, nullptr); }

bool insideReaderWait() { return g_inside; }

void letInputThroughReaderWait(bool on) { g_inputGated = on; }

}  // namespace orvex::gui
