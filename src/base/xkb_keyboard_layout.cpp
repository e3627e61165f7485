#include "base/xkb_keyboard_layout.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "base/cp1252.h"

namespace orvex::app {

namespace {

constexpr xkb_keycode_t kEvdevOffset = 8;     // XKB keycode = evdev code + 8
constexpr xkb_keycode_t kLeftShift = 42 + 8;  // evdev KEY_LEFTSHIFT
constexpr xkb_keycode_t kRightAlt = 100 + 8;  // evdev KEY_RIGHTALT: AltGr where the layout has one
constexpr xkb_keycode_t kNumLock = 69 + 8;

// Set-1 make codes of the keys that type characters, in the order their
// characters are looked up (main block first, as on the built-in table);
// for these the set-1 code is the evdev code.
constexpr uint8_t kTypingScans[] = {
    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,
    0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C,
    0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2B, 0x2C,
    0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x39, 0x56,
};
constexpr uint8_t kNumPadDecimalScan = 0x53;

// Virtual keys the key's character decides, whatever its place.
struct CharVk {
    uint8_t ch, vk;
};
constexpr CharVk kVkOfChar[] = {{',', 0xBC}, {'.', 0xBE}, {'-', 0xBD}, {'+', 0xBB}};

// The virtual key of a punctuation key at its place on a US keyboard.
struct ScanVk {
    uint8_t scan, vk;
};
constexpr ScanVk kUsPunctuationVk[] = {
    {0x0C, 0xBD}, {0x0D, 0xBB}, {0x1A, 0xDB}, {0x1B, 0xDD}, {0x27, 0xBA}, {0x28, 0xDE},
    {0x29, 0xC0}, {0x2B, 0xDC}, {0x33, 0xBC}, {0x34, 0xBE}, {0x35, 0xBF}, {0x56, 0xE2},
};
// The punctuation virtual keys, for a key whose US one another key took.
constexpr uint8_t kPunctuationVks[] = {0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0,
                                       0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE2};

// Dead keys type their accent.
struct DeadKey {
    xkb_keysym_t sym;
    uint8_t ch;
};
constexpr DeadKey kDeadKeys[] = {
    {XKB_KEY_dead_acute, 0xB4},     {XKB_KEY_dead_grave, '`'},      {XKB_KEY_dead_circumflex, '^'},
    {XKB_KEY_dead_tilde, '~'},      {XKB_KEY_dead_diaeresis, 0xA8}, {XKB_KEY_dead_cedilla, 0xB8},
    {XKB_KEY_dead_abovering, 0xB0},
};

uint8_t charOfSym(xkb_keysym_t sym) {
    for (const DeadKey &d : kDeadKeys)
        if (d.sym == sym) return d.ch;
    const char32_t cp = xkb_keysym_to_utf32(sym);
    if (cp == 0) return 0;
    return codePointToCp1252(cp).value_or(0);
}

struct ContextFree {
    void operator()(xkb_context *c) const { xkb_context_unref(c); }
};
struct KeymapFree {
    void operator()(xkb_keymap *k) const { xkb_keymap_unref(k); }
};
struct StateFree {
    void operator()(xkb_state *s) const { xkb_state_unref(s); }
};
using Context = std::unique_ptr<xkb_context, ContextFree>;
using Keymap = std::unique_ptr<xkb_keymap, KeymapFree>;
using State = std::unique_ptr<xkb_state, StateFree>;

// The character a key types with the given keys held.
uint8_t charOfKey(xkb_keymap *keymap, xkb_keycode_t key, std::initializer_list<xkb_keycode_t> held) {
    State state(xkb_state_new(keymap));
    if (!state) return 0;
    for (xkb_keycode_t h : held) xkb_state_update_key(state.get(), h, XKB_KEY_DOWN);
    return charOfSym(xkb_state_key_get_one_sym(state.get(), key));
}

// Whether the right Alt key is AltGr (the third level) in this keymap.
bool hasAltGr(xkb_keymap *keymap) {
    State state(xkb_state_new(keymap));
    return state && xkb_state_key_get_one_sym(state.get(), kRightAlt) == XKB_KEY_ISO_Level3_Shift;
}

std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\"'");
    const auto last = text.find_last_not_of(" \t\"'\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The first entry of a comma-separated list.
std::string firstOf(const std::string &list) { return trimmed(list.substr(0, list.find(','))); }

}  // namespace

KeyboardLayout keyboardLayoutFromKeymap(xkb_keymap *keymap) {
    const bool altGr = hasAltGr(keymap);
    std::vector<LayoutKey> keys;
    for (uint8_t scan : kTypingScans) {
        const xkb_keycode_t code = scan + kEvdevOffset;
        LayoutKey key{scan, 0, charOfKey(keymap, code, {}), charOfKey(keymap, code, {kLeftShift}),
                      altGr ? charOfKey(keymap, code, {kRightAlt}) : uint8_t(0)};
        // A level the key does not have repeats a lower one.
        if (key.shift == key.normal) key.shift = 0;
        if (key.altGr == key.normal || key.altGr == key.shift) key.altGr = 0;
        keys.push_back(key);
    }

    // A character typed without AltGr somewhere is typed that way, as the
    // reader tables and the key search expect.
    for (LayoutKey &key : keys)
        if (key.altGr != 0 && std::any_of(keys.begin(), keys.end(), [&](const LayoutKey &other) {
                return other.normal == key.altGr || other.shift == key.altGr;
            }))
            key.altGr = 0;

    // Virtual keys: fixed ones by place or character first, then each other
    // key its US place's, or a free punctuation one.
    VkOfScan vkOfScan = KeyboardLayout().vkOfScan();
    std::vector<bool> taken(256, false);
    auto give = [&](LayoutKey &key, uint8_t vk) {
        key.vk = vk;
        taken[vk] = true;
    };
    for (LayoutKey &key : keys) {
        const uint8_t lower = key.normal;
        if (key.scan >= 0x02 && key.scan <= 0x0B)  // the digit row, whatever it types first
            give(key, key.scan == 0x0B ? '0' : uint8_t('1' + key.scan - 0x02));
        else if (lower >= 'a' && lower <= 'z')
            give(key, uint8_t(lower - 'a' + 'A'));
        else if (const auto *fixed = std::find_if(std::begin(kVkOfChar), std::end(kVkOfChar),
                                                  [&](const CharVk &c) { return c.ch == lower; });
                 fixed != std::end(kVkOfChar))
            give(key, fixed->vk);
        else if (std::none_of(std::begin(kUsPunctuationVk), std::end(kUsPunctuationVk),
                              [&](const ScanVk &p) { return p.scan == key.scan; }))
            give(key, vkOfScan[key.scan]);  // Esc, Backspace, Tab, Enter, space
    }
    for (LayoutKey &key : keys) {
        if (key.vk != 0) continue;
        const auto *us = std::find_if(std::begin(kUsPunctuationVk), std::end(kUsPunctuationVk),
                                      [&](const ScanVk &p) { return p.scan == key.scan; });
        if (us != std::end(kUsPunctuationVk) && !taken[us->vk]) {
            give(key, us->vk);
            continue;
        }
        const auto *free = std::find_if(std::begin(kPunctuationVks), std::end(kPunctuationVks),
                                        [&](uint8_t vk) { return !taken[vk]; });
        if (free != std::end(kPunctuationVks)) give(key, *free);
    }
    for (const LayoutKey &key : keys) vkOfScan[key.scan] = key.vk;

    // The number pad as built in, its decimal key as this keymap types it (Num Lock on).
    const KeyboardLayout builtIn;
    for (const LayoutKey &pad : builtIn.keys()) {
        if (pad.vk < 0x60 || pad.vk > 0x6F) continue;
        LayoutKey key = pad;
        if (key.scan == kNumPadDecimalScan) {
            const uint8_t decimal = charOfKey(keymap, key.scan + kEvdevOffset, {kNumLock});
            if (decimal != 0) key.normal = decimal;
        }
        keys.push_back(key);
    }
    return KeyboardLayout(std::move(keys), vkOfScan);
}

std::optional<KeyboardLayout> keyboardLayoutFromNames(const KeymapNames &names, const std::string &xkbRoot) {
    if (names.layout == "de" && names.variant.empty()) return KeyboardLayout();
    const auto flags =
        xkbRoot.empty()
            ? XKB_CONTEXT_NO_ENVIRONMENT_NAMES
            : xkb_context_flags(XKB_CONTEXT_NO_ENVIRONMENT_NAMES | XKB_CONTEXT_NO_DEFAULT_INCLUDES);
    Context context(xkb_context_new(flags));
    if (!context) return std::nullopt;
    if (!xkbRoot.empty() && !xkb_context_include_path_append(context.get(), xkbRoot.c_str()))
        return std::nullopt;
    xkb_rule_names rules{};
    rules.rules = "evdev";
    rules.model = "pc105";
    rules.layout = names.layout.c_str();
    rules.variant = names.variant.c_str();
    Keymap keymap(xkb_keymap_new_from_names(context.get(), &rules, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) return std::nullopt;
    return keyboardLayoutFromKeymap(keymap.get());
}

std::optional<KeyboardLayout> keyboardLayoutOfDisplay() {
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display) return std::nullopt;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection) xcb_disconnect(connection);
        return std::nullopt;
    }
    std::optional<KeyboardLayout> layout;
    if (xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr,
                                    nullptr)) {
        const int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
        Context context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
        if (device != -1 && context) {
            Keymap keymap(xkb_x11_keymap_new_from_device(context.get(), connection, device,
                                                         XKB_KEYMAP_COMPILE_NO_FLAGS));
            if (keymap) layout = keyboardLayoutFromKeymap(keymap.get());
        }
    }
    xcb_disconnect(connection);
    return layout;
}

std::optional<KeymapNames> configuredKeymapNames(const std::string &keyboardFile) {
    if (const char *layout = std::getenv("XKB_DEFAULT_LAYOUT"); layout && *layout) {
        const char *variant = std::getenv("XKB_DEFAULT_VARIANT");
        return KeymapNames{firstOf(layout), variant ? firstOf(variant) : std::string()};
    }
    std::ifstream in(keyboardFile);
    KeymapNames names;
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trimmed(line.substr(0, eq)), value = line.substr(eq + 1);
        if (key == "XKBLAYOUT") names.layout = firstOf(trimmed(value));
        if (key == "XKBVARIANT") names.variant = firstOf(trimmed(value));
    }
    if (names.layout.empty()) return std::nullopt;
    return names;
}

KeyboardLayout detectHostKeyboardLayout() {
    if (auto layout = keyboardLayoutOfDisplay()) return *layout;
    if (const auto names = configuredKeymapNames())
        if (auto layout = keyboardLayoutFromNames(*names)) return *layout;
    return KeyboardLayout();
}

const KeyboardLayout &hostKeyboardLayout() {
    static const KeyboardLayout layout = detectHostKeyboardLayout();
    return layout;
}

}  // namespace orvex::app
