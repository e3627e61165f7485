// One open port per device inside this process. The kernel's exclusive mode
// does not bind root and an flock does not see a second node of the same
// device, and two ports on one line would read each other's answers.
#pragma once

#include <memory>
#include <string>

namespace orvex {

// What names the tty behind a path: the character device's number, whatever
// path reaches it (the resolved path when it is no character device).
std::string ttyDeviceKey(const std::string &path);

class DeviceClaim {
public:
    // The claim on the device with that key; nullptr while another port of
    // this process holds it. An empty key claims nothing and always succeeds.
    static std::unique_ptr<DeviceClaim> take(const std::string &key);
    ~DeviceClaim();
    DeviceClaim(const DeviceClaim &) = delete;
    DeviceClaim &operator=(const DeviceClaim &) = delete;

private:
    explicit DeviceClaim(std::string key) : key_(std::move(key)) {}
    const std::string key_;
};

}  // namespace orvex
