#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/Types.h"

namespace engine {
class Label;
}

// The string table of the current language and the text labels every scene uses.
class TranslateManager {
public:
    // The cream most captions are drawn in.
    static constexpr engine::Color3B TEXT_COLOR{255, 251, 205};

    // Created on first use, which also loads the table of the state object's language.
    static TranslateManager* getInstance();
    // A manager of its own (tests); holds no table until load().
    explicit TranslateManager(std::function<int()> languageSource);

    // Locale code of a language type: 0 "en", 1 "zh-tw", 8 "ko", 9 "ja", anything else "en".
    static std::string localeOf(int languageType);
    // "plist/strings_<locale>.plist".
    static std::string tableFileOf(const std::string& locale);
    // The string table of a locale, key to text, with "\n" written in the table turned
    // into a line break; empty when the table is missing or unreadable.
    static std::map<std::string, std::string> readTable(const std::string& locale);

    // Reads the table of the current language, replacing the one held. A missing
    // or unreadable table leaves an empty one, so every key shows as itself.
    void load();
    std::string getLocale() const;
    // The text of the key with "\n" written in the table turned into a line
    // break, or the key itself when the table lacks it.
    std::string getString(const std::string& key) const;
    std::string getFontName() const;

    // A system-font label of the text as it stands, sized to its text, not yet added.
    engine::Label* getLabel(const std::string& text, int size, engine::Color3B color = TEXT_COLOR) const;
    engine::Label* getTLabel(const std::string& key, int size, engine::Color3B color = TEXT_COLOR) const;
    // The text of "mission_<type>"; its "%s" is left for the caller to fill.
    std::string getMissionDetail(int type) const;

    // Where the current language type comes from. Does not reload.
    void setLanguageSource(std::function<int()> source);
    int getLanguageType() const;

    TranslateManager(const TranslateManager&) = delete;
    TranslateManager& operator=(const TranslateManager&) = delete;

private:
    std::function<int()> languageSource_;
    std::map<std::string, std::string> strings;
};
