#pragma once
// The columns of the legacy posting table (TABELACTBPAT) as its register and lookup show them:
// the key, then the twelve posting lines of account, history and complement, each with its labels,
// the page it sits on and the tokens its complement offers.
#include "pack/antigo/ControleContabil.h"

#include "kestro/data/FormDefinition.h"

#include <array>
#include <string>
#include <vector>

namespace ovex {

struct TnEventoTabelaCtbPat {
    pack::TnEventoTabelaPat Evento;
    const char* LabelConta;
    const char* LabelHistorico;
    const char* LabelComplemento;
    const char* HintConta;  // nullptr: "Informe a conta contábil"
    bool ContaObrigatoria;  // always, whatever the account's charges
    bool HistoricoObrigatorio;
    char Tokens;            // 'A' to 'E'
};

// In the order the pages show them: charges, movements, PIS and COFINS credits.
const std::vector<TnEventoTabelaCtbPat>& EventosTabelaCtbPat();
// The page of an event ("Encargos (&1)", "Movimentos (&2)", "DACON (&3)") and its group title.
const char* PaginaEvento(pack::TnEventoTabelaPat evento);
const char* TituloPagina(const std::string& pagina);
const std::array<const char*, 3>& PaginasTabelaCtbPat();
// The tokens the complement of an event offers: "Período (Mês/Ano) [COMPET]" inserting "[COMPET]".
std::vector<kestro::TnComboItem> TokensTabelaCtbPat(char lista);

// `completo`: the twelve lines (the register); otherwise the key and the first six (the lookup).
std::vector<kestro::TnFieldDefinition> CamposTabelaCtbPat(bool completo);
std::string SelectTabelaCtbPat(bool completo);

} // namespace ovex
