/*
 * Turns keys into texts of the player's language and builds labels from them. A number from the
 * language source picks a locale, the locale picks a plist table, and load() reads that table into
 * memory. Lookups use only the table held, so after the language changes, load() must run again
 * before getString() gives the new texts.
 */
#include "text/TranslateManager.h"

#include <optional>
#include <utility>

#include "engine/io/Plist.h"
#include "engine/media/Label.h"
#include "state/DataManager.h"

namespace {

const char* const kFontName = "/system/fonts/Roboto.ttf";

// The tables write a line break as the two characters '\' and 'n'.
std::string withLineBreaks(std::string text) {
    // The search resumes after the inserted break. In the four characters a, backslash, n, b the
    // pair is found at 1 and becomes one character, and the search goes on at 2.
    std::string::size_type at = 0;
    while ((at = text.find("\\n", at)) != std::string::npos) {
        text.replace(at, 2, "\n");
        at += 1;
    }
    return text;
}

} // namespace

TranslateManager* TranslateManager::getInstance() {
    // Built once, on the first call, and kept for the life of the process.
    static TranslateManager* instance = [] {
        auto* manager = new TranslateManager([] { return DataManager::getInstance()->getLanguageType(); });
        manager->load();
        return manager;
    }();
    return instance;
}

TranslateManager::TranslateManager(std::function<int()> languageSource)
    : languageSource_(std::move(languageSource)) {}

std::string TranslateManager::localeOf(int languageType) {
    switch (languageType) {
    case 1:
        return "zh-tw";
    case 8:
        return "ko";
    case 9:
        return "ja";
    default:
        return "en";
    }
}

std::string TranslateManager::tableFileOf(const std::string& locale) {
    return "plist/strings_" + locale + ".plist";
}

void TranslateManager::setLanguageSource(std::function<int()> source) {
    languageSource_ = std::move(source);
}

int TranslateManager::getLanguageType() const {
    // Asked anew on each call, so this can already name a language whose table is not yet loaded.
    // The source must not be empty, or std::function throws.
    return languageSource_();
}

std::string TranslateManager::getLocale() const {
    return localeOf(getLanguageType());
}

std::map<std::string, std::string> TranslateManager::readTable(const std::string& locale) {
    std::map<std::string, std::string> table;
    if (std::optional<engine::PlistValue::Dict> dict = engine::Plist::readDictionary(tableFileOf(locale))) {
        for (const auto& [key, value] : *dict)
            table.emplace(key, withLineBreaks(value.asString()));
    }
    return table;
}

void TranslateManager::load() {
    strings = readTable(getLocale());
}

std::string TranslateManager::getString(const std::string& key) const {
    // An entry with empty text is returned as empty; only an absent key stands for itself.
    auto found = strings.find(key);
    return found == strings.end() ? key : found->second;
}

std::string TranslateManager::getFontName() const {
    return kFontName;
}

std::string TranslateManager::getMissionDetail(int type) const {
    return getString("mission_" + std::to_string(type));
}

engine::Label* TranslateManager::getLabel(const std::string& text, int size, engine::Color3B color) const {
    engine::Label* label = engine::Label::createWithSystemFont(text, getFontName(), static_cast<float>(size));
    if (label != nullptr)
        label->setColor(color);
    return label;
}

engine::Label* TranslateManager::getTLabel(const std::string& key, int size, engine::Color3B color) const {
    return getLabel(getString(key), size, color);
}
