#include "base/baud_value.h"

namespace orvex::app {

namespace {

constexpr FramingChoice kFramings[] = {
    {0, 0},  // no parity, 1 stop bit
    {1, 0},  // even parity
    {2, 0},  // odd parity
    {0, 1},  // no parity, 2 stop bits
};

bool isFramingCode(int code) { return code >= 0 && code < 4; }

}  // namespace

int baudRateOf(int baudValue) { return baudValue - baudValue % 100; }

int framingCodeOf(int baudValue) {
    const int code = baudValue % 100;
    return isFramingCode(code) ? code : 0;
}

int composeBaudValue(int baudRate, int framingCode) {
    return baudRateOf(baudRate) + (isFramingCode(framingCode) ? framingCode : 0);
}

FramingChoice framingChoiceOf(int framingCode) {
    return kFramings[isFramingCode(framingCode) ? framingCode : 0];
}

int framingCodeFromChoice(int parityIndex, int stopBitsIndex, int currentCode) {
    if (parityIndex == 1 || parityIndex == 2) return parityIndex;
    if (stopBitsIndex == 1) return 3;
    if (parityIndex == 0) return 0;
    const int current = isFramingCode(currentCode) ? currentCode : 0;
    return stopBitsIndex != 0 ? current : 0;
}

}  // namespace orvex::app
