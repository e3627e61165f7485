// One API call's hold on an open port.
#pragma once

#include <memory>
#include <mutex>

#include "link/port.h"

namespace orvex {

// Keeps the port alive and open and holds its turn until the call ends, so
// a close from another thread waits for the call instead of pulling the
// transport away under it. Empty when the port was closed before the call
// got its turn: the handle is invalid for it.
class PortLease {
public:
    PortLease() = default;
    explicit PortLease(std::shared_ptr<Port> port) : port_(std::move(port)) {
        if (!port_) return;
        turn_ = port_->takeTurn();
        if (port_->closed()) {
            turn_ = {};
            port_.reset();
        }
    }

    PortLease(PortLease &&) = default;
    // Assigning could drop a port's last reference while still holding its turn.
    PortLease &operator=(PortLease &&) = delete;

    explicit operator bool() const { return port_ != nullptr; }
    Port *operator->() const { return port_.get(); }
    Port &operator*() const { return *port_; }

private:
    // Declared first, destroyed last: the turn is given back before a port
    // whose last reference this is goes (its close takes the turn).
    std::shared_ptr<Port> port_;
    std::unique_lock<std::mutex> turn_;
};

}  // namespace orvex
