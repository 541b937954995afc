#include "HelpReading.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace helpreading {

using help::Item;
using help::Motif;
using help::Picture;

namespace {

// The words the pages use for the things their pictures draw. A word also matches with an
// "s" after it; phrases are tried before their single words.
struct Entry {
    std::vector<std::string> words;
    std::vector<Motif> motifs; // any one of these shows it
};

const std::vector<Entry>& lexicon() {
    static const std::vector<Motif> kPanels{Motif::Weapon, Motif::SkillPanel, Motif::Enemy};
    static const std::vector<Entry> kLexicon{
        {{"skill", "panel"}, {Motif::SkillPanel}},
        {{"skill", "button"}, {Motif::SkillButton}},
        {{"skill", "gauge"}, {Motif::Gauge}},
        {{"skill", "point"}, {Motif::Gauge}},
        {{"member", "slot"}, {Motif::Slot}},
        {{"no", "move"}, {Motif::StuckBoard}},
        {{"level", "up"}, {Motif::LevelUp}},
        {{"levelling", "up"}, {Motif::LevelUp}},
        {{"weapon"}, {Motif::Weapon}},
        {{"enemy"}, {Motif::Enemy}},
        {{"enemies"}, {Motif::Enemy}},
        {{"panel"}, kPanels},
        {{"drag"}, {Motif::Arrow}},
        {{"dragged"}, {Motif::Arrow}},
        {{"merge"}, {Motif::Arrow}},
        {{"slide"}, {Motif::Arrow}},
        {{"become"}, {Motif::Arrow}},
        {{"defeat"}, {Motif::Defeated, Motif::Hit}},
        {{"defeated"}, {Motif::Defeated, Motif::Hit}},
        {{"new"}, {Motif::New}},
        {{"appear"}, {Motif::New}},
        {{"score"}, {Motif::Score}},
        {{"experience"}, {Motif::Experience}},
        {{"unit"}, {Motif::Unit}},
        {{"member"}, {Motif::Unit}},
        {{"slot"}, {Motif::Slot}},
        {{"tap"}, {Motif::Tap}},
        {{"gauge"}, {Motif::Gauge}},
        {{"sp"}, {Motif::Gauge}},
        {{"diamond"}, {Motif::Diamond}},
        {{"continue"}, {Motif::Continue}},
        {{"video"}, {Motif::Video}},
        {{"mission"}, {Motif::Mission}},
        {{"box"}, {Motif::Box}},
    };
    return kLexicon;
}

const std::map<std::string, int>& numberWords() {
    static const std::map<std::string, int> kWords{{"one", 1},  {"two", 2},   {"three", 3}, {"four", 4},
                                                   {"five", 5}, {"six", 6},   {"ten", 10}};
    return kWords;
}

bool same(const std::string& token, const std::string& word) {
    return token == word || token == word + "s";
}

std::vector<std::vector<std::string>> sentences(const std::string& text) {
    std::vector<std::vector<std::string>> out(1);
    std::string word;
    auto flush = [&] {
        if (!word.empty())
            out.back().push_back(word);
        word.clear();
    };
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            flush();
            if ((c == '.' || c == '!' || c == '?') && !out.back().empty())
                out.emplace_back();
        }
    }
    flush();
    if (out.back().empty())
        out.pop_back();
    return out;
}

struct Mention {
    size_t at;
    const Entry* entry;
};

std::vector<Mention> mentions(const std::vector<std::string>& words) {
    std::vector<Mention> out;
    for (size_t i = 0; i < words.size();) {
        const Entry* best = nullptr;
        for (const Entry& e : lexicon()) {
            if (i + e.words.size() > words.size() || (best && best->words.size() >= e.words.size()))
                continue;
            bool match = true;
            for (size_t k = 0; k < e.words.size() && match; ++k)
                match = same(words[i + k], e.words[k]);
            if (match)
                best = &e;
        }
        if (best) {
            out.push_back({i, best});
            i += best->words.size();
        } else {
            ++i;
        }
    }
    return out;
}

bool has(const std::vector<std::string>& words, const std::vector<std::string>& phrase) {
    for (size_t i = 0; i + phrase.size() <= words.size(); ++i) {
        bool match = true;
        for (size_t k = 0; k < phrase.size() && match; ++k)
            match = same(words[i + k], phrase[k]);
        if (match)
            return true;
    }
    return false;
}

bool shows(const Picture& p, Motif m) {
    return std::any_of(p.begin(), p.end(), [m](const Item& it) { return it.motif == m; });
}

bool contains(const help::Rect& r, double x, double y) {
    return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}

