// Keeps the windows painted while a reader command waits for its answer.
// The SDK calls the hook about every 15 ms from inside the wait; the hook lets
// Qt handle paint and other non-input events, never user input, so nothing can
// start a second reader command meanwhile. Waits on other threads (the
// start-up's early connect) pass the hook by: only the window thread paints.
#pragma once

#include <functional>

namespace orvex::gui {

void installReaderWaitHook();
void removeReaderWaitHook();

// True while the hook is running; timer handlers that talk to the reader
// skip their tick then, because the SDK must not be re-entered from the hook.
bool insideReaderWait();

// While on, the hook also handles user input: a WaitInputGate then decides
// what of it reaches the windows.
void letInputThroughReaderWait(bool on);

// Handles events as the hook does until the work that whenDone is given to
// has called back (from any thread); a reader wait done elsewhere.
void waitForReaderWork(const std::function<void(std::function<void()>)> &whenDone);

}  // namespace orvex::gui
