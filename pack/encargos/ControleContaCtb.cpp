/*
 * Reads one charge setting of a ledger account straight from PLANOESPEC on each call. The key is
 * first turned into one of three fixed column names, and the company and account travel as bound
 * parameters; the integer form goes through the floating one.
 */
#include "pack/encargos/ControleContaCtb.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

#include <cmath>
#include <string>

namespace pack {

namespace {

// The column behind a key; only these, so no text of a caller reaches the statement.
const char* Coluna(std::string_view chave) {
    if (kestro::SameText(chave, "TaxaEncargo")) return "TAXAENCARGO";
    if (kestro::SameText(chave, "TipoEncargo")) return "TIPOENCARGO";
    if (kestro::SameText(chave, "LimiteEncargo")) return "LIMITEENCARGO";
    // Raised while the arguments are being built, so an unknown key stops the call before the
    // query runs.
    throw kestro::Exception("Configuração desconhecida: " + std::string(chave));
}

} // namespace

double TnControleContaCtb::AsFloat(int empresa, std::int64_t conta, std::string_view chave) const {
    return FContext.Db()
        .PegarValorCampo("PLANOESPEC", Coluna(chave), "CODIGOEMPRESA = :CODIGOEMPRESA and CONTACTB = :CONTACTB",
                         {{"CODIGOEMPRESA", empresa}, {"CONTACTB", conta}})
        .AsFloat();
}

// Rounds instead of truncating, so 1.5 gives 2.
int TnControleContaCtb::AsInteger(int empresa, std::int64_t conta, std::string_view chave) const {
    return int(std::llround(AsFloat(empresa, conta, chave)));
}

TnControleContaCtb& ControleContaCtb(kestro::app::Context& context) {
    return context.Singleton<TnControleContaCtb>();
}

} // namespace pack
