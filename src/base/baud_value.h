// The baud value the readers and the stored settings use: the baud rate (a
// multiple of 100) plus a framing code in the last two decimal digits:
// 0 8N1, 1 8E1, 2 8O1, 3 8N2; codes 4-99 count as 0.
#pragma once

namespace orvex::app {

int baudRateOf(int baudValue);
int framingCodeOf(int baudValue);
int composeBaudValue(int baudRate, int framingCode);

// Indexes of the "Parität" ("keine", "gerade", "ungerade") and "Stopbits"
// ("1", "2") combos for a framing code.
struct FramingChoice {
    int parityIndex;
    int stopBitsIndex;
};
FramingChoice framingChoiceOf(int framingCode);

// Framing code from the combos: parity wins over two stop bits; with no
// parity selected (-1) two stop bits give 3, else the current code is kept
// when stop bits are selected (not "1") and 0 otherwise.
int framingCodeFromChoice(int parityIndex, int stopBitsIndex, int currentCode);

}  // namespace orvex::app