// The picture reads left to right: each rightward arrow starts the next step.
int step(const Picture& p, const Item& it) {
    int n = 0;
    for (const Item& a : p)
        if (a.motif == Motif::Arrow && a.heading == help::Heading::Right && a.box.cx() < it.box.cx())
            ++n;
    return n;
}

std::string spoken(const Entry& e) {
    std::string s;
    for (const auto& w : e.words)
        s += (s.empty() ? "" : " ") + w;
    return "\"" + s + "\"";
}

bool isPanel(Motif m) {
    return m == Motif::Weapon || m == Motif::SkillPanel || m == Motif::Enemy;
}

// A number the text gives: so many of the thing it names in one step, or written on one.
void checkNumber(const std::vector<std::string>& words, size_t at, int n, const std::vector<Mention>& named,
                 const Picture& p, std::vector<std::string>& out) {
    if (at > 0 && words[at - 1] == "level") {
        if (std::none_of(p.begin(), p.end(), [n](const Item& it) { return it.level == n; }))
            out.push_back("the text speaks of level " + std::to_string(n) + ", but nothing in the picture is at it");
        return;
    }
    const Mention* of = nullptr;
    for (const Mention& m : named)
        if (m.at > at) {
            of = &m;
            break;
        }
    if (!of)
        for (const Mention& m : named)
            if (m.at < at)
                of = &m;
    if (!of)
        return;
    std::map<int, int> perStep;
    bool written = false;
    for (const Item& it : p) {
        const auto& ms = of->entry->motifs;
        if (std::find(ms.begin(), ms.end(), it.motif) == ms.end())
            continue;
        ++perStep[step(p, it)];
        written = written || it.label == n;
    }
    const bool counted = std::any_of(perStep.begin(), perStep.end(), [n](auto& kv) { return kv.second == n; });
    if (!counted && !written)
        out.push_back("the text gives " + std::to_string(n) + " for " + spoken(*of->entry) +
                      ", but the picture shows neither so many in one step nor the number");
}

std::set<Motif> namedKinds(const std::vector<Mention>& named, bool panelsOnly) {
    std::set<Motif> kinds;
    for (const Mention& m : named)
        for (Motif k : m.entry->motifs)
            if (!panelsOnly || isPanel(k))
                kinds.insert(k);
    return kinds;
}

void checkRelations(const std::vector<std::string>& words, const std::vector<Mention>& named, const Picture& p,
                    std::vector<std::string>& out) {
    // A relation is judged only where its things are drawn: a missing thing is told once.
    const std::set<Motif> panels = namedKinds(named, true);
    const bool panelsDrawn =
        std::any_of(p.begin(), p.end(), [&](const Item& it) { return panels.count(it.motif) > 0; });
    if (has(words, {"merge"}) && panelsDrawn) {
        bool merged = false;
        for (const Item& a : p)
            for (const Item& b : p)
                for (const Item& c : p)
                    merged = merged || (&a != &b && panels.count(a.motif) && b.motif == a.motif &&
                                        c.motif == a.motif && a.level == b.level && step(p, a) == step(p, b) &&
                                        c.level == a.level + 1 && step(p, c) > step(p, a));
        if (!merged)
            out.push_back("the text merges two of the same level into the next, but the picture shows no two equal "
                          "panels and, after them, one a level higher");
    }
    if ((has(words, {"same", "level"}) || has(words, {"strong", "as"})) && panelsDrawn) {
        bool equal = false;
        for (const Item& a : p)
            for (const Item& b : p)
                equal = equal || (&a != &b && panels.count(a.motif) && a.motif == b.motif && a.level == b.level);
        if (!equal)
            out.push_back("the text makes two things equally strong, but the picture has no two of a kind at one level");
    }
    if ((has(words, {"defeat"}) || has(words, {"defeated"})) && (shows(p, Motif::Defeated) || shows(p, Motif::Hit))) {
        const bool over = std::any_of(p.begin(), p.end(), [&](const Item& mark) {
            return (mark.motif == Motif::Defeated || mark.motif == Motif::Hit) &&
                   std::any_of(p.begin(), p.end(), [&](const Item& e) {
                       return e.motif == Motif::Enemy && contains(e.box, mark.box.cx(), mark.box.cy());
                   });
        });
        if (!over)
            out.push_back("the text defeats an enemy, but no cross or strike lies on an enemy");
    }
    if ((has(words, {"new"}) || has(words, {"appear"})) && shows(p, Motif::New)) {
        std::set<Motif> kinds = namedKinds(named, false);
        const bool on = std::any_of(p.begin(), p.end(), [&](const Item& mark) {
            return mark.motif == Motif::New && std::any_of(p.begin(), p.end(), [&](const Item& thing) {
                       return thing.motif != Motif::New && thing.motif != Motif::Arrow && kinds.count(thing.motif) &&
                              thing.box.overlaps(mark.box);
                   });
        });
        if (!on)
            out.push_back("the text brings something new, but no sparkle lies on a thing it names");
    }
    if (has(words, {"neighbouring"}) && shows(p, Motif::Arrow)) {
        const bool between = std::any_of(p.begin(), p.end(), [&](const Item& a) {
            if (a.motif != Motif::Arrow)
                return false;
            const double y = a.box.cy(), x0 = a.box.x + 2, x1 = a.box.x + a.box.w - 2;
            const Item* from = nullptr;
            const Item* to = nullptr;
            for (const Item& it : p) {
                if (!isPanel(it.motif))
                    continue;
                if (contains(it.box, x0, y))
                    from = &it;
                if (contains(it.box, x1, y))
                    to = &it;
            }
            return from && to && from != to && std::abs(from->box.cx() - to->box.cx()) <= from->box.w * 1.2;
        });
        if (!between)
            out.push_back("the text drags a panel onto its neighbour, but no arrow runs from a panel onto the next");
    }
    if (has(words, {"complete"}) && shows(p, Motif::Mission) &&
        std::none_of(p.begin(), p.end(), [](const Item& it) { return it.motif == Motif::Mission && it.fill >= 1; }))
        out.push_back("the text completes a mission, but no mission bar in the picture is full");
    if (has(words, {"look"}) && shows(p, Motif::Unit)) {
        bool changed = false;
        for (const Item& a : p)
            for (const Item& b : p)
                changed = changed || (a.motif == Motif::Unit && b.motif == Motif::Unit && a.id == b.id &&
                                      a.look != b.look);
        if (!changed)
            out.push_back("the text changes a unit's look, but the picture shows no unit in two looks");
    }
}

