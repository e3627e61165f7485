// The start-up connect's first exchanges, begun on a worker thread before the
// window exists, so that the reader answers while the program builds and
// paints its window instead of after it.
//
// The worker does what the start-up connect does first on the stored port and
// nothing else: open at the stored rate, output mode 0, version and name. The
// connect takes that outcome when it asks for the same port, rate and answer
// time and goes on from there on its own thread (baud hunt, checks, title,
// messages). Only ports the connect opens without asking or searching first
// start early: serial lines and USB readers under their stored name, never a
// replacement for a device that is gone, never LAN or Bluetooth.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/connect.h"
#include "app/interface_settings.h"

namespace orvex::app {

class SettingsStore;

class EarlyConnect {
public:
    // Starts the worker for the stored port; nullptr for a port that does not
    // start early.
    static std::unique_ptr<EarlyConnect> start(SettingsStore &settings, const DeviceListProviders &devices);
    // Waits for the worker and closes a handle nobody took (output mode 2).
    ~EarlyConnect();
    EarlyConnect(const EarlyConnect &) = delete;
    EarlyConnect &operator=(const EarlyConnect &) = delete;

    // Calls done once the worker has finished: on the worker's thread, or at
    // once when it has finished already.
    void whenDone(std::function<void()> done);
    // Waits for the worker; its open when it was for exactly this port, rate
    // and answer time (the handle is the caller's then), otherwise nullopt
    // and the early handle is closed.
    std::optional<FirstOpen> take(const std::string &sdkName, int baud, int timeoutMs);

private:
    explicit EarlyConnect(FirstOpen request);
    void run();

    FirstOpen open_;
    bool taken_ = false;
    std::mutex mutex_;
    bool done_ = false;
    std::function<void()> whenDone_;
    std::thread worker_;
};

}  // namespace orvex::app
