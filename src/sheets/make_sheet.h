// The configuration sheet of a kind of reader, for the jobs that work
// without a window (the desktop program makes its dialogs around them).
#pragma once

#include <memory>

#include "sheets/sheet_base.h"

namespace orvex::app {

// handle: an open link (0: the sheet connects when it reads); baud: its rate.
std::unique_ptr<SheetBase> makeSheet(SheetKind kind, ConnectContext &ctx, int handle, int baud,
                                     CapabilityFlags flags);

}  // namespace orvex::app
