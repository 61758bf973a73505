/*
 * Checks and takes back the items a movement created, through the context's database.
 * VerificarItensCriados only reads and raises, so it belongs before ExcluirItensCriados, which
 * deletes without checking anything. TemEncargosApurados must also be asked before the deletion,
 * because the PATRIMONIOENCCTB rows it looks for go with the items. RestaurarFimCredito updates
 * the row of an item that has to exist still. No transaction is opened here, so the caller's
 * decides whether the changes stand.
 */
#include "pack/antigo/CancelamentoItem.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

namespace pack {

using kestro::Value;

namespace {

// On 64-bit Linux std::int64_t is long, a type distinct from long long, so the cast settles which
// Value constructor is meant.
Value Int64(std::int64_t v) { return Value(static_cast<long long>(v)); }

} // namespace

// Takes the items in order and throws at the first obstacle, so the person gets one message at a
// time and later items are not looked at yet. An empty list passes.
void VerificarItensCriados(kestro::app::Context& context, int empresa, const std::vector<std::int64_t>& itens,
                           kestro::Date data, const std::string& cancelar) {
    kestro::db::Database& db = context.Db();
    for (std::int64_t item : itens) {
        // The same keys serve the next three checks. The first two match the item in the ORI
        // column, as the origin of another item; the third matches it as the item itself.
        const kestro::db::NamedParams chave{{"E", empresa}, {"I", Int64(item)}};
        if (db.PegarTemRegistro("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJCTB",
                                "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTBORI = :I", chave))
            throw kestro::EnParam("pCodigoPatrimonioObjCtb",
                                  fmt::format("Os itens a serem excluídos dão origem a outros itens. Cancele {} dos "
                                              "outros itens antes de cancelar este!",
                                              cancelar));
        // A merge wrote it off into the merged item: the merge is taken back first.
        if (db.PegarTemRegistro("PATRIMONIOOBJGRUPO", "CODIGOPATRIMONIOOBJCTB",
                                "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTBORI = :I", chave))
            throw kestro::EnParam("pCodigoPatrimonioObjCtb",
                                  fmt::format("O item {} a ser excluído foi aglutinado. Cancele a aglutinação dele "
                                              "antes de cancelar este!",
                                              item));
        // Its own write-off would be left without its item, and the source would come back beside it.
        if (db.PegarTemRegistro("PATRIMONIOOBJBAIXA", "SEQ", "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I", chave))
            throw kestro::EnParam("pCodigoPatrimonioObjCtb",
                                  fmt::format("O item {} a ser excluído já foi baixado. Cancele a baixa dele antes de "
                                              "cancelar este!",
                                              item));
        // The comparison is strict, so rows of the movement's own date pass: with `data`
        // 10/05/2024, a share row of that day is accepted and one of 11/05/2024 raises. The table
        // name also picks the wording of the message.
        for (const char* tabela : {"PATRIMONIOOBJCCUSTO", "PATRIMONIOOBJLFISICO"})
            if (db.PegarTemRegistro(tabela, "DATALCTOPAT",
                                    "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I and DATALCTOPAT > :D",
                                    {{"E", empresa}, {"I", Int64(item)}, {"D", Value(data)}}))
                throw kestro::EnParam("pCodigoPatrimonioObjCtb",
                                      fmt::format("O item {} a ser excluído foi transferido de {} depois desta data. "
                                                  "Cancele esta transferência antes de cancelar este!",
                                                  item, std::string(tabela) == "PATRIMONIOOBJCCUSTO" ? "centro de custo"
                                                                                                  : "local físico"));
    }
}

// Stops at the first item with a charge row; an empty list gives false.
bool TemEncargosApurados(kestro::app::Context& context, int empresa, const std::vector<std::int64_t>& itens) {
    for (std::int64_t item : itens)
        if (context.Db().PegarTemRegistro("PATRIMONIOENCCTB", "CODIGOPATRIMONIOOBJCTB",
                                          "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I",
                                          {{"E", empresa}, {"I", Int64(item)}}))
            return true;
    return false;
}

// Within each item the dependent rows go first and PATRIMONIOOBJCTB last, so no share or charge is
// left pointing at a deleted item between two statements. A table name cannot be bound as a
// parameter, so it is joined into the text from this fixed list, while the keys are bound.
void ExcluirItensCriados(kestro::app::Context& context, int empresa, const std::vector<std::int64_t>& itens) {
    kestro::db::Database& db = context.Db();
    for (std::int64_t item : itens)
        for (const char* tabela : {"PATRIMONIOOBJCCUSTO", "PATRIMONIOOBJLFISICO", "PATRIMONIOOBJPERC", "PATRIMONIOENCCTB",
                                   "PATRIMONIOENCCCUSTO", "PATRIMONIOENCLFISICO", "PATRIMONIOOBJCTB"})
            db.ExecutarSQLDireto(std::string("delete from ") + tabela +
                                     " where CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I",
                                 {{"E", empresa}, {"I", Int64(item)}});
}

// The subquery finds the object through the row being updated, so the caller needs only the item's
// code. When no PATRIMONIOOBJ row matches, the subquery yields null and the date is cleared.
void RestaurarFimCredito(kestro::app::Context& context, int empresa, std::int64_t item) {
    context.Db().ExecutarSQLDireto(
        "update PATRIMONIOOBJCTB P set P.DATAFINALCRED = (select O.DATAFINALCRED from PATRIMONIOOBJ O where "
        "O.CODIGOEMPRESA = P.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = P.CODIGOPATRIMONIOOBJ) where P.CODIGOEMPRESA "
        "= :E and P.CODIGOPATRIMONIOOBJCTB = :I",
        {{"E", empresa}, {"I", Int64(item)}});
}

} // namespace pack
