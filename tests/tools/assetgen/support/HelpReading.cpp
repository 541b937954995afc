/*
 * Judges whether a picture, given as a list of items, agrees with the text shown beside it.
 * disagreements() cuts the English text into sentences of lower-case words, finds the things they
 * mention through a lexicon, and tests numbers and relations sentence by sentence. It then goes
 * the other way, from the picture to the text, for numbers and motifs the text does not account
 * for. Findings are sentences gathered in one vector, and an empty vector means agreement.
 * things() and numbers() reduce a text to sets, so that a translation can be compared with the
 * English. The word tables are constant statics built on first use.
 */
#include "HelpReading.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <utility>

namespace helpreading {

using help::Item;
using help::Motif;
using help::Picture;

namespace {

// The words the pages use for the things their pictures draw. A word also matches with an
// "s" after it; phrases are tried before their single words.
struct Entry {
    // Lower case and singular, because the tokens are lowered and same() adds no more than an "s".
    std::vector<std::string> words;
    // Must not be empty, and its order matters: the first motif is the one a finding calls
    // missing, so an undrawn "defeat" is reported as "no cross" although a strike would also do.
    std::vector<Motif> motifs; // any one of these shows it
    const char* concept = "";  // the thing it names, alike in every language; "" for "then"
};

// Mentions keep pointers to these entries, which stay valid because the table is static. The order
// of entries matters only between matches of equal length, where the first one wins; a longer
// phrase wins wherever it stands.
const std::vector<Entry>& lexicon() {
    static const std::vector<Motif> kPanels{Motif::Weapon, Motif::SkillPanel, Motif::Enemy};
    static const std::vector<Entry> kLexicon{
        {{"skill", "panel"}, {Motif::SkillPanel}, "skill panel"},
        {{"skill", "button"}, {Motif::SkillButton}, "skill button"},
        {{"skill", "gauge"}, {Motif::Gauge}, "gauge"},
        {{"skill", "point"}, {Motif::Gauge}, "gauge"},
        {{"member", "slot"}, {Motif::Slot}, "slot"},
        {{"no", "move"}, {Motif::StuckBoard}, "no move"},
        {{"level", "up"}, {Motif::LevelUp}, "level up"},
        {{"levelling", "up"}, {Motif::LevelUp}, "level up"},
        {{"weapon"}, {Motif::Weapon}, "weapon"},
        {{"enemy"}, {Motif::Enemy}, "enemy"},
        {{"enemies"}, {Motif::Enemy}, "enemy"},
        {{"panel"}, kPanels, "panel"},
        {{"drag"}, {Motif::Arrow}},
        {{"dragged"}, {Motif::Arrow}},
        {{"merge"}, {Motif::Arrow}},
        {{"slide"}, {Motif::Arrow}},
        {{"become"}, {Motif::Arrow}},
        {{"defeat"}, {Motif::Defeated, Motif::Hit}, "defeat"},
        {{"defeated"}, {Motif::Defeated, Motif::Hit}, "defeat"},
        {{"new"}, {Motif::New}, "new"},
        {{"appear"}, {Motif::New}, "new"},
        {{"score"}, {Motif::Score}, "score"},
        {{"experience"}, {Motif::Experience}, "experience"},
        {{"unit"}, {Motif::Unit, Motif::Portrait}, "unit"},
        {{"member"}, {Motif::Unit, Motif::Portrait}, "unit"},
        {{"slot"}, {Motif::Slot}, "slot"},
        {{"tap"}, {Motif::Tap}, "tap"},
        {{"gauge"}, {Motif::Gauge}, "gauge"},
        {{"sp"}, {Motif::Gauge}, "gauge"},
        {{"diamond"}, {Motif::Diamond}, "diamond"},
        {{"continue"}, {Motif::Continue}, "continue"},
        {{"video"}, {Motif::Video}, "video"},
        {{"mission"}, {Motif::Mission}, "mission"},
        {{"box"}, {Motif::Box}, "box"},
        // What the rules refuse, and an invitation to try: said differently in each language,
        // so named by no common thing.
        {{"too", "strong"}, {Motif::Refused}},
        {{"only"}, {Motif::Refused}},
        {{"try", "to", "merge"}, {Motif::Question}},
        {{"try"}, {Motif::Question}},
    };
    return kLexicon;
}

// Only these words count as quantities; another number word is read as a plain word and goes
// unchecked. disagreements() and numbers() share the table, so both read a text alike.
const std::map<std::string, int>& numberWords() {
    static const std::map<std::string, int> kWords{{"one", 1},  {"two", 2}, {"three", 3}, {"four", 4},
                                                   {"five", 5}, {"six", 6}, {"ten", 10}};
    return kWords;
}

// "slots" meets "slot", but "enemies" does not meet "enemy", which is why the lexicon has an entry
// for each.
bool same(const std::string& token, const std::string& word) {
    return token == word || token == word + "s";
}

// "Drag it. Tap 200 SP!" becomes {drag, it} and {tap, 200, sp}. No empty word or sentence is
// returned: repeated end marks open no further sentence, and an empty last one is dropped.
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
            // Must come before the end-of-sentence test, or the last word would open the next
            // sentence.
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

// The position is that of the phrase's first word in its sentence; checkNumber compares it with
// the position of a number.
struct Mention {
    size_t at;
    const Entry* entry;
};

// Takes the longest entry at each position and then skips past it, so "skill panel" is one mention
// and not also a "panel". In the same way "try to merge" asks for a question mark, and its "merge"
// does not ask for an arrow. The result is in word order, which checkNumber relies on.
std::vector<Mention> mentions(const std::vector<std::string>& words) {
    std::vector<Mention> out;
    for (size_t i = 0; i < words.size();) {
        const Entry* best = nullptr;
        for (const Entry& e : lexicon()) {
            // The length test keeps words[i + k] below within the sentence. An entry no longer
            // than the best so far is passed over.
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

// Looks at the raw words, not at the mentions, so it also finds a word inside a longer phrase,
// such as "merge" in "try to merge". The words of a phrase must stand side by side, each with an
// optional "s".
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

// The edges count as inside.
bool contains(const help::Rect& r, double x, double y) {
    return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}

// The picture reads left to right: each rightward arrow starts the next step.
int step(const Picture& p, const Item& it) {
    // Counts the rightward arrows whose cx() is less than the item's. Two weapons at 100 and 200,
    // an arrow at 260 and a panel at 400 give steps 0, 0 and 1. Arrows with another heading start
    // no step.
    int n = 0;
    for (const Item& a : p)
        if (a.motif == Motif::Arrow && a.heading == help::Heading::Right && a.box.cx() < it.box.cx())
            ++n;
    return n;
}

// Quotes the lexicon's form and not the text's, so "panels" is reported as "panel".
std::string spoken(const Entry& e) {
    std::string s;
    for (const auto& w : e.words)
        s += (s.empty() ? "" : " ") + w;
    return "\"" + s + "\"";
}

bool isPanel(Motif m) {
    return m == Motif::Weapon || m == Motif::SkillPanel || m == Motif::Enemy;
}

// The nearest things drawn left and right of `mark` in its row.
std::pair<const Item*, const Item*> besides(const Picture& p, const Item& mark) {
    // Nearness goes by box.x: the largest on the left, the smallest on the right. An item that
    // straddles the mark's cx() is on neither side. Either pointer may come back null, and both
    // point into the picture, which must outlive them.
    const Item* left = nullptr;
    const Item* right = nullptr;
    for (const Item& it : p) {
        // The mark is left out by address, so the caller must pass an element of the picture
        // itself and not a copy. An item is in the row when its height spans the mark's cy().
        if (&it == &mark || it.box.y > mark.box.cy() || it.box.y + it.box.h < mark.box.cy())
            continue;
        if (it.box.x + it.box.w <= mark.box.cx() && (!left || it.box.x > left->box.x))
            left = &it;
        if (it.box.x >= mark.box.cx() && (!right || it.box.x < right->box.x))
            right = &it;
    }
    return {left, right};
}

// A number the text gives: so many of the thing it names in one step, or written on one.
void checkNumber(const std::vector<std::string>& words, size_t at, int n, const std::vector<Mention>& named,
                 const Picture& p, std::vector<std::string>& out) {
    // "level 6" is no quantity: it asks for an item at that level, of whatever kind, and is not
    // counted as six of something.
    if (at > 0 && words[at - 1] == "level") {
        if (std::none_of(p.begin(), p.end(), [n](const Item& it) { return it.level == n; }))
            out.push_back("the text speaks of level " + std::to_string(n) +
                          ", but nothing in the picture is at it");
        return;
    }
    // The number belongs to the first thing named after it, as in "200 SP". With none after it,
    // the second loop runs on without a break and so ends at the nearest thing before it. A number
    // in a sentence that names nothing is not judged.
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
    // Counting by step keeps a result apart from what it was made of. Two weapons left of an arrow
    // and one right of it give counts of 2 and 1, so "two weapons" holds although three are drawn.
    std::map<int, int> perStep;
    bool written = false;
    for (const Item& it : p) {
        const auto& ms = of->entry->motifs;
        if (std::find(ms.begin(), ms.end(), it.motif) == ms.end())
            continue;
        ++perStep[step(p, it)];
        written = written || it.label == n;
    }
    // The count must match exactly in some step; otherwise one item of the right kind must carry
    // the number as its label, as a gauge marked 200 does for "200 SP".
    const bool counted =
        std::any_of(perStep.begin(), perStep.end(), [n](auto& kv) { return kv.second == n; });
    if (!counted && !written)
        out.push_back("the text gives " + std::to_string(n) + " for " + spoken(*of->entry) +
                      ", but the picture shows neither so many in one step nor the number");
}

// The union of the motifs that would satisfy the mentions. With panelsOnly a sentence about
// weapons gives just Weapon, while one that says "panel" gives all three panel kinds.
std::set<Motif> namedKinds(const std::vector<Mention>& named, bool panelsOnly) {
    std::set<Motif> kinds;
    for (const Mention& m : named)
        for (Motif k : m.entry->motifs)
            if (!panelsOnly || isPanel(k))
                kinds.insert(k);
    return kinds;
}

// Each block looks for its wording in the sentence, then searches the picture for one example that
// bears it out, and adds at most one finding. The blocks do not depend on one another; their order
// only sets the order of the findings.
void checkRelations(const std::vector<std::string>& words, const std::vector<Mention>& named,
                    const Picture& p, std::vector<std::string>& out) {
    // A relation is judged only where its things are drawn: a missing thing is told once.
    const std::set<Motif> panels = namedKinds(named, true);
    // Also false when the sentence names no panel kind, since the set is then empty.
    const bool panelsDrawn =
        std::any_of(p.begin(), p.end(), [&](const Item& it) { return panels.count(it.motif) > 0; });
    // "Only ... merge" is shown by a merge the rules refuse, "try to merge" by a question.
    const bool only = has(words, {"only"}), trying = has(words, {"try"});
    if (has(words, {"merge"}) && panelsDrawn && !only && !trying) {
        // Looks for two separate items of one kind, level and step, and a third of that kind one
        // level higher in a later step: two level 1 weapons, an arrow, then a level 2 weapon.
        // Comparing addresses stops a single item from serving as both halves of the pair.
        bool merged = false;
        for (const Item& a : p)
            for (const Item& b : p)
                for (const Item& c : p)
                    merged =
                        merged || (&a != &b && panels.count(a.motif) && b.motif == a.motif &&
                                   c.motif == a.motif && a.level == b.level && step(p, a) == step(p, b) &&
                                   c.level == a.level + 1 && step(p, c) > step(p, a));
        if (!merged)
            out.push_back(
                "the text merges two of the same level into the next, but the picture shows no two equal "
                "panels and, after them, one a level higher");
    }
    // Skipped with "only", because such a sentence is illustrated by a pair of unequal levels,
    // which the refused-drag check further down asks for. Steps play no part here.
    if ((has(words, {"same", "level"}) || has(words, {"strong", "as"})) && panelsDrawn && !only) {
        bool equal = false;
        for (const Item& a : p)
            for (const Item& b : p)
                equal =
                    equal || (&a != &b && panels.count(a.motif) && a.motif == b.motif && a.level == b.level);
        if (!equal)
            out.push_back("the text makes two things equally strong, but the picture has no two of a kind at "
                          "one level");
    }
    if ((has(words, {"defeat"}) || has(words, {"defeated"})) &&
        (shows(p, Motif::Defeated) || shows(p, Motif::Hit))) {
        // One mark whose middle point lies on an enemy's box is enough. When neither mark is drawn
        // the block is skipped, as the missing motif is already reported by disagreements().
        const bool over = std::any_of(p.begin(), p.end(), [&](const Item& mark) {
            return (mark.motif == Motif::Defeated || mark.motif == Motif::Hit) &&
                   std::any_of(p.begin(), p.end(), [&](const Item& e) {
                       return e.motif == Motif::Enemy && contains(e.box, mark.box.cx(), mark.box.cy());
                   });
        });
        if (!over)
            out.push_back("the text defeats an enemy, but no cross or strike lies on an enemy");
    }
    if (has(words, {"not", "higher"}) && has(words, {"hp"}) && has(words, {"attack"})) {
        // A weapon's label is read as its attack and an enemy's as its HP, with 0 meaning that no
        // number is written. Equality passes: attack 50 against HP 50 is fair, attack 50 against
        // HP 100 is not.
        const bool fair = std::any_of(p.begin(), p.end(), [&](const Item& w) {
            return w.motif == Motif::Weapon && w.label > 0 &&
                   std::any_of(p.begin(), p.end(), [&](const Item& e) {
                       return e.motif == Motif::Enemy && e.label > 0 && e.label <= w.label;
                   });
        });
        if (!fair)
            out.push_back(
                "the text holds an enemy's HP against a weapon's attack, but the picture gives no weapon "
                "an attack at least the HP of an enemy");
    }
    if (only && panelsDrawn && shows(p, Motif::Refused)) {
        // The nearest items on both sides of the refused drag must be of one panel kind the
        // sentence names, at different levels. Weapons of levels 1 and 2 pass; two weapons of
        // level 2 do not, as the rules would let them merge.
        const bool shown = std::any_of(p.begin(), p.end(), [&](const Item& r) {
            if (r.motif != Motif::Refused)
                return false;
            const auto [a, b] = besides(p, r);
            return a && b && panels.count(a->motif) && a->motif == b->motif && a->level != b->level;
        });
        if (!shown)
            out.push_back("the text merges only equal levels, but no refused drag lies between two of a kind "
                          "at different levels");
    }
    if (has(words, {"too", "strong"}) && shows(p, Motif::Refused)) {
        const bool shown = std::any_of(p.begin(), p.end(), [&](const Item& r) {
            if (r.motif != Motif::Refused)
                return false;
            const auto [a, b] = besides(p, r);
            if (!a || !b)
                return false;
            // Sorts the two neighbours into weapon and enemy whichever side each is on. If the
            // left one is neither, both pointers fall to the right one and w != e rejects the
            // pair. The enemy's number must be strictly greater, so 50 against 50 is not "too
            // strong".
            const Item* w = a->motif == Motif::Weapon ? a : b;
            const Item* e = a->motif == Motif::Enemy ? a : b;
            return w != e && w->motif == Motif::Weapon && e->motif == Motif::Enemy && w->label > 0 &&
                   e->label > w->label;
        });
        if (!shown)
            out.push_back("the text finds an enemy too strong, but no refused drag lies between a weapon and "
                          "an enemy of more HP than its attack");
    }
    // Numbers are required here: unlabelled panels fail, because both labels must be above 0.
    if (has(words, {"stronger"}) && std::none_of(p.begin(), p.end(), [&](const Item& w) {
            return w.motif == Motif::Weapon && w.label > 0 &&
                   std::any_of(p.begin(), p.end(), [&](const Item& e) {
                       return e.motif == Motif::Enemy && e.label > 0 && e.label <= w.label;
                   });
        }))
        out.push_back("the text makes a weapon stronger, but the picture gives no weapon an attack at least "
                      "the HP of an enemy");
    if (has(words, {"higher"}) && has(words, {"fill"}) && has(words, {"more"})) {
        // Each skill panel's gain on the gauge in its row: the higher panel's is the larger.
        auto gained = [&](const Item& s) -> double {
            for (const Item& g : p)
                if (g.motif == Motif::Gauge && g.box.x > s.box.cx() && g.box.y < s.box.y + s.box.h &&
                    s.box.y < g.box.y + g.box.h)
                    return g.fill;
            // Kept apart from an empty gauge, whose fill is 0. The loop below tests only the lower
            // panel for it, since the higher one's gain must exceed that anyway.
            return -1;
        };
        bool shown = false;
        for (const Item& a : p)
            for (const Item& b : p)
                shown = shown || (a.motif == Motif::SkillPanel && b.motif == Motif::SkillPanel &&
                                  a.level > b.level && gained(b) >= 0 && gained(a) > gained(b));
        if (!shown)
            out.push_back(
                "the text has a higher skill panel fill the gauge more, but the picture shows no two "
                "skill panels each beside its gauge, the higher one's fuller");
    }
    // The fingertip is the corner of the hand's box at box.x and box.y, not its middle, so that
    // corner has to lie on the button.
    if (has(words, {"tap"}) && has(words, {"skill", "button"}) && shows(p, Motif::Tap) &&
        shows(p, Motif::SkillButton) && std::none_of(p.begin(), p.end(), [&](const Item& hand) {
            return hand.motif == Motif::Tap && std::any_of(p.begin(), p.end(), [&](const Item& b) {
                       return b.motif == Motif::SkillButton && contains(b.box, hand.box.x, hand.box.y);
                   });
        }))
        out.push_back("the text taps the skill button, but no hand's fingertip lies on one");
    if ((has(words, {"new"}) || has(words, {"appear"})) && shows(p, Motif::New)) {
        // This set can hold New and Arrow themselves, from words such as "appear" and "slide". The
        // test below leaves both out, or a sparkle could pass by lying on another sparkle or on an
        // arrow.
        std::set<Motif> kinds = namedKinds(named, false);
        const bool on = std::any_of(p.begin(), p.end(), [&](const Item& mark) {
            return mark.motif == Motif::New && std::any_of(p.begin(), p.end(), [&](const Item& thing) {
                       return thing.motif != Motif::New && thing.motif != Motif::Arrow &&
                              kinds.count(thing.motif) && thing.box.overlaps(mark.box);
                   });
        });
        if (!on)
            out.push_back("the text brings something new, but no sparkle lies on a thing it names");
    }
    if ((has(words, {"neighbouring"}) || has(words, {"next", "to"})) && shows(p, Motif::Arrow)) {
        const bool between = std::any_of(p.begin(), p.end(), [&](const Item& a) {
            if (a.motif != Motif::Arrow)
                return false;
            // Each end is drawn in by 2, so an arrow that merely touches a panel's edge does not
            // count as starting or ending on it.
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
            // Two different panels must be reached, no further apart than 1.2 widths of the first.
            // For panels 84 wide the limit is 100.8, so a gap of 100 between their cx() passes,
            // while 240, which runs over a panel in between, does not.
            return from && to && from != to && std::abs(from->box.cx() - to->box.cx()) <= from->box.w * 1.2;
        });
        if (!between)
            out.push_back(
                "the text drags a panel onto its neighbour, but no arrow runs from a panel onto the next");
    }
    if (has(words, {"complete"}) && shows(p, Motif::Mission) &&
        std::none_of(p.begin(), p.end(),
                     [](const Item& it) { return it.motif == Motif::Mission && it.fill >= 1; }))
        out.push_back("the text completes a mission, but no mission bar in the picture is full");
    // The two items must share an id and differ in look; two different units do not show a change.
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

// The same things in the other languages' page texts, found as written (these scripts
// put no spaces between words). A longer phrase is taken before the words inside it.
const std::map<std::string, std::vector<std::pair<std::string, const char*>>>& foreignLexicon() {
    // The second strings must be spelled as the concepts in lexicon(), because the sets made from
    // both are compared. The first strings must not be empty or contain "|", or the replacing loop
    // in things() would not end. Some are only the stem of a word, so that its inflected forms
    // match too.
    static const std::map<std::string, std::vector<std::pair<std::string, const char*>>> kLexicon{
        {"ja",
         {{"動かせるパネルがなくなる", "no move"},
          {"スキルパネル", "skill panel"},
          {"スキルボタン", "skill button"},
          {"スキルゲージ", "gauge"},
          {"スキルポイント", "gauge"},
          {"ゲージ", "gauge"},
          {"SP", "gauge"},
          {"メンバー枠", "slot"},
          {"メンバー", "unit"},
          {"ユニット", "unit"},
          {"レベルアップ", "level up"},
          {"武器", "weapon"},
          {"敵", "enemy"},
          {"パネル", "panel"},
          {"倒", "defeat"},
          {"新しい", "new"},
          {"スコア", "score"},
          {"経験値", "experience"},
          {"タップ", "tap"},
          {"ダイヤ", "diamond"},
          {"コンティニュー", "continue"},
          {"動画", "video"},
          {"ミッション", "mission"},
          {"箱", "box"}}},
        {"ko",
         {{"움직일 수 있는 패널이 없", "no move"},
          {"스킬 패널", "skill panel"},
          {"스킬 버튼", "skill button"},
          {"스킬 게이지", "gauge"},
          {"스킬 포인트", "gauge"},
          {"게이지", "gauge"},
          {"SP", "gauge"},
          {"멤버 슬롯", "slot"},
          {"멤버", "unit"},
          {"유닛", "unit"},
          {"레벨 업", "level up"},
          {"무기", "weapon"},
          {"적", "enemy"},
          {"패널", "panel"},
          {"쓰러뜨", "defeat"},
          {"새", "new"},
          {"나타나", "new"},
          {"점수", "score"},
          {"경험치", "experience"},
          {"눌러", "tap"},
          {"다이아", "diamond"},
          {"계속", "continue"},
          {"동영상", "video"},
          {"미션", "mission"},
          {"상자", "box"}}},
        {"zh-tw",
         {{"沒有可以移動的方塊", "no move"},
          {"技能方塊", "skill panel"},
          {"技能按鈕", "skill button"},
          {"技能槽", "gauge"},
          {"技能點數", "gauge"},
          {"SP", "gauge"},
          {"隊伍欄位", "slot"},
          {"隊員", "unit"},
          {"角色", "unit"},
          {"提升", "level up"},
          {"武器", "weapon"},
          {"敵人", "enemy"},
          {"方塊", "panel"},
          {"打倒", "defeat"},
          {"新", "new"},
          {"出現", "new"},
          {"分數", "score"},
          {"最高分", "score"},
          {"經驗值", "experience"},
          {"點擊", "tap"},
          {"鑽石", "diamond"},
          {"繼續", "continue"},
          {"影片", "video"},
          {"任務", "mission"},
          {"寶箱", "box"}}},
    };
    return kLexicon;
}

// "u" is left out because the names that begin with it, "unit" and "unit box", take "a".
std::string withArticle(const std::string& noun) {
    return (std::string("aeio").find(noun[0]) != std::string::npos ? "an " : "a ") + noun;
}

} // namespace

// These names become part of the findings, and the tests search the findings for pieces such as
// "no sparkle", so a changed name must be changed there too.
const char* name(Motif m) {
    switch (m) {
    case Motif::Weapon:
        return "weapon";
    case Motif::SkillPanel:
        return "skill panel";
    case Motif::Enemy:
        return "enemy";
    case Motif::StuckBoard:
        return "board with no move";
    case Motif::Arrow:
        return "arrow";
    case Motif::LevelUp:
        return "level-up arrow";
    case Motif::Defeated:
        return "cross";
    case Motif::Hit:
        return "strike";
    case Motif::New:
        return "sparkle";
    case Motif::Score:
        return "score star";
    case Motif::Experience:
        return "experience star";
    case Motif::Unit:
        return "unit";
    case Motif::Slot:
        return "member slot";
    case Motif::SkillButton:
        return "skill button";
    case Motif::Tap:
        return "tapping hand";
    case Motif::Gauge:
        return "skill gauge";
    case Motif::Diamond:
        return "diamond";
    case Motif::Continue:
        return "continue token";
    case Motif::Video:
        return "video badge";
    case Motif::Mission:
        return "mission bar";
    case Motif::Box:
        return "unit box";
    case Motif::Refused:
        return "refused drag";
    case Motif::Plus:
        return "plus";
    case Motif::Question:
        return "question mark";
    case Motif::Portrait:
        return "portrait";
    }
    // Reached only by a value that has no case above. Leaving out a default lets compilers warn
    // when a new motif is not handled.
    return "?";
}

// Numbers and relations are judged within their own sentence, while the motifs spoken of are
// gathered over the whole text. The search for extra motifs therefore has to wait until all the
// sentences are read.
std::vector<std::string> disagreements(const std::string& text, const Picture& picture) {
    std::vector<std::string> out;
    std::set<Motif> spokenOf;
    // Holds the first motif of each entry found missing, so "skill gauge" and "SP" without a gauge
    // give one finding and not two.
    std::set<Motif> reported;
    for (const auto& words : sentences(text)) {
        const std::vector<Mention> named = mentions(words);
        for (const Mention& m : named) {
            // Every motif that could show the thing counts as spoken of, so the word "panel"
            // accounts for weapons, skill panels and enemies alike.
            spokenOf.insert(m.entry->motifs.begin(), m.entry->motifs.end());
            const bool drawn = std::any_of(m.entry->motifs.begin(), m.entry->motifs.end(),
                                           [&](Motif k) { return shows(picture, k); });
            if (!drawn && reported.insert(m.entry->motifs.front()).second)
                out.push_back("the text names " + spoken(*m.entry) + ", but the picture shows no " +
                              name(m.entry->motifs.front()));
        }
        for (size_t i = 0; i < words.size(); ++i) {
            int n = -1;
            // sentences() returns no empty word, which all_of would accept and stoi would reject
            // with an exception. A mixed word such as "3rd" is not taken as a number here.
            if (std::all_of(words[i].begin(), words[i].end(), [](char c) { return std::isdigit(c); }))
                n = std::stoi(words[i]);
            else if (auto w = numberWords().find(words[i]); w != numberWords().end())
                n = w->second;
            if (n >= 0)
                checkNumber(words, i, n, named, picture, out);
        }
        checkRelations(words, named, picture, out);
    }
    // A price, a reward, a gauge's SP or a unit's level written in the picture is one the
    // text gives; a panel's number only illustrates.
    const std::set<int> given = numbers(text, false);
    for (const Item& it : picture) {
        // A unit is held to its level, the other two to their label, and 0 means nothing is
        // written. A unit at level 50 thus needs a 50 somewhere in the text.
        const int written = it.motif == Motif::Unit ? it.level : it.label;
        if ((it.motif == Motif::Diamond || it.motif == Motif::Gauge || it.motif == Motif::Unit) &&
            written > 0 && !given.count(written))
            out.push_back("the picture writes " + std::to_string(written) + " on a " + name(it.motif) +
                          ", a number the text does not give");
    }
    // An arrow only says "then" and a plus "and", so any picture may have them.
    std::set<Motif> extra;
    // The insertion comes last in the condition, so a motif enters the set only when it is
    // reported, and several items of one kind give one finding.
    for (const Item& it : picture)
        if (it.motif != Motif::Arrow && it.motif != Motif::Plus && !spokenOf.count(it.motif) &&
            extra.insert(it.motif).second)
            out.push_back(std::string("the picture shows ") + withArticle(name(it.motif)) +
                          " the text never speaks of");
    return out;
}

// English goes through the same lexicon as disagreements(). Another locale is searched by its own
// table, and one without a table gives an empty set.
std::set<std::string> things(const std::string& text, const std::string& locale) {
    std::set<std::string> out;
    if (locale == "en") {
        for (const auto& words : sentences(text))
            for (const Mention& m : mentions(words))
                if (m.entry->concept[0] != '\0')
                    out.insert(m.entry->concept);
        return out;
    }
    const auto lexicon = foreignLexicon().find(locale);
    if (lexicon == foreignLexicon().end())
        return out;
    // A copy, because the shared table is const and the entries are sorted here.
    auto entries = lexicon->second;
    // Longest first, in bytes, so "スキルパネル" is used up before "パネル" is looked for and does not also
    // count as a plain panel.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    // The zero-width spaces that mark where a line may break are no part of the words.
    std::string rest = text;
    // Done before the search, as a phrase with a break mark inside it would not be found.
    for (size_t at; (at = rest.find("\xe2\x80\x8b")) != std::string::npos;)
        rest.erase(at, 3);
    for (const auto& [written, concept] : entries)
        for (size_t at; (at = rest.find(written)) != std::string::npos;) {
            out.insert(concept);
            // A bar is left in place of the word, because closing the gap could join its
            // neighbours into a word the text does not contain. Taking the word out also lets the
            // inner loop end.
            rest.replace(at, written.size(), "|");
        }
    return out;
}

// Duplicates collapse, since only which numbers occur matters. With digitsOnly the number words
// are left out, and a caller can tell what the text writes in figures from what it merely says.
std::set<int> numbers(const std::string& text, bool digitsOnly) {
    std::set<int> out;
    for (size_t i = 0; i < text.size();) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) {
            // Takes a run of digits wherever it stands, with no space needed around it: "200SP"
            // gives 200. A run too large for int makes stoi throw.
            size_t j = i;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
                ++j;
            out.insert(std::stoi(text.substr(i, j - i)));
            i = j;
        } else {
            ++i;
        }
    }
    if (digitsOnly)
        return out;
    for (const auto& words : sentences(text))
        for (const auto& w : words)
            if (auto n = numberWords().find(w); n != numberWords().end())
                out.insert(n->second);
    // Chinese numerals, where a counter follows them ("兩個", "五次"); alone they are
    // parts of words ("一樣", the same).
    static const std::vector<std::pair<std::string, int>> kNumerals{
        {"一", 1}, {"兩", 2}, {"三", 3}, {"五", 5}};
    static const std::vector<std::string> kCounters{"個", "次", "位", "顆"};
    // The numeral and its counter must be adjacent: "兩個" gives 2, and a numeral before any other
    // character adds nothing.
    for (const auto& [numeral, n] : kNumerals)
        for (const auto& counter : kCounters)
            if (text.find(numeral + counter) != std::string::npos)
                out.insert(n);
    return out;
}

} // namespace helpreading
