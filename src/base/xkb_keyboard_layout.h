// The computer's keyboard layout from its XKB keymap (libxkbcommon): the X
// session's active keymap when there is a display, else the layout that
// XKB_DEFAULT_LAYOUT / XKB_DEFAULT_VARIANT or /etc/default/keyboard name,
// compiled from the system's xkeyboard-config; German when nothing names one.
#pragma once

#include <optional>
#include <string>

#include "base/keyboard_layout.h"

struct xkb_keymap;

namespace orvex::app {

struct KeymapNames {
    std::string layout;   // the first of a list such as "us,de"
    std::string variant;  // of that layout
};

// The keys of a compiled keymap as the reader files see them: characters in
// Windows-1252, Windows virtual-key codes.
KeyboardLayout keyboardLayoutFromKeymap(xkb_keymap *keymap);

// The layout compiled from xkeyboard-config under xkbRoot (empty: the
// system's); "de" without a variant gives the built-in German table. nullopt
// when the names do not compile.
std::optional<KeyboardLayout> keyboardLayoutFromNames(const KeymapNames &names,
                                                      const std::string &xkbRoot = {});

// The active keymap of the X display $DISPLAY; nullopt without one.
std::optional<KeyboardLayout> keyboardLayoutOfDisplay();

// XKB_DEFAULT_LAYOUT (with XKB_DEFAULT_VARIANT), else XKBLAYOUT (with
// XKBVARIANT) of the keyboard file; nullopt when neither names a layout.
std::optional<KeymapNames> configuredKeymapNames(const std::string &keyboardFile = "/etc/default/keyboard");

// The search above, in that order.
KeyboardLayout detectHostKeyboardLayout();

}  // namespace orvex::app
