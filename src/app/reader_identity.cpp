#include "app/reader_identity.h"

#include <array>
#include <cstdio>
#include <vector>

#include "app/string_table.h"
#include "base/message_ids.h"
#include "text/ascii.h"

namespace orvex::app {

namespace {

struct Threshold {
    unsigned minDigit;
    CapabilityFlags bits;
};

struct TypeCapabilityRow {
    std::array<unsigned, 8> codes;  // 0 ends the list
    CapabilityFlags base;
    std::vector<Threshold> byVersion;
};

// Type-dependent bits (kCapIdentified included), with the firmware versions
// that add further features.
const std::vector<TypeCapabilityRow> &typeCapabilityTable() {
    static const std::vector<TypeCapabilityRow> table = {
        {{0x122, 0x123, 0x124, 0x125, 0x134, 0x135, 0x154, 0x155}, kCapIdentified, {}},
        {{0x144, 0x145}, kCapIdentified, {{1, kCapPowerOnMode}}},
        {{0x184, 0x185}, kCapIdentified | kCapPowerOnMode, {}},
        {{0x164, 0x165},
         kCapIdentified | kCapMifare,
         {{2, kCapSensorOutput},
          {3, kCapPowerOnMode},
          {7, kCapUsedBytes},
          {8, kCapDecimalNoZeros},
          {9, kCapBitReverse | kCapTwoDataBlocks},
          {14, kCapIcode1},
          {26, kCapDesfire},
          {29, kCapAsciiNoNul},
          {30, kCapBlockSequence}}},
        {{0x194, 0x195},
         kCapIdentified | kCapMifare | kCapPowerOnMode | kCapUsedBytes | kCapBitReverse | kCapDecimalNoZeros |
             kCapTwoDataBlocks,
         {{6, kCapDesfire}}},
        {{0x404, 0x405},
         kCapIdentified | kCapMifare | kCapDesfire | kCapPowerOnMode | kCapUsedBytes | kCapBitReverse |
             kCapDecimalNoZeros | kCapTwoDataBlocks,
         {}},
        {{0x414, 0x415},
         kCapIdentified | kCapMifare | kCapDesfire | kCapPowerOnMode | kCapUsedBytes | kCapBitReverse |
             kCapDecimalNoZeros | kCapTwoDataBlocks | kCapAsciiNoNul | kCapBlockSequence | kCapTxPower,
         {{1, kCapFactoryReset}}},
        {{0x434, 0x435},
         kCapIdentified | kCapMifare | kCapDesfire | kCapSensorOutput | kCapPowerOnMode | kCapUsedBytes |
             kCapBitReverse | kCapDecimalNoZeros | kCapTwoDataBlocks | kCapAsciiNoNul | kCapBlockSequence |
             kCapSilentReaderMode | kCapExtended | kCapFactoryReset,
         {}},
        {{0x454, 0x455},
         kCapIdentified | kCapMifare | kCapDesfire | kCapSensorOutput | kCapPowerOnMode | kCapUsedBytes |
             kCapBitReverse | kCapDecimalNoZeros | kCapTwoDataBlocks | kCapAsciiNoNul | kCapBlockSequence |
             kCapExtended,
         {{4, kCapFactoryReset}, {10, kCapSilentReaderMode}, {19, kCapLeftAlign}}},
    };
    return table;
}

const TypeCapabilityRow *rowFor(unsigned typeCode) {
    for (const auto &row : typeCapabilityTable())
        for (unsigned code : row.codes)
            if (code != 0 && code == typeCode) return &row;
    return nullptr;
}

// Contained at a position after the start.
bool containsAfterStart(std::string_view text, std::string_view part) {
    const auto pos = text.find(part);
    return pos != std::string_view::npos && pos > 0;
}

}  // namespace

unsigned versionDigitValue(char c) {
    const int digit = text::base36Value(c);
    return digit < 0 ? 255 : static_cast<unsigned>(digit);
}

unsigned identityDigitValue(char c) {
    const int digit = text::base62Value(c);
    return digit < 0 ? 0 : static_cast<unsigned>(digit);
}

std::optional<VersionAnswer> parseVersionAnswer(std::string_view answer) {
    if (answer.size() != 4) return std::nullopt;
    VersionAnswer v{};
    unsigned code = 0;
    for (int i = 0; i < 3; ++i) {
        const int d = text::hexValue(answer[i]);
        if (d < 0) return std::nullopt;
        code = code * 16 + static_cast<unsigned>(d);
    }
    for (int i = 0; i < 4; ++i) v.text[i] = answer[i];
    v.typeCode = code;
    v.digitValue = versionDigitValue(answer[3]);
    return v;
}

bool isSupportedType(unsigned typeCode) { return rowFor(typeCode) != nullptr; }

CapabilityFlags typeCapabilities(unsigned typeCode, unsigned digitValue) {
    const auto *row = rowFor(typeCode);
    if (!row) return 0;
    CapabilityFlags flags = row->base;
    for (const auto &t : row->byVersion)
        if (digitValue >= t.minDigit) flags |= t.bits;
    return flags;
}

bool isKeyboardWedgeAnswer(const VersionAnswer &answer) {
    const auto byte2 = static_cast<unsigned char>(answer.text[2]);
    return (byte2 & 0x2) != 0 && (byte2 & 0x4) == 0;
}

bool isMakersVirtualComPort(std::string_view name) {
    if (!(name.starts_with("COM") || name.starts_with("/dev/")) || name.size() <= 3) return false;
    return containsAfterStart(name, " [Qel Virtual COM") || containsAfterStart(name, " [Brix Virtual COM");
}

std::string_view stripKindPrefix(std::string_view name) {
    for (auto prefix : {kUsbPrefix, kLanPrefix, kBluetoothPrefix})
        if (name.starts_with(prefix)) return name.substr(prefix.size());
    return name;
}

std::string buildSdkPortName(std::string_view storedName, int address) {
    std::string out(stripKindPrefix(storedName));
    out += ':';
    out += std::to_string(address);
    return out;
}

CapabilityFlags computeCapabilityFlags(const VersionAnswer &answer, InterfaceKind kind,
                                       std::string_view storedName) {
    CapabilityFlags flags = isKeyboardWedgeAnswer(answer) ? kCapPs2 : 0;
    if (!isUsbReader(kind) && kind != InterfaceKind::LanReader && !isMakersVirtualComPort(storedName))
        flags |= kCapPlainSerial;
    flags |= typeCapabilities(answer.typeCode, answer.digitValue);
    if (storedName.find("HID") != std::string_view::npos) flags |= kCapHid;
    if (kind == InterfaceKind::LanReader) flags |= kCapLan;
    if (kind == InterfaceKind::BluetoothDongle) flags |= kCapBluetooth;
    return flags;
}

std::string productVersionString() {
#ifdef ORVEX_VERSION
    const std::string_view version = ORVEX_VERSION;
#else
    const std::string_view version;
#endif
    if (version.empty() || version.size() >= 20) return "1.xx";
    return std::string(version);
}

std::string successTitle(std::string_view base, std::string_view programVersion, std::string_view modelName,
                         bool usbPort, std::string_view sdkPortName, unsigned digitValue) {
    std::string title(base);
    title += " V";
    title += programVersion;
    title += " <";
    title += modelName;
    title += ' ';
    if (usbPort) title += "USB:";
    title += sdkPortName;
    title += "  ";
    title += StringTable::instance().format(msg::kFirmwareVersion, 1, digitValue);
    title += '>';
    return title;
}

DeviceIdentity makeDeviceIdentity(std::string_view versionAnswer, std::string_view modelName) {
    DeviceIdentity id;
    id.modelName = std::string(modelName);
    id.typeCodeText = std::string(versionAnswer.substr(0, 3));
    const unsigned digit = versionAnswer.size() > 3 ? identityDigitValue(versionAnswer[3]) : 0;
    char text[16];
    std::snprintf(text, sizeof text, "1.%02u", digit);
    id.versionText = text;
    return id;
}

}  // namespace orvex::app
