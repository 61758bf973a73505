#pragma once
// Texts of names and word lists: capitalising a person's name, membership in a word list and the
// replacement of bracketed tokens in history texts.
#include <string>
#include <string_view>
#include <vector>

namespace kestro {

// "JOSÉ DA SILVA e SOUZA" -> "José da Silva e Souza": each word (after blanks or "-") gets an upper
// first letter and lower others, accented letters included; the particles "de", "da", "do",
// "dos", "das" and "e" stay lower case unless they begin the name. Blanks are kept as they are.
std::string Capitalize(std::string_view text);

// Whether `text` is one of the words of the list (exactly, or without regard to case).
bool InStrArray(std::string_view text, const std::vector<std::string>& list, bool ignoreCase = false);

// History texts keep bracketed tokens ("[COMPET]") that the posting fills in. `nomes` and
// `valores` are parallel lists separated by ";": each "[NOME]" of a listed name, found without
// regard to case, gives way to its value (empty when the value list is shorter). With no names
// the text comes back as it is, tokens included, for the posting to fill later.
std::string SubstituirDic(std::string_view text, std::string_view nomes, std::string_view valores);

} // namespace kestro
