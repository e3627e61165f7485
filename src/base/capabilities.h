// Capability flags of an identified reader: one 32-bit word, recomputed on
// every successful identification; dialogs and sheets adapt to its bits.
// Bits 2, 3 and 24-31 are never set.
#pragma once

#include <cstdint>

namespace orvex::app {

using CapabilityFlags = std::uint32_t;

inline constexpr CapabilityFlags kCapPlainSerial = 0x1;  // "Schnittstelle" group (baud, parity, stop bits)
inline constexpr CapabilityFlags kCapPs2 = 0x2;          // keyboard-wedge reader
inline constexpr CapabilityFlags kCapIdentified = 0x10;  // every supported reader
inline constexpr CapabilityFlags kCapMifare = 0x20;
inline constexpr CapabilityFlags kCapIcode1 = 0x40;
inline constexpr CapabilityFlags kCapDesfire = 0x80;
inline constexpr CapabilityFlags kCapSensorOutput = 0x100;
inline constexpr CapabilityFlags kCapHid = 0x200;  // USB keyboard mode
inline constexpr CapabilityFlags kCapLan = 0x400;
inline constexpr CapabilityFlags kCapBluetooth = 0x800;
inline constexpr CapabilityFlags kCapPowerOnMode = 0x1000;
inline constexpr CapabilityFlags kCapUsedBytes = 0x2000;  // 13-byte data-format block
inline constexpr CapabilityFlags kCapBitReverse = 0x4000;
inline constexpr CapabilityFlags kCapDecimalNoZeros = 0x8000;
inline constexpr CapabilityFlags kCapTwoDataBlocks = 0x10000;
inline constexpr CapabilityFlags kCapAsciiNoNul = 0x20000;
inline constexpr CapabilityFlags kCapBlockSequence = 0x40000;
inline constexpr CapabilityFlags kCapSilentReaderMode = 0x80000;
inline constexpr CapabilityFlags kCapTxPower = 0x100000;
inline constexpr CapabilityFlags kCapExtended = 0x200000;
inline constexpr CapabilityFlags kCapFactoryReset = 0x400000;
inline constexpr CapabilityFlags kCapLeftAlign = 0x800000;

// Menu "Sendeleistung" is enabled by either of these bits.
inline constexpr CapabilityFlags kCapTxPowerMenuMask = kCapTxPower | kCapExtended;

constexpr bool hasCapability(CapabilityFlags flags, CapabilityFlags bit) { return (flags & bit) != 0; }

}  // namespace orvex::app
