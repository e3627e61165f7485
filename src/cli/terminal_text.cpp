#include "cli/terminal_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "text/ascii.h"

namespace orvex::cli {

std::string terminalLines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {

void appendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence at text[at] and its code point;
// 0 when the bytes there are no such sequence.
std::size_t decodeUtf8(std::string_view text, std::size_t at, char32_t &code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() - at < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char c = byte(i);
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 0;
        code = (code << 6) | (c & 0x3F);
    }
    return length;
}

void appendEscape(std::string &out, const char *format, unsigned value) {
    char escape[8];
    std::snprintf(escape, sizeof escape, format, value);
    out += escape;
}

}  // namespace

std::string visibleControls(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t code = 0;
        const std::size_t length = decodeUtf8(utf8, at, code);
        if (length == 0) {
            appendEscape(out, "\\x%02X", static_cast<unsigned char>(utf8[at]));
            ++at;
            continue;
        }
        if (code < 0x20 || code == 0x7F)
            appendUtf8(out, code == 0x7F ? 0x2421 : 0x2400 + code);
        else if (code >= 0x80 && code <= 0x9F)
            appendEscape(out, "\\u%04X", static_cast<unsigned>(code));
        else
            out.append(utf8.substr(at, length));
        at += length;
    }
    return out;
}

std::string visibleOneLine(std::string_view text) {
    std::string line = terminalLines(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return visibleControls(line);
}

bool parseHexBytes(std::string_view text, std::string &bytes) {
    bytes.clear();
    int pending = -1;
    for (char c : text) {
        if (c == ' ' || c == ',' || c == ':' || c == '\t') {
            if (pending >= 0) return false;  // half a byte before a separator
            continue;
        }
        const int d = text::hexValue(c);
        if (d < 0) return false;
        if (pending < 0) {
            pending = d;
        } else {
            bytes += static_cast<char>(pending * 16 + d);
            pending = -1;
        }
    }
    return pending < 0 && !bytes.empty();
}

}  // namespace orvex::cli
