// The module object: owns every open port, hands out handles, runs the open
// sequence that identifies a reader.
#pragma once

#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "link/handle_range.h"
#include "link/port.h"
#include "link/port_lease.h"
#include "link/port_name.h"

namespace orvex {

class SdkApp {
public:
    static SdkApp &instance();
    ~SdkApp();

    int openPort(const char *name, int baud, int timeoutMs);
    bool closePort(int handle);

    // The open port with that handle, held for one call. Ports whose
    // transport went away are dropped on the way (their handles become
    // invalid).
    PortLease find(int handle);

    static constexpr int kIdentifyTimeoutCapMs = 300;

private:
    SdkApp() = default;

    struct Entry {
        int handle;
        HandleRange *ids;
        std::shared_ptr<Port> port;
    };

    // One attempt. `handle` is taken once the transport opened and kept for
    // the second attempt; the port joins the list only when it is identified.
    int openOnce(const PortName &name, const std::string &device, int baud, int timeoutMs, bool firstAttempt,
                 int &handle);
    std::shared_ptr<Port> createPort(const PortName &name, const std::string &device, int baud, int &result);
    // Under listMutex_: the handle numbers of that kind of link.
    HandleRange &rangeFor(LinkKind kind);
    // Under listMutex_: moves the ports whose transport went away to `dead`,
    // giving their numbers back. A port busy with a call is judged on a
    // later visit: its transport belongs to that call now.
    void sweep(std::vector<Entry> &dead);
    // Opens of one tty or LAN reader take turns; different ones open side by
    // side (a fleet of readers is worked on at once).
    std::shared_ptr<std::mutex> openLockFor(const std::string &turn);

    std::mutex listMutex_;  // the list, the handle ranges and the open turns
    std::map<std::string, std::shared_ptr<std::mutex>> openLocks_;
    std::vector<Entry> ports_;
    // The ranges the header documents, by their first number (back_ends.cpp).
    std::map<int, HandleRange> ranges_;
};

}  // namespace orvex
