// ASCII digits and letter case for the readers' protocol, port names and the
// program's files. Locale-free on purpose: what a reader sends and what a file
// holds is ASCII whatever the user's locale, and std::tolower follows the
// locale the desktop program sets. Shared by the SDK and the application.
#pragma once

#include <string>
#include <string_view>

namespace orvex::text {

// 0-15 for 0-9, A-F and a-f; -1 for anything else.
constexpr int hexValue(char32_t c) noexcept {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    return -1;
}

// The readers' base-62 digits: 0-9, then A-Z as 10-35 and a-z as 36-61; -1
// for anything else.
constexpr int base62Value(char32_t c) noexcept {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'Z') return static_cast<int>(c - 'A' + 10);
    if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a' + 36);
    return -1;
}

// Base-36 digits read without case (a and A are both 10); -1 otherwise.
constexpr int base36Value(char32_t c) noexcept {
    if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a' + 10);
    return base62Value(c);
}

constexpr char lowerAscii(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char upperAscii(char c) noexcept {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char &c : out) c = lowerAscii(c);
    return out;
}

constexpr bool equalIgnoringCase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

constexpr bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) noexcept {
    return text.size() >= prefix.size() && equalIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace orvex::text
