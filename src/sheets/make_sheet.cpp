#include "sheets/make_sheet.h"

#include "sheets/ps2_sheet.h"
#include "sheets/serial_sheet.h"

namespace orvex::app {

std::unique_ptr<SheetBase> makeSheet(SheetKind kind, ConnectContext &ctx, int handle, int baud,
                                     CapabilityFlags flags) {
    if (kind == SheetKind::KeyboardWedge) return std::make_unique<Ps2Sheet>(ctx, handle, flags);
    return std::make_unique<SerialSheet>(ctx, handle, baud, flags);
}

}  // namespace orvex::app
