// The power-on configuration's three radio buttons, as the serial and the USB
// keyboard parameter pages show them: the third (silent reader mode) only on
// readers that have it, none on readers without a power-on configuration.
#pragma once

#include "base/capabilities.h"
#include "params/page_model.h"

namespace orvex::app {

void showPowerOnChoices(ViewState &view, int chosenIndex, CapabilityFlags caps);

}  // namespace orvex::app
