/*
 * Keeps the PIS/COFINS situation codes in two constant tables and uses them both to validate a
 * code and to build the choices offered on screen, so what can be picked and what is accepted stay
 * in step. Alongside them it checks the 44-digit access key of electronic documents and tells
 * which document models are treated as carrying one. The registration function publishes the
 * fields to the context's shared data dictionary; the checks are pure functions and do not depend
 * on it having run.
 */
#include "pack/creditos/CstPisCofins.h"

#include "kestro/app/Context.h"
#include "kestro/core/Text.h"
#include "kestro/data/DataDictionary.h"

#include <fmt/format.h>

namespace pack {

namespace {

// The description is pasted into a list whose separators are "=" and ";", so it must contain
// neither.
struct Cst {
    int Codigo;
    const char* Descricao;
};

// Table order is also the order of the choices on screen.
constexpr Cst Saidas[] = {
    {1, "Operação Tributável com Alíquota Básica"},
    {2, "Operação Tributável com Alíquota Diferenciada"},
    {3, "Operação Tributável com Alíquota por Unidade de Medida de Produto"},
    {4, "Operação Tributável Monofásica - Revenda a Alíquota Zero"},
    {5, "Operação Tributável por Substituição Tributária"},
    {6, "Operação Tributável a Alíquota Zero"},
    {7, "Operação Isenta da Contribuição"},
    {8, "Operação sem Incidência da Contribuição"},
    {9, "Operação com Suspensão da Contribuição"},
    {49, "Outras Operações de Saída"},
};

// Codes 98 and 99 belong to this table, so they pass the entry check as well as the general one.
constexpr Cst Entradas[] = {
    {50, "Crédito - Receita Tributada no Mercado Interno"},
    {51, "Crédito - Receita Não Tributada no Mercado Interno"},
    {52, "Crédito - Receita de Exportação"},
    {53, "Crédito - Receitas Tributadas e Não Tributadas no Mercado Interno"},
    {54, "Crédito - Receitas Tributadas no Mercado Interno e de Exportação"},
    {55, "Crédito - Receitas Não Tributadas no Mercado Interno e de Exportação"},
    {56, "Crédito - Receitas Tributadas e Não Tributadas no Mercado Interno e de Exportação"},
    {60, "Crédito Presumido - Receita Tributada no Mercado Interno"},
    {61, "Crédito Presumido - Receita Não Tributada no Mercado Interno"},
    {62, "Crédito Presumido - Receita de Exportação"},
    {63, "Crédito Presumido - Receitas Tributadas e Não Tributadas no Mercado Interno"},
    {64, "Crédito Presumido - Receitas Tributadas no Mercado Interno e de Exportação"},
    {65, "Crédito Presumido - Receitas Não Tributadas no Mercado Interno e de Exportação"},
    {66, "Crédito Presumido - Receitas Tributadas e Não Tributadas no Mercado Interno e de Exportação"},
    {67, "Crédito Presumido - Outras Operações"},
    {70, "Aquisição sem Direito a Crédito"},
    {71, "Aquisição com Isenção"},
    {72, "Aquisição com Suspensão"},
    {73, "Aquisição a Alíquota Zero"},
    {74, "Aquisição sem Incidência da Contribuição"},
    {75, "Aquisição por Substituição Tributária"},
    {98, "Outras Operações de Entrada"},
    {99, "Outras Operações"},
};

// The array is taken by reference so its length is deduced and new rows need no count. The code
// stays a long long: narrowed to int, 4294967346 could pass as 50.
template <std::size_t N> bool Contem(const Cst (&tabela)[N], long long codigo) {
    for (const Cst& c : tabela)
        if (c.Codigo == codigo) return true;
    return false;
}

// The label is padded to two digits but the stored value is not: code 1 gives "01 - Operação
// Tributável com Alíquota Básica=1;". Every item ends in a semicolon, which lets two lists be
// joined by plain concatenation.
template <std::size_t N> std::string Itens(const Cst (&tabela)[N]) {
    std::string out;
    for (const Cst& c : tabela)
        out += fmt::format("{:02} - {}={};", c.Codigo, c.Descricao, c.Codigo);
    return out;
}

} // namespace

// Exit codes are refused here: 50 passes, 49 does not.
bool CstPisCofinsEntradaValido(long long codigo) {
    return Contem(Entradas, codigo);
}

bool CstPisCofinsValido(long long codigo) {
    return Contem(Entradas, codigo) || Contem(Saidas, codigo);
}

// Returns the message to show, or an empty string when the key passes. The length test comes first
// because the later steps index positions 42 and 43 directly, and the digit test must precede the
// arithmetic on the characters. Nothing is trimmed, so a key typed with spaces or dots is
// rejected.
std::string ProblemaChaveAcesso(std::string_view chave) {
    if (chave.size() != 44)
        return fmt::format("A chave de acesso deve ter 44 dígitos (informados: {})!", chave.size());
    for (char c : chave)
        if (c < '0' || c > '9') return "A chave de acesso deve conter apenas dígitos!";
    int soma = 0, peso = 2;
    // Weights run from right to left over the first 43 digits, cycling from 2 to 9: position 42
    // weighs 2, position 35 weighs 9 and position 34 weighs 2 again.
    for (int i = 42; i >= 0; --i) {
        soma += (chave[std::size_t(i)] - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit one digit, so both become 0. A sum
    // of 101 leaves 2 and gives digit 9; a sum of 100 leaves 1 and gives 0.
    const int digito = resto < 2 ? 0 : 11 - resto;
    if (chave[43] - '0' != digito) return "O dígito verificador da chave de acesso não confere!";
    return {};
}

// Compared as text after trimming, so " 55 " matches.
bool ModeloComChaveAcesso(std::string_view modelo) {
    const std::string m = kestro::Trim(modelo);
    return m == "55" || m == "57" || m == "67";
}

// Every entry is registered under the same owner constant, which ties them together as one set in
// the dictionary.
void RegistrarDicionarioCreditos(kestro::app::Context& context) {
    using kestro::TnDataType;
    kestro::TnDataDictionary& d = context.Singleton<kestro::TnDataDictionary>();
    d.RegistrarDicionario({.Name = "CSTPISCOFINSENT",
                           .Type = TnDataType::Integer32,
                           .Caption = "CST",
                           .ComboItems = Itens(Entradas)},
                          DonoDicionarioCreditos);
    // Exit codes come first, so the combined list runs in ascending order from 1 to 99.
    d.RegistrarDicionario({.Name = "CSTPISCOFINS",
                           .Type = TnDataType::Integer32,
                           .Caption = "CST",
                           .ComboItems = Itens(Saidas) + Itens(Entradas)},
                          DonoDicionarioCreditos);
    d.RegistrarDicionario({.Name = "TIPOAPURACAOEFD",
                           .Type = TnDataType::Integer16,
                           .Caption = "Tipo de Apuração",
                           .ComboItems = "Não Cumulativa=1;Cumulativa=2"},
                          DonoDicionarioCreditos);
    // Text rather than a number, because "1B" is a valid value and "01" has to keep its zero.
    d.RegistrarDicionario({.Name = "CDMODELOSPED",
                           .Type = TnDataType::Text,
                           .Size = 2,
                           .Caption = "Modelo",
                           .ComboItems =
                               "01 - Nota Fiscal=01;1B - Nota Fiscal Avulsa=1B;04 - Nota Fiscal de "
                               "Produtor=04;06 - Nota Fiscal/Conta de Energia Elétrica=06;21 - Nota "
                               "Fiscal de Serviço de Comunicação=21;22 - Nota Fiscal de Serviço de "
                               "Telecomunicação=22;55 - Nota Fiscal Eletrônica=55;57 - Conhecimento de "
                               "Transporte Eletrônico=57;65 - Nota Fiscal de Consumidor Eletrônica=65;"
                               "67 - Conhecimento de Transporte Eletrônico para Outros Serviços=67"},
                          DonoDicionarioCreditos);
    // Unlike the fields above, this one has no fixed choices and names a lookup class instead.
    d.RegistrarDicionario({.Name = "CODIGOVALORADICIONAL",
                           .Type = TnDataType::Integer16,
                           .Caption = "Valor Adicional",
                           .LookupClass = "TOvexDCVALORADICIONAL",
                           .LookupLink = "CODIGOVALORADICIONAL",
                           .Numeracao = kestro::TnNumeracao::ProximoCodigo},
                          DonoDicionarioCreditos);
}

} // namespace pack
