/*
 * Describes the posting table once, as a list of events with their labels, rules and token letter,
 * and derives from it the fields of the register, the shorter lookup and the SQL that reads them.
 * CamposTabelaCtbPat joins each event with its column names from the pack library, and
 * SelectTabelaCtbPat builds its column list from those same fields, so form and query stay in
 * step. Pages and complement tokens are answered by separate small functions. The shared lists are
 * built on first use and not changed afterwards.
 */
#include "OvexPk/antigo/contabilizacao/OvexTabelaCtbPatCampos.h"

#include <map>

namespace ovex {

using E = pack::TnEventoTabelaPat;
using kestro::TnDataType;

const std::vector<TnEventoTabelaCtbPat>& EventosTabelaCtbPat() {
    static const std::vector<TnEventoTabelaCtbPat> eventos{
        {E::DebEnc, "Debite Encargo", "Histórico Contábil Débito Encargo", "Complemento Débito Encargo", nullptr,
         false, false, 'A'},
        {E::CredEnc, "Credite Encargo", "Histórico Contábil Crédito Encargo", "Complemento Crédito Encargo", nullptr,
         false, false, 'A'},
        {E::BaixaEnc, "Conta Contábil Venda/Perda Encargo", "Histórico Contábil Venda/Perda Encargo",
         "Complemento Venda/Perda Encargo", nullptr, false, false, 'E'},
        {E::TransfEnc, "Conta Contábil Transferência Encargo Filiais", "Histórico Contábil Encargo Transferência",
         "Complemento - Encargo Transferência",
         "Informe a conta contábil transitória para transferência de encargo entre filiais", true, false, 'A'},
        {E::ReavCusto, "Conta Contábil - Reavaliação", "Histórico Contábil - Reavaliação", "Complemento - Reavaliação",
         nullptr, true, true, 'B'},
        {E::VendaCusto, "Conta Contábil Custo Venda", "Histórico Contábil Custo Venda", "Complemento Custo Venda",
         nullptr, true, true, 'C'},
        {E::PerdaCusto, "Conta Contábil Custo Perda", "Histórico Contábil Custo Perda", "Complemento Custo Perda",
         nullptr, true, true, 'D'},
        {E::TransfCusto, "Conta Contábil Transferência Custo Filiais", "Histórico Contábil Custo Transferência",
         "Complemento - Transferência",
         "Informe a conta contábil transitória para transferência de custo entre filiais", true, false, 'B'},
        {E::DebitoPis, "Debite PIS", "Histórico Contábil Débito PIS", "Complemento Débito PIS", nullptr, false, false,
         'A'},
        {E::DebitoCofins, "Debite COFINS", "Histórico Contábil Débito COFINS", "Complemento Débito COFINS", nullptr,
         false, false, 'A'},
        {E::CreditoPis, "Credite PIS", "Histórico Contábil Crédito PIS", "Complemento Crédito PIS", nullptr, false,
         false, 'A'},
        {E::CreditoCofins, "Credite COFINS", "Histórico Contábil Crédito COFINS", "Complemento Crédito COFINS", nullptr,
         false, false, 'A'},
    };
    return eventos;
}

// These exact texts, with the access key in them, identify a page: PaginaEvento returns them and
// TituloPagina compares against them. Changing a text here changes both sides together, while a
// changed order would move events to another page.
const std::array<const char*, 3>& PaginasTabelaCtbPat() {
    static const std::array<const char*, 3> paginas{"Encargos (&1)", "Movimentos (&2)", "DACON (&3)"};
    return paginas;
}

const char* PaginaEvento(E evento) {
    switch (evento) {
    case E::DebEnc:
    case E::CredEnc:
    case E::BaixaEnc:
    case E::TransfEnc: return PaginasTabelaCtbPat()[0];
    case E::ReavCusto:
    case E::VendaCusto:
    case E::PerdaCusto:
    case E::TransfCusto: return PaginasTabelaCtbPat()[1];
    // The four PIS and COFINS events land here, and so would an event added to the enumeration
    // without a case of its own.
    default: return PaginasTabelaCtbPat()[2];
    }
}

// The comparison is by content, so a page name held in another string also matches. Text that is
// neither of the first two pages, even an empty one, gets the DACON title.
const char* TituloPagina(const std::string& pagina) {
    if (pagina == PaginasTabelaCtbPat()[0]) return "Encargos";
    if (pagina == PaginasTabelaCtbPat()[1]) return "Movimentos";
    return "Créditos DACON";
}

// Builds each item from a token name and its caption. List 'C' gives "Descrição do Bem [DESCRBEM]"
// and "Sumária da baixa [DESCRSUMARIA]", which insert "[DESCRBEM]" and "[DESCRSUMARIA]". The order
// within a list is the order offered.
std::vector<kestro::TnComboItem> TokensTabelaCtbPat(char lista) {
    static const std::map<std::string, const char*> captions{
        {"COMPET", "Período (Mês/Ano)"},
        {"DATA", "Período (Dia/Mês/Ano)"},
        {"DESCRCONTACTB", "Descrição da Conta Contábil"},
        {"CHAVELANCAMENTO", "Chave do Lançamento"},
        {"NUMEROBEM", "Número do Bem"},
        {"ADICAOBEM", "Adição do Bem"},
        {"DESCRBEM", "Descrição do Bem"},
        {"DESCRSUMARIA", "Sumária da baixa"},
    };
    static const std::map<char, std::vector<std::string>> listas{
        {'A', {"COMPET", "DATA", "DESCRCONTACTB", "CHAVELANCAMENTO", "NUMEROBEM", "ADICAOBEM"}},
        {'B', {"COMPET", "DATA", "DESCRCONTACTB"}},
        {'C', {"DESCRBEM", "DESCRSUMARIA"}},
        {'D', {"COMPET", "DATA", "DESCRSUMARIA"}},
        {'E', {"COMPET", "DATA", "DESCRBEM", "CHAVELANCAMENTO", "NUMEROBEM", "ADICAOBEM"}},
    };
    std::vector<kestro::TnComboItem> itens;
    // Both lookups use at(), so a letter outside 'A' to 'E', or a token listed without a caption,
    // throws std::out_of_range instead of giving a blank item. A new token therefore needs an
    // entry in both maps.
    for (const std::string& t : listas.at(lista)) {
        const std::string token = "[" + t + "]";
        itens.push_back({std::string(captions.at(t)) + " " + token, token});
    }
    return itens;
}

namespace {

bool NoLookup(E e) { return int(e) <= int(E::BaixaEnc); }

} // namespace

// The three key fields come first, then account, history and complement for each event. The full
// form thus has 3 + 12 × 3 = 39 fields. Key fields carry no page in either form.
std::vector<kestro::TnFieldDefinition> CamposTabelaCtbPat(bool completo) {
    std::vector<kestro::TnFieldDefinition> campos{
        {.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Required = true, .Caption = "Empresa",
         .Visible = false},
        {.Name = "CONTACTB", .Type = TnDataType::Integer64, .Required = true, .Caption = "Conta Contábil",
         .Hint = "Informe a conta contábil", .Dictionary = "CONTACTBIMOB", .LookupLink = "CODIGOEMPRESA;CONTACTB"},
        {.Name = "CODIGOESTAB", .Type = TnDataType::Integer16, .Required = true, .Caption = "Filial",
         .Dictionary = "CODIGOESTAB", .LookupLink = "CODIGOEMPRESA;CODIGOESTAB"},
    };
    // The lookup shows the first six lines in the table's order; the register, all twelve by page.
    std::vector<TnEventoTabelaCtbPat> eventos = EventosTabelaCtbPat();
    if (!completo) {
        // This works on a copy, so the shared event list keeps its page order. The outer loop
        // walks the enumeration values and the inner one finds the matching event, which puts the
        // lines in enumeration order.
        std::vector<TnEventoTabelaCtbPat> primeiros;
        for (int i = 0; i <= int(E::BaixaEnc); ++i)
            for (const TnEventoTabelaCtbPat& e : eventos)
                if (int(e.Evento) == i) primeiros.push_back(e);
        eventos = primeiros;
    }
    for (const TnEventoTabelaCtbPat& e : eventos) {
        if (!completo && !NoLookup(e.Evento)) continue;
        // The event's numeric value is the index into the column names, so that table must follow
        // the order of the enumeration, not the order of the list above.
        const pack::TnColunasEventoPat& c = pack::ColunasTabelaCtbPat()[std::size_t(e.Evento)];
        const std::string pagina = completo ? PaginaEvento(e.Evento) : "";
        // The account is looked up together with the company, since its link names both columns;
        // the history below is linked by its own code alone.
        campos.push_back({.Name = c.Conta, .Type = TnDataType::Integer64, .Required = e.ContaObrigatoria,
                          .Caption = e.LabelConta, .Hint = e.HintConta ? e.HintConta : "Informe a conta contábil",
                          .Dictionary = "CONTACTB", .LookupLink = std::string("CODIGOEMPRESA;") + c.Conta,
                          .Page = pagina});
        campos.push_back({.Name = c.Historico, .Type = TnDataType::Integer16, .Required = e.HistoricoObrigatorio,
                          .Caption = e.LabelHistorico, .Hint = "Informe o código do histórico contábil",
                          .Dictionary = "CODIGOHISTCTBATIVO", .LookupLink = c.Historico, .Page = pagina});
        // The complement is free text of up to 300 characters, with no lookup and no mandatory
        // flag.
        campos.push_back({.Name = c.Complemento, .Type = TnDataType::Text, .Size = 300,
                          .Caption = e.LabelComplemento, .Hint = "Informe o complemento do lançamento contábil",
                          .Page = pagina});
    }
    return campos;
}

std::string SelectTabelaCtbPat(bool completo) {
    std::string colunas = "t_t.CODIGOEMPRESA, t_t.CONTACTB, t_t.CODIGOESTAB";
    // The key columns already open the list, so they are skipped here to avoid selecting them
    // twice. The rest follow the field order, so a column added to the event fields reaches the
    // query without a change here.
    for (const kestro::TnFieldDefinition& f : CamposTabelaCtbPat(completo))
        if (f.Name != "CODIGOEMPRESA" && f.Name != "CONTACTB" && f.Name != "CODIGOESTAB") colunas += ", t_t." + f.Name;
    return "select " + colunas + " from TABELACTBPAT t_t order by t_t.CODIGOEMPRESA, t_t.CONTACTB, t_t.CODIGOESTAB";
}

} // namespace ovex
