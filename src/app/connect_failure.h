// What a failed connect tells the person, in words that fit the kind of port:
// a LAN reader is named by its address and TCP port with the cause, a
// Bluetooth dongle as a dongle; serial and USB ports keep their texts.
#pragma once

#include <string>

#include "app/connect.h"

namespace orvex::app {

// The failure of the context's last connect on a LAN or Bluetooth port (one
// sentence without advice); empty for other kinds and for results that say
// the same on every kind (busy port, unsupported reader).
std::string portKindFailureText(const ConnectContext &ctx, int connectResult);

// "a.b.c.d", "[name]" and the TCP port of a LAN address text
// ("a.b.c.d-port", "[name]-port", "[name]a.b.c.d-port"; 10001 without one).
struct LanEndpoint {
    std::string host;
    int port = 10001;
};
LanEndpoint lanEndpointOf(const std::string &address);

}  // namespace orvex::app
