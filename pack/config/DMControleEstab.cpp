/*
 * Answers a setting by looking its key up in two fixed column lists and reading that one column
 * from the matching table. AsValue does the lookup and the query; the typed readers go through it
 * and differ only in how they convert the value. The company list is searched first, so the branch
 * number matters only for keys found in the second list.
 */
#include "pack/config/DMControleEstab.h"

#include "pack/config/Flags.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

#include <array>

namespace pack {

namespace {

// The column names reach SQL only from these lists, never from the key as it was given.
constexpr std::array<const char*, 18> ColunasEmpresa{
    "CODIGOEMPRESA",           "DATAINICIALEXERC",      "DATAFINALEXERC",         "USANUMERACAOAUTO",
    "USACONTROLECHAPEIRA",     "USACONTROLEGARANTIA",   "USACONTROLEGRUPO",       "DEPRECIACAORETROATIVA",
    "UTILCENTROCUSTO",         "INICIOUTILCENTROCUSTO", "UTILIZARATEIOGERENCIAL", "UTILLOCALFISICO",
    "INICIOUTILLOCALFISICO",   "DATAINICIALLCTOUSU",    "DATAFINALLCTOUSU",       "TIPOCONTABILIZACAO",
    "TIPOCONTABILIZACAODACON", "CONTROLEENCARGO"};

// An entry here must be a column of ESTAB and must not repeat a company key, which would be found
// first.
constexpr std::array<const char*, 3> ColunasEstab{"APELIDOESTAB", "USACONTABILIDADE", "INSCRFEDERAL"};

// The comparison is exact, so the key must arrive trimmed and in upper case.
template <std::size_t N>
const char* Procurar(const std::array<const char*, N>& colunas, const std::string& chave) {
    for (const char* coluna : colunas)
        if (chave == coluna) return coluna;
    return nullptr;
}

} // namespace

TnDMControleEstab::TnDMControleEstab(kestro::app::Context& context) : FContext(context) {}

// For example " usacontabilidade " becomes "USACONTABILIDADE", is not in the company list, is
// found in the branch list and is read from ESTAB by company and branch.
kestro::Value TnDMControleEstab::AsValue(int empresa, int estab, std::string_view chave) const {
    const std::string nome = kestro::UpperCase(kestro::Trim(chave));
    if (const char* coluna = Procurar(ColunasEmpresa, nome))
        return FContext.Db().PegarValorCampo("CFGEMPRESAPAT", coluna, "CODIGOEMPRESA = :CODIGOEMPRESA",
                                             {{"CODIGOEMPRESA", empresa}});
    if (const char* coluna = Procurar(ColunasEstab, nome))
        return FContext.Db().PegarValorCampo("ESTAB", coluna,
                                             "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOESTAB = :CODIGOESTAB",
                                             {{"CODIGOEMPRESA", empresa}, {"CODIGOESTAB", estab}});
    throw kestro::Exception("Configuração desconhecida: " + nome);
}

bool TnDMControleEstab::AsBoolean(int empresa, int estab, std::string_view chave) const {
    return detail::FlagLigada(AsValue(empresa, estab, chave));
}

int TnDMControleEstab::AsInteger(int empresa, int estab, std::string_view chave) const {
    // The default of 0 means a caller cannot tell an empty setting from a stored 0; AsValue can.
    return detail::InteiroOu(AsValue(empresa, estab, chave), 0);
}

kestro::Date TnDMControleEstab::AsDateTime(int empresa, int estab, std::string_view chave) const {
    return detail::DataOuZero(AsValue(empresa, estab, chave));
}

std::string TnDMControleEstab::AsString(int empresa, int estab, std::string_view chave) const {
    return AsValue(empresa, estab, chave).AsString();
}

bool TnDMControleEstab::LancaGerencial(std::string_view classificacao) const {
    // A classification of blanks alone counts as empty.
    return !kestro::Trim(classificacao).empty();
}

TnDMControleEstab& ControleEstab(kestro::app::Context& context) {
    return context.Singleton<TnDMControleEstab>();
}

} // namespace pack
