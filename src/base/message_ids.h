// Numbers of the string table's messages and labels that code refers to by
// meaning. Every number lives here once: code names a text by its constant,
// never by a local copy of the number (tools/check-sources holds to that).
#pragma once

namespace orvex::app::msg {

// Messages about the reader and programming.
inline constexpr int kWrongModel = 141;             // the file belongs to another reader model
inline constexpr int kProgrammingDone = 509;        // "Programmierung erfolgreich abgeschlossen"
inline constexpr int kProgrammingFailed = 510;      // an error while programming
inline constexpr int kSaveFirst = 516;              // save the values held first?
inline constexpr int kDataPageCountError = 517;     // character count on the data page
inline constexpr int kKeyBufferExceeded = 518;      // a key sequence exceeds the reader's buffer
inline constexpr int kConfigNotRead = 519;          // the configuration could not be read
inline constexpr int kNoConnection = 522;           // no connection to the reader
inline constexpr int kUnsupportedModel = 523;       // this device type is not supported
inline constexpr int kTooManyCommandLines = 531;    // the file has more command lines than allowed
inline constexpr int kInputError = 532;             // "Eingabefehler"
inline constexpr int kLanguageMissing = 545;        // the English string file could not be loaded
inline constexpr int kParameterLengthWrong = 546;   // the parameter block has the wrong length
inline constexpr int kPureProgrammer = 549;         // a pure programmer cannot be talked to
inline constexpr int kBackToReaderMode = 587;       // switch the reader back to reader mode?
inline constexpr int kBaudCorrected = 588;          // the stored baud rate was corrected
inline constexpr int kCannotLoad = 610;             // "Werte konnten nicht geladen werden!"
inline constexpr int kLayoutDiffers = 611;          // the reader's key table differs from the computer's
inline constexpr int kTxPowerNotRead = 10136;       // transmit power could not be read
inline constexpr int kTxPowerSet = 10137;           // transmit power set
inline constexpr int kTxPowerNotSet = 10138;        // transmit power could not be set
inline constexpr int kFactoryResetWarning = 10139;  // what a factory reset does
inline constexpr int kFactoryResetConfirm = 10140;  // really take the factory settings?
inline constexpr int kFactoryResetFailed = 10141;
inline constexpr int kFactoryResetDone = 10142;
inline constexpr int kUnknownError = 10002;   // "Unbekannter Fehler %d"
inline constexpr int kFirmwareVersion = 533;  // "FW V%d.%02d" in the window title

// Checks of what the user entered.
inline constexpr int kSelectLine = 528;           // "Bitte eine Zeile auswählen"
inline constexpr int kNotAValidCharacter = 529;   // "Kein gültiges Zeichen"
inline constexpr int kMaximumExceeded = 530;      // "Maximum überschritten"
inline constexpr int kBlockOutOfRange = 551;      // a block number outside the allowed range
inline constexpr int kNotHex = 552;               // a character that is not a hex digit
inline constexpr int kMifareKeyLength = 562;      // the MIFARE key must have 12 digits
inline constexpr int kNoBlockChosen = 586;        // no block entered
inline constexpr int kNoApplication = 597;        // no or an invalid DESFire application
inline constexpr int kNoFileId = 598;             // no or an invalid DESFire file id
inline constexpr int kStartBlockInvalid = 608;    // start block missing or above 254
inline constexpr int kLengthInvalid = 609;        // length outside 1-252 bytes
inline constexpr int kEnterValidAddress = 10128;  // "Gültige IP Adresse eingeben!"
inline constexpr int kNotAnInteger = 61712;       // "Geben Sie eine ganze Zahl ein."
inline constexpr int kEnterNumber = 61713;        // "Geben Sie eine Zahl ein."
inline constexpr int kIntegerRange = 61714;       // enter a whole number between %1 and %2
inline constexpr int kNumberRange = 61715;        // enter a number between %1 and %2

// Captions and labels.
inline constexpr int kClose = 503;             // "Schließen"
inline constexpr int kLoad = 504;              // "Laden"
inline constexpr int kSave = 506;              // "Speichern"
inline constexpr int kCancel = 507;            // "Abbrechen"
inline constexpr int kEnterProgramming = 508;  // "Programmierung eingeben": the sheet's caption
inline constexpr int kUid = 534;               // "UID"
inline constexpr int kNoBlocks = 535;          // "Keine Blöcke"
inline constexpr int kSingleBlocks = 539;      // "Einzelblöcke"
inline constexpr int kFile = 589;              // "File"
inline constexpr int kAppId = 606;             // "App ID:"
inline constexpr int kFileId = 607;            // "File ID:"
inline constexpr int kProgramTitle = 57344;    // "Orvex ReaderSetup"

// The read-content report's labels of the key sequences.
inline constexpr int kPrefixLabel = 500;     // "Prefix"
inline constexpr int kSuffixLabel = 501;     // "Suffix"
inline constexpr int kRemovalLabel = 502;    // "Abziehen"
inline constexpr int kSeparatorLabel = 554;  // "Block Trenner"

// The read-content report's data formats.
inline constexpr int kFormatHexUpper = 541;        // "Hex (0-9,ABCDEF)"
inline constexpr int kFormatDecimal = 542;         // "Dezimal"
inline constexpr int kFormatRotated = 557;         // "gedreht"
inline constexpr int kFormatBitwiseRotated = 558;  // "Bitweise drehen"
inline constexpr int kFormatHexLower = 560;        // "Hex (0-9,abcdef)"
inline constexpr int kFormatAscii = 564;           // "ASCII"
inline constexpr int kFormatUnknown = 561;         // "Unbekannt (%d)"
inline constexpr int kFormatDecimalNoZeros = 580;  // "Dezimal (ohne Nullen)"

// Bluetooth connection.
inline constexpr int kBtConnecting = 511;      // "Verbindung mit %s aufbauen ... "
inline constexpr int kBtConnectError = 512;    // "Fehler %d bei Connect"
inline constexpr int kBtDone = 514;            // "fertig"
inline constexpr int kBtSearching = 515;       // "Suche Bluetooth Geräte ... "
inline constexpr int kBtSearchCaption = 550;   // "Suchen"
inline constexpr int kBtConnectCaption = 563;  // "Verbinden"

// Updates, drivers and the desktop.
inline constexpr int kNewVersion = 600;           // "Neue Version:"
inline constexpr int kUpToDate = 601;             // " ist aktuell"
inline constexpr int kNoInternet = 602;           // no connection: no update check
inline constexpr int kNoVersionFile = 603;        // no version file: no update check
inline constexpr int kUpdateStarting = 604;       // "Update wird gestartet, bitte warten!"
inline constexpr int kNoSystemResources = 10000;  // a document could not be opened
inline constexpr int kNoPdfReader = 10001;        // the manual needs a PDF reader
inline constexpr int kDriverAddress = 10132;      // where the USB drivers are
inline constexpr int kNoHidDriver = 10133;        // no USB driver for the HID readers
inline constexpr int kNoVcomDriver = 10134;       // no USB driver for the virtual COM readers
inline constexpr int kInstallDriver = 10135;      // load and install the driver?

// LAN readers.
inline constexpr int kLanDeviceListCaption = 10129;  // "Liste aller gefundenen IP-Adressen"
inline constexpr int kLanConfigureFailed = 10130;    // address, mask or gateway could not be set
inline constexpr int kLanNoDevices = 10131;          // nothing found; check the firewall

}  // namespace orvex::app::msg
