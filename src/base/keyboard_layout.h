// The host keyboard layout: which key (PC scan code set 1 make code) carries
// which Windows virtual-key code and which characters. Key sequences and key
// tables keep Windows virtual-key codes as their vocabulary. The layout comes
// from the computer's keymap (xkb_keyboard_layout.h); a German PC keyboard is
// built in as the table used when nothing names another layout. Characters are
// single bytes in Windows-1252.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvex::app {

// Shift state bits of a character's key, as the reader key tables use them.
enum ShiftBits : uint8_t {
    kShiftBit = 0x01,
    kCtrlBit = 0x02,
    kAltBit = 0x04,  // AltGr is reported as Ctrl + Alt
};

// The key that types a character: its scan code and the modifiers held.
struct KeyForChar {
    uint8_t scan;
    uint8_t shiftState;  // ShiftBits
};

// One key of the layout that types characters.
struct LayoutKey {
    uint8_t scan;    // set-1 make code
    uint8_t vk;      // Windows virtual-key code
    uint8_t normal;  // character alone (0: none)
    uint8_t shift;   // with Shift
    uint8_t altGr;   // with AltGr
};

// Virtual key of each set-1 make code 0x00-0x59.
using VkOfScan = std::array<uint8_t, 0x5A>;

class KeyboardLayout {
public:
    // The built-in German (de-DE) PC keyboard.
    KeyboardLayout();
    // keys: main block first, so that a character on two keys is typed with
    // the main-block one.
    KeyboardLayout(std::vector<LayoutKey> keys, const VkOfScan &vkOfScan);

    // The virtual key of a scan code, not distinguishing left and right
    // modifiers and ignoring the extended prefix (so 0x48 is Up, 0x38 Alt);
    // 0 when the code has no key.
    uint8_t scanToVk(uint8_t scan) const;

    // The set-1 scan code of a virtual key (the main-block key where there are
    // two); 0 when the layout has no such key.
    uint8_t vkToScan(uint8_t vk) const;

    // The character a virtual key types without modifiers; letters A-Z as
    // capitals, dead keys as their accent; 0 when the key types none.
    uint8_t vkToChar(uint8_t vk) const;

    // The key and modifiers that type a character; nullopt when no key does.
    std::optional<KeyForChar> charToKey(uint8_t ch) const;

    // The keys that type characters, for callers that draw or compare keys.
    std::span<const LayoutKey> keys() const;

    // The virtual keys of the scan codes 0x00-0x59.
    const VkOfScan &vkOfScan() const { return vkOfScan_; }

private:
    const LayoutKey *keyOfVk(uint8_t vk) const;

    std::vector<LayoutKey> keys_;
    VkOfScan vkOfScan_;
};

// The computer's layout, found once per run (xkb_keyboard_layout.h).
const KeyboardLayout &hostKeyboardLayout();

}  // namespace orvex::app
