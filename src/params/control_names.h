// The names of the sheet pages' controls. A page model keys its view state and
// the control a refusal points at by them, and its widget binds each control
// to its name: written once here, the two cannot drift apart.
#pragma once

#include <string>
#include <string_view>

namespace orvex::app::controls {

// A control of a numbered row: numbered(kBlock, 1) is "block1".
inline std::string numbered(std::string_view stem, int n) { return std::string(stem) + std::to_string(n); }

// The parameter pages.
inline constexpr const char *kMode = "mode";        // numbered from 0
inline constexpr const char *kPowerOn = "powerOn";  // numbered from 0
inline constexpr const char *kSensor = "sensor";
inline constexpr const char *kCycleTime = "cycleTime";
inline constexpr const char *kTimeout = "timeout";
inline constexpr const char *kRequestChar = "requestChar";
inline constexpr const char *kDtr = "dtr";
inline constexpr const char *kDelay = "delay";
inline constexpr const char *kFrequency = "frequency";
inline constexpr const char *kInterfaceGroup = "interfaceGroup";
inline constexpr const char *kBaudLabel = "baudLabel";
inline constexpr const char *kParityLabel = "parityLabel";
inline constexpr const char *kStopBitsLabel = "stopBitsLabel";
inline constexpr const char *kCurrentLabel = "currentLabel";
inline constexpr const char *kSetLabel = "setLabel";
inline constexpr const char *kCurrentBaud = "currentBaud";
inline constexpr const char *kCurrentParity = "currentParity";
inline constexpr const char *kCurrentStopBits = "currentStopBits";
inline constexpr const char *kBaudSet = "baudSet";
inline constexpr const char *kParitySet = "paritySet";
inline constexpr const char *kStopBitsSet = "stopBitsSet";
inline constexpr const char *kTcpGroup = "tcpGroup";
inline constexpr const char *kTcpClient = "tcpClient";
inline constexpr const char *kRemoteIpLabel = "remoteIpLabel";
inline constexpr const char *kRemotePortLabel = "remotePortLabel";
inline constexpr const char *kRemoteIp = "remoteIp";
inline constexpr const char *kRemotePort = "remotePort";

// The data pages.
inline constexpr const char *kRepr = "repr";  // numbered from 0
inline constexpr const char *kFamIso = "famIso";
inline constexpr const char *kFamMifare = "famMifare";
inline constexpr const char *kFamIcode1 = "famIcode1";
inline constexpr const char *kFamDesfire = "famDesfire";
inline constexpr const char *kSelUid = "selUid";
inline constexpr const char *kSelSingle = "selSingle";
inline constexpr const char *kSelSequence = "selSequence";
inline constexpr const char *kSelBlocks = "selBlocks";
inline constexpr const char *kBlockSelect = "blockSelect";
inline constexpr const char *kBlock = "block";  // numbered from 1
inline constexpr const char *kAppIdLabel = "appIdLabel";
inline constexpr const char *kAppId = "appId";
inline constexpr const char *kFileIdLabel = "fileIdLabel";
inline constexpr const char *kFileId = "fileId";
inline constexpr const char *kModeLabel = "modeLabel";
inline constexpr const char *kDesfireMode = "desfireMode";
inline constexpr const char *kStartBlockLabel = "startBlockLabel";
inline constexpr const char *kStartBlock = "startBlock";
inline constexpr const char *kLengthLabel = "lengthLabel";
inline constexpr const char *kLength = "length";
inline constexpr const char *kInfoBox = "infoBox";
inline constexpr const char *kInfo = "info";  // numbered from 1
inline constexpr const char *kCharCount = "charCount";
inline constexpr const char *kUsedBytesLabel = "usedBytesLabel";
inline constexpr const char *kUsedBytesFrom = "usedBytesFrom";
inline constexpr const char *kUsedBytesDash = "usedBytesDash";
inline constexpr const char *kUsedBytesTo = "usedBytesTo";
inline constexpr const char *kByteReverse = "byteReverse";
inline constexpr const char *kBitReverse = "bitReverse";
inline constexpr const char *kLeftAlign = "leftAlign";
inline constexpr const char *kTypeIdBeforeLabel = "typeIdBeforeLabel";
inline constexpr const char *kTypeIdBefore = "typeIdBefore";
inline constexpr const char *kTypeIdAfterLabel = "typeIdAfterLabel";
inline constexpr const char *kTypeIdAfter = "typeIdAfter";
inline constexpr const char *kKeyGroup = "keyGroup";
inline constexpr const char *kKeyActive = "keyActive";
inline constexpr const char *kMifareKeyLabel = "mifareKeyLabel";
inline constexpr const char *kMifareKey = "mifareKey";
inline constexpr const char *kMifareKeyTypeLabel = "mifareKeyTypeLabel";
inline constexpr const char *kMifareKeyType = "mifareKeyType";
inline constexpr const char *kDesfireKeyTypeLabel = "desfireKeyTypeLabel";
inline constexpr const char *kDesfireKeyType = "desfireKeyType";
inline constexpr const char *kDesfireKeyLabel = "desfireKeyLabel";
inline constexpr const char *kDesfireKeyNumber = "desfireKeyNumber";
inline constexpr const char *kDesfireKey = "desfireKey";
inline constexpr const char *kHighDataRate = "highDataRate";
inline constexpr const char *kTwoSubcarrier = "twoSubcarrier";

// Both: the buttons of both kinds of page.
inline constexpr const char *kFunctionTest = "functionTest";
inline constexpr const char *kReadContent = "readContent";

}  // namespace orvex::app::controls
