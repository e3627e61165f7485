#include "app/user_language.h"

#include <climits>
#include <cstdlib>

#include "app/settings_store.h"

namespace orvex::app {

Language languageOfLocale(const char *lcAll, const char *lcMessages, const char *lang) {
    for (const char *value : {lcAll, lcMessages, lang}) {
        if (!value || !*value) continue;
        return std::string_view(value).starts_with("de") ? Language::German : Language::English;
    }
    return Language::English;
}

Language languageOfLocale() {
    return languageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::optional<Language> storedLanguage(const SettingsStore &settings) {
    // A value no store holds tells "absent" from any stored number.
    const int stored = settings.readInt(settings::kLanguage.section, settings::kLanguage.key, INT_MIN);
    if (stored == INT_MIN) return std::nullopt;
    return stored == 1 ? Language::English : Language::German;  // any other value is German
}

Language userLanguage(const SettingsStore &settings, std::string_view option) {
    if (option == "en") return Language::English;
    if (!option.empty()) return Language::German;
    if (const auto stored = storedLanguage(settings)) return *stored;
    return languageOfLocale();
}

}  // namespace orvex::app
