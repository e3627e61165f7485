// Texts of the string table and of readers made fit for a terminal.
#pragma once

#include <string>
#include <string_view>

namespace orvex::cli {

// CR LF and lone CR become LF.
std::string terminalLines(std::string_view text);

// Text from outside (readers, devices, files) made harmless for a terminal:
// C0 controls and DEL shown as their visible symbols (U+2400 block), C1
// controls as \u0080..\u009F and bytes that are no UTF-8 as \xNN, so it can
// neither move the cursor nor start an escape sequence.
std::string visibleControls(std::string_view utf8);

// A message on one line of a table: its line breaks become spaces, the rest
// as visibleControls shows it.
std::string visibleOneLine(std::string_view text);

// "F4 80", "f480", "F4,80" -> bytes; nullopt-like false for anything else.
bool parseHexBytes(std::string_view text, std::string &bytes);

}  // namespace orvex::cli
