#pragma once

#include "HelpPictures.h"

#include <set>
#include <string>
#include <vector>

// Reads a help page's English text for the things it names, through a small lexicon of
// the words the pages use, and holds the page's picture against it.
namespace helpreading {

// Each way the picture disagrees with the text, one plain sentence each: a thing the text
// names that the picture lacks, a number the text gives that the picture does not show, a
// relation the text states (a merge, equal strength, a cross over what is gone) that the
// picture does not draw, or a thing the picture shows that the text never speaks of.
std::vector<std::string> disagreements(const std::string& text, const help::Picture& picture);

const char* name(help::Motif motif);

// The things a page's text names, by their English names, in any of the game's languages:
// a translation must name the same things as the English text the picture is checked on.
std::set<std::string> things(const std::string& text, const std::string& locale);
// The numbers a text gives: its digits, and unless `digitsOnly` its number words too.
std::set<int> numbers(const std::string& text, bool digitsOnly);

} // namespace helpreading
