#pragma once
// The columns of the posting-rule tables as their registers and lookups show them.
#include "kestro/data/FormDefinition.h"

#include <string>
#include <vector>

namespace kestro::app {
class Context;
}
namespace kestro {
class TnDMClientDataSet;
}

namespace ovex {

std::vector<kestro::TnFieldDefinition> CamposPatTabelaCtb();
std::vector<kestro::TnFieldDefinition> CamposPatTabelaCtbLcto();

// The tokens a history complement may carry, in the order offered, with their meaning; the
// posting service puts the values in when it generates the entries.
struct TokenComplemento {
    const char* Nome;  // "COMPET", written "[COMPET]"
    const char* Label; // "Período (Mês/Ano)"
};
const std::vector<TokenComplemento>& TokensComplemento();
// The tokens as the complement's editor offers them: "Período (Mês/Ano) [COMPET]" inserting "[COMPET]".
std::vector<kestro::TnComboItem> ItensComplemento();
// The value variables a rule may use (the additional document values included), as the rule's
// editor offers them: "VLRENC - encargo, livro fiscal" inserting "VLRENC".
std::vector<kestro::TnComboItem> ItensRegraValor(kestro::app::Context& context);

// The standard history's text for the register's history-code field ("" when empty or when the
// code names none), shown above the complement it is completed by.
std::string DescricaoHistorico(kestro::TnDMClientDataSet& cadastro, std::string_view campo);

} // namespace ovex
