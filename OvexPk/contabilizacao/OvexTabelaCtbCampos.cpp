/*
 * Describes the fields of the accounting tables and their posting lines, and supplies the choices
 * and texts their forms show. The field lists are plain data, returned new on each call. The
 * history tokens are kept in one list from which the combo items are derived, while the value
 * rules come from the rule engine, so a variable registered there appears in the combo without a
 * change here.
 */
#include "contabilizacao/OvexTabelaCtbCampos.h"

#include "pack/contabilizacao/RegraBaseCalculo.h"

#include "kestro/app/Context.h"
#include "kestro/core/Nomes.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/db/Database.h"

namespace ovex {

using kestro::TnDataType;

// Company and account together identify a table; the lines repeat both fields.
std::vector<kestro::TnFieldDefinition> CamposPatTabelaCtb() {
    return {
        {.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Required = true, .Caption = "Empresa"},
        {.Name = "CONTACTB", .Type = TnDataType::Integer64, .Required = true, .Caption = "Conta Contábil",
         .Dictionary = "CONTACTB", .LookupClass = "RuloDCPlanoEspec", .LookupLink = "CODIGOEMPRESA;CONTACTB"},
        {.Name = "DESCRISAO", .Type = TnDataType::Text, .Size = 50, .Required = true, .Caption = "Descrição",
         .Hint = "Informe uma breve descrição para a tabela contábil"},
    };
}

// Two accounts appear in a line: CONTACTB, hidden, ties it to its table, and CONTACTBLCTO is the
// one to be posted. Branch and batch are the only optional fields. Combo entries are written as
// label=value, so the user picks "Crédito" and -1 is stored.
std::vector<kestro::TnFieldDefinition> CamposPatTabelaCtbLcto() {
    return {
        {.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Required = true, .Caption = "Empresa"},
        {.Name = "CONTACTB", .Type = TnDataType::Integer64, .Required = true, .Caption = "Conta Contábil",
         .Visible = false},
        {.Name = "SEQ", .Type = TnDataType::Integer16, .Required = true, .Caption = "Sequência",
         .Dictionary = "SEQSMALLINT"},
        {.Name = "CODIGOESTAB", .Type = TnDataType::Integer16, .Caption = "Filial", .Dictionary = "CODIGOESTAB",
         .LookupLink = "CODIGOEMPRESA;CODIGOESTAB"},
        {.Name = "TIPOLANCAMENTO", .Type = TnDataType::FixedText, .Size = 2, .Required = true, .Default = "LF",
         .Caption = "Tipo do Lançamento", .ComboItems = "Lançamento Societário=LS;Lançamento Fiscal=LF"},
        {.Name = "NATUREZA", .Type = TnDataType::Integer16, .Required = true, .Default = 1, .Caption = "Natureza ",
         .Hint = "Informe a natureza para o lançamento contábil", .ComboItems = "Débito=1;Crédito=-1"},
        {.Name = "CONTACTBLCTO", .Type = TnDataType::Integer64, .Required = true, .Caption = "Conta do Lançamento",
         .Dictionary = "CONTACTB", .LookupClass = "RuloDCPlanoEspec", .LookupLink = "CODIGOEMPRESA;CONTACTBLCTO"},
        {.Name = "CODIGOHISTCTB", .Type = TnDataType::Integer32, .Required = true, .Caption = "Histórico",
         .Dictionary = "CODIGOHISTCTBATIVO"},
        {.Name = "COMPLHISTCTB", .Type = TnDataType::Text, .Size = 300, .Required = true,
         .Caption = "Complemento Histórico"},
        {.Name = "LOTE", .Type = TnDataType::Integer16, .Caption = "Lote ",
         .Hint = "Informe o lote ao qual o lançamento irá pertencer, o lote será gerado usando esta informação e o "
                 "código do estabelecimento ao qual o mesmo pertencer"},
        {.Name = "REGRAVALORLCTOCTB", .Type = TnDataType::Text, .Size = 100, .Required = true,
         .Caption = "Regra Valor Lançamento", .Dictionary = "REGRACALCULOPAT"},
    };
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<TokenComplemento>& TokensComplemento() {
    static const std::vector<TokenComplemento> tokens{
        {"COMPET", "Período (Mês/Ano)"},
        {"DATA", "Período (Dia/Mês/Ano)"},
        {"DESCRCONTACTB", "Descrição da Conta Contábil"},
        {"CHAVELANCAMENTO", "Chave do Lançamento"},
        {"NUMEROBEM", "Número do Bem"},
        {"ADICAOBEM", "Adição do Bem"},
        {"DESCRBEM", "Descrição do bem"},
        {"DESCRSUMARIA", "Sumária da baixa"},
    };
    return tokens;
}

// The label shows the token the user will find in the text, while the value is the bare token:
// "Período (Mês/Ano) [COMPET]" inserts "[COMPET]". A token added to the list above appears here by
// itself.
std::vector<kestro::TnComboItem> ItensComplemento() {
    std::vector<kestro::TnComboItem> itens;
    for (const TokenComplemento& t : TokensComplemento()) {
        const std::string token = std::string("[") + t.Nome + "]";
        itens.push_back({std::string(t.Label) + " " + token, token});
    }
    return itens;
}

std::vector<kestro::TnComboItem> ItensRegraValor(kestro::app::Context& context) {
    pack::TnDMRegraBaseCalculo regras(context);
    // The variables have to be registered before they are listed, as the engine object is new on
    // each call.
    regras.RegistrarPAT();
    std::vector<kestro::TnComboItem> itens;
    for (const pack::TVariavelRegra& v : regras.Variaveis()) {
        // A variable tied to none of the three books gets no suffix. The book and the event only
        // serve the label; the value stored is the variable's name alone.
        const char* livro = v.Livro == pack::TLivroRegra::Fiscal       ? ", livro fiscal"
                            : v.Livro == pack::TLivroRegra::Societario ? ", livro societário"
                            : v.Livro == pack::TLivroRegra::Justo      ? ", valor justo (livro societário)"
                                                                       : "";
        itens.push_back({v.Nome + " - " + pack::NomeEvento(v.Evento) + livro, v.Nome});
    }
    return itens;
}

// Gives the text of the history whose code the field holds. An empty field returns an empty text
// without a query, and so does a code with no description to be found, so callers need no null
// test.
std::string DescricaoHistorico(kestro::TnDMClientDataSet& cadastro, std::string_view campo) {
    const kestro::TnField& f = cadastro.nClientDataSet().FieldByName(campo);
    if (f.IsNull()) return "";
    // The lookup's description is the histories' own: read where it is kept.
    const kestro::Value v = cadastro.GetContext().Db().PegarValorCampo("HISTORICOCTB", "DESCRHISTCTB",
                                                                       "CODIGOHISTCTB = :H", {{"H", f.AsInteger()}});
    return v.IsNull() ? "" : kestro::SubstituirDic(v.AsString(), "", "");
}

} // namespace ovex
