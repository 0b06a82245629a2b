// The languages of the standard analysis and their codes ("en", "de", "fr",
// "es", "it", "nl"), as --language takes them and the outputs name them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace veltrana {

enum class TLanguage : uint8_t { English, German, French, Spanish, Italian, Dutch };

inline constexpr std::array kLanguages = {TLanguage::English, TLanguage::German,  TLanguage::French,
                                          TLanguage::Spanish, TLanguage::Italian, TLanguage::Dutch};

constexpr std::string_view LanguageCode(TLanguage language) {
    constexpr std::array<std::string_view, kLanguages.size()> kCodes = {"en", "de", "fr", "es", "it", "nl"};
    return kCodes[static_cast<size_t>(language)];
}

// The language of code, or none for a code that is not one of them.
constexpr std::optional<TLanguage> LanguageOfCode(std::string_view code) {
    for (TLanguage language : kLanguages) {
        if (LanguageCode(language) == code) return language;
    }
    return std::nullopt;
}

}  // namespace veltrana
