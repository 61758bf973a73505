#pragma once
// Classifications of charts and trees ("1.01.003": levels of digits separated by ".") and the
// masks that fix their levels ("9.99.999": one "9" per digit).
#include <string>
#include <string_view>

namespace kestro {

// True when the mask is levels of "9" separated by single "." (no empty level, nothing else).
bool ValidarMascaraPlanoContas(std::string_view mask);

// The classification written in the mask's form: each level's number padded with zeros on the
// left to its level's width ("1.1.3" by "9.99.999" gives "1.01.003"). A text of digits alone is
// first cut into the mask's levels ("101003" gives "1.01.003"). A level wider than the mask's
// keeps its rightmost digits and levels beyond the mask's are dropped: the number of a level or
// of levels then changes, which callers that re-mask check. An empty mask or classification, or
// a mask that is not well formed, gives the text as it is. Characters other than digits and "."
// are dropped.
std::string FormatarClassificacao(std::string_view mask, std::string_view classificacao);

// "1.01.003" -> "1.01"; a one-level classification -> "".
std::string RetirarUltimoNivelClassificacao(std::string_view classificacao);
// "1.01.003" -> 3; "" -> 0.
int QtdNiveis(std::string_view classificacao);
// Whether `classificacao` is `ancestral` or lies beneath it, by whole levels: "1.2.3" and "1.2" lie
// under "1.2", "1.20" and "1.1.2" do not. An empty ancestor has nothing beneath it.
bool ClassificacaoAbaixoDe(std::string_view classificacao, std::string_view ancestral);

} // namespace kestro