std::string withArticle(const std::string& noun) {
    return (std::string("aeio").find(noun[0]) != std::string::npos ? "an " : "a ") + noun;
}

} // namespace

const char* name(Motif m) {
    switch (m) {
    case Motif::Weapon: return "weapon";
    case Motif::SkillPanel: return "skill panel";
    case Motif::Enemy: return "enemy";
    case Motif::StuckBoard: return "board with no move";
    case Motif::Arrow: return "arrow";
    case Motif::LevelUp: return "level-up arrow";
    case Motif::Defeated: return "cross";
    case Motif::Hit: return "strike";
    case Motif::New: return "sparkle";
    case Motif::Score: return "score star";
    case Motif::Experience: return "experience star";
    case Motif::Unit: return "unit";
    case Motif::Slot: return "member slot";
    case Motif::SkillButton: return "skill button";
    case Motif::Tap: return "tapping hand";
    case Motif::Gauge: return "skill gauge";
    case Motif::Diamond: return "diamond";
    case Motif::Continue: return "continue token";
    case Motif::Video: return "video badge";
    case Motif::Mission: return "mission bar";
    case Motif::Box: return "unit box";
    }
    return "?";
}

std::vector<std::string> disagreements(const std::string& text, const Picture& picture) {
    std::vector<std::string> out;
    std::set<Motif> spokenOf;
    std::set<Motif> reported;
    for (const auto& words : sentences(text)) {
        const std::vector<Mention> named = mentions(words);
        for (const Mention& m : named) {
            spokenOf.insert(m.entry->motifs.begin(), m.entry->motifs.end());
            const bool drawn = std::any_of(m.entry->motifs.begin(), m.entry->motifs.end(),
                                           [&](Motif k) { return shows(picture, k); });
            if (!drawn && reported.insert(m.entry->motifs.front()).second)
                out.push_back("the text names " + spoken(*m.entry) + ", but the picture shows no " +
                              name(m.entry->motifs.front()));
        }
        for (size_t i = 0; i < words.size(); ++i) {
            int n = -1;
            if (std::all_of(words[i].begin(), words[i].end(), [](char c) { return std::isdigit(c); }))
                n = std::stoi(words[i]);
            else if (auto w = numberWords().find(words[i]); w != numberWords().end())
                n = w->second;
            if (n >= 0)
                checkNumber(words, i, n, named, picture, out);
        }
        checkRelations(words, named, picture, out);
    }
    // An arrow only says "then", so any picture may have one.
    std::set<Motif> extra;
    for (const Item& it : picture)
        if (it.motif != Motif::Arrow && !spokenOf.count(it.motif) && extra.insert(it.motif).second)
            out.push_back(std::string("the picture shows ") + withArticle(name(it.motif)) + " the text never speaks of");
    return out;
}

} // namespace helpreading
