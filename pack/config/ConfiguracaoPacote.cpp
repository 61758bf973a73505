/*
 * Keeps text settings in a key/value table. Reading and writing pass the key through the same
 * normalisation, so a setting written as " ehvantrel " is found again as "EHVANTREL". The
 * EhVantrel pair is a thin layer over those two functions and stores "1" or "0".
 */
#include "pack/config/ConfiguracaoPacote.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"

namespace pack {

namespace {

// Trims before testing, so a key made of blanks alone is refused like an empty one, before the
// statement runs.
std::string ChaveNormalizada(std::string_view chave) {
    std::string nome = kestro::UpperCase(kestro::Trim(chave));
    if (nome.empty()) throw kestro::Exception("Chave de configuração não informada.");
    return nome;
}

} // namespace

std::optional<std::string> LerConfiguracaoPacote(kestro::app::Context& context, std::string_view chave) {
    auto row = context.Db().ExecutarSQL("select VALOR from PATCONFIGURACAOPACOTE where CHAVE = :CHAVE",
                                        {{"CHAVE", ChaveNormalizada(chave)}});
    // A missing row stays distinct from a stored text, even an empty one.
    if (row->IsEmpty()) return std::nullopt;
    return row->FieldByName("VALOR").AsString();
}

void GravarConfiguracaoPacote(kestro::app::Context& context, std::string_view chave, std::string_view valor) {
    kestro::db::Database& db = context.Db();
    kestro::db::TransactionGuard transaction(db);
    db.ExecutarSQLDireto("update or insert into PATCONFIGURACAOPACOTE (CHAVE, VALOR) values (:CHAVE, :VALOR)"
                         " matching (CHAVE)",
                         {{"CHAVE", ChaveNormalizada(chave)}, {"VALOR", std::string(valor)}});
    transaction.Commit();
}

bool EhVantrel(kestro::app::Context& context) {
    const auto valor = LerConfiguracaoPacote(context, ChaveEhVantrel);
    // An unset key and any text other than "1" both answer false; blanks around the digit are
    // ignored.
    return valor && kestro::Trim(*valor) == "1";
}

void SetEhVantrel(kestro::app::Context& context, bool ligado) {
    GravarConfiguracaoPacote(context, ChaveEhVantrel, ligado ? "1" : "0");
}

} // namespace pack
