#include "params/power_on_choices.h"

#include "params/control_names.h"

namespace orvex::app {

void showPowerOnChoices(ViewState &view, int chosenIndex, CapabilityFlags caps) {
    const bool powerOn = hasCapability(caps, kCapPowerOnMode);
    for (int i = 0; i < 3; ++i) {
        ControlState &choice = view[controls::numbered(controls::kPowerOn, i)];
        choice.checked = chosenIndex == i;
        choice.enabled = powerOn && (i < 2 || hasCapability(caps, kCapSilentReaderMode));
    }
}

}  // namespace orvex::app
