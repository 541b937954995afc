#pragma once

#include <string>
#include <vector>

namespace screens {

// Where wrapped text breaks against its script's rules: a closing mark (a full stop, a
// comma, a closing bracket, a small kana, the long-vowel mark) alone at the start of a
// line, an opening bracket left at the end of one, or a break inside a word (between two
// letters or digits of Latin or Hangul, or two katakana, with no space or newline between
// them in the text). A text that marks its breaks with zero-width spaces (Japanese and
// Chinese phrases) may break only at those marks, spaces and newlines.
// `lines` are the text's lines as wrapped, the spaces at each break dropped. Empty when
// every break keeps the rules, else what the first bad break does, with the text around it.
std::string lineBreakFault(const std::u32string& text, const std::vector<std::u32string>& lines);

} // namespace screens
