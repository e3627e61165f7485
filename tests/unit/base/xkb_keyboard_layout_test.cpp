// The computer's keyboard layout from XKB keymaps compiled from the system's
// xkeyboard-config (no display): where each layout puts characters, virtual
// keys that name one key each and lead back to its character, the German
// keymap agreeing with the built-in table, and the configured layout names.
#include "base/xkb_keyboard_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "common/temp_folder.h"

namespace orvex::app {
namespace {

KeyboardLayout compiled(const char *layout, const char *variant = "") {
    const auto compiledLayout = keyboardLayoutFromNames({layout, variant});
    EXPECT_TRUE(compiledLayout) << layout;
    return compiledLayout.value_or(KeyboardLayout());
}

TEST(XkbKeyboardLayout, CharactersSitWhereEachLayoutPutsThem) {
    constexpr uint8_t kShift = kShiftBit, kAltGr = kCtrlBit | kAltBit;
    const struct {
        const char *layout;
        uint8_t ch, scan, shift;
    } cases[] = {
        {"us", 'y', 0x15, 0},      {"us", 'z', 0x2C, 0},       {"us", '@', 0x03, kShift},
        {"us", '\\', 0x2B, 0},     {"us", '<', 0x33, kShift},  {"us", '\'', 0x28, 0},
        {"gb", '"', 0x03, kShift}, {"gb", '@', 0x28, kShift},  {"gb", '#', 0x2B, 0},
        {"gb", '\\', 0x56, 0},     {"gb", 0xA3, 0x04, kShift}, {"gb", 0x80, 0x05, kAltGr},
        {"fr", 'a', 0x10, 0},      {"fr", 'q', 0x1E, 0},       {"fr", 'm', 0x27, 0},
        {"fr", '1', 0x02, kShift}, {"fr", '@', 0x0B, kAltGr},  {"fr", 0x80, 0x12, kAltGr},
        {"de", 'z', 0x15, 0},      {"de", '@', 0x10, kAltGr},
    };
    for (const auto &c : cases) {
        const auto key = compiled(c.layout).charToKey(c.ch);
        ASSERT_TRUE(key) << c.layout << " " << int(c.ch);
        EXPECT_EQ(key->scan, c.scan) << c.layout << " " << int(c.ch);
        EXPECT_EQ(key->shiftState, c.shift) << c.layout << " " << int(c.ch);
    }
    // US has no AltGr level.
    const KeyboardLayout us = compiled("us");
    for (const LayoutKey &k : us.keys()) EXPECT_EQ(k.altGr, 0) << int(k.scan);
}

TEST(XkbKeyboardLayout, VirtualKeysNameOneKeyAndLeadBackToItsCharacter) {
    for (const char *name : {"us", "gb", "fr", "de"}) {
        const KeyboardLayout layout = compiled(name, name == std::string("de") ? "basic" : "");
        std::set<uint8_t> seen;
        for (const LayoutKey &k : layout.keys()) {
            if (k.vk >= 0x60 && k.vk <= 0x6F) continue;  // the number pad
            EXPECT_NE(k.vk, 0) << name << " " << int(k.scan);
            EXPECT_TRUE(seen.insert(k.vk).second) << name << " vk " << int(k.vk) << " twice";
            EXPECT_EQ(layout.scanToVk(k.scan), k.vk) << name;
            EXPECT_EQ(layout.vkToScan(k.vk), k.scan) << name;
            const uint8_t upper = (k.normal >= 'a' && k.normal <= 'z') ? k.normal - 'a' + 'A' : k.normal;
            EXPECT_EQ(layout.vkToChar(k.vk), upper) << name;
        }
        EXPECT_EQ(layout.scanToVk(0x1E), name == std::string("fr") ? 'Q' : 'A') << name;
        EXPECT_EQ(layout.scanToVk(0x3B), 0x70) << name;  // F1 stays
    }
}

TEST(XkbKeyboardLayout, GermanKeymapTypesAsTheBuiltInTable) {
    const KeyboardLayout builtIn, xkb = compiled("de", "basic");
    for (unsigned ch = 0x20; ch <= 0x7E; ++ch) {
        const auto a = builtIn.charToKey(uint8_t(ch)), b = xkb.charToKey(uint8_t(ch));
        ASSERT_EQ(bool(a), bool(b)) << char(ch);
        if (!a) continue;
        EXPECT_EQ(a->scan, b->scan) << "'" << char(ch) << "'";
        EXPECT_EQ(a->shiftState, b->shiftState) << "'" << char(ch) << "'";
    }
    // "de" without a variant is the built-in table itself.
    EXPECT_EQ(keyboardLayoutFromNames({"de", ""})->vkOfScan(), builtIn.vkOfScan());
    EXPECT_FALSE(keyboardLayoutFromNames({"no-such-layout", ""}));
}

TEST(XkbKeyboardLayout, ConfiguredNamesFromTheEnvironmentThenTheKeyboardFile) {
    TempFolder dir;
    const std::string file = dir.file("keyboard");
    std::ofstream(file) << "# comment\nXKBMODEL=\"pc105\"\nXKBLAYOUT=\"fr,de\"\nXKBVARIANT=\"oss,\"\n";
    unsetenv("XKB_DEFAULT_LAYOUT");
    unsetenv("XKB_DEFAULT_VARIANT");
    auto names = configuredKeymapNames(file);
    ASSERT_TRUE(names);
    EXPECT_EQ(names->layout, "fr");
    EXPECT_EQ(names->variant, "oss");
    setenv("XKB_DEFAULT_LAYOUT", "gb", 1);
    names = configuredKeymapNames(file);
    EXPECT_EQ(names->layout, "gb");
    EXPECT_EQ(names->variant, "");
    unsetenv("XKB_DEFAULT_LAYOUT");
    EXPECT_FALSE(configuredKeymapNames(dir.file("missing")));
}

}  // namespace
}  // namespace orvex::app
