#pragma once
// Program-wide upper-casing and ordering of texts. One set of rules is in
// force at a time: chosen at start from the user's language, switched to the
// code page 850 rules (for the rest of the run) when the printer manager opens.
#include <array>
#include <string>
#include <string_view>

namespace qev {

enum class TextRuleSet { Plain, Cp850 };

// Rules for a locale name such as "pt_BR.UTF-8": Portuguese gets the code
// page 850 rules, every other language the plain ones.
TextRuleSet textRulesForLanguage(std::string_view locale);

void setTextRules(TextRuleSet rules);
TextRuleSet currentTextRules();
// The once-only switch of the printer manager.
void selectCp850TextRules();

// Upper-cased by the rules in force (CP1252 bytes read as their CP850 letters).
std::string upperText(std::string_view text);
// A key whose plain byte order is the order of the rules in force.
std::string sortKey(std::string_view text);
// sortKey(upperText(text)) byte for byte, for sorting many names: entry b
// is the key of the text holding byte b alone. Good until the rules change.
const std::array<unsigned char, 256>& upperSortKeyTable();
// <0, 0, >0 by the rules in force.
int compareTexts(std::string_view a, std::string_view b);

} // namespace qev
