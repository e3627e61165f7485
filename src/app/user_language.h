// The language of the user interface, the same for the desktop program and
// orvexctl: an explicit choice (orvexctl --lang), else the stored one
// ("Settings"/"Sprache"), else the locale of the session.
#pragma once

#include <optional>
#include <string_view>

#include "app/string_table.h"

namespace orvex::app {

class SettingsStore;

// The language a locale names, by the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty: German for "de…", English for anything else
// (also when none is set).
Language languageOfLocale(const char *lcAll, const char *lcMessages, const char *lang);
// The same for this process's environment.
Language languageOfLocale();

// The stored choice; nullopt when the store holds none.
std::optional<Language> storedLanguage(const SettingsStore &settings);

// option: "de", "en" or empty (no choice given).
Language userLanguage(const SettingsStore &settings, std::string_view option = {});

}  // namespace orvex::app
