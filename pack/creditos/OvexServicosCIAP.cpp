// TOvexServicos::AtualizarBensCIAPFiscal: the fiscal module's CIAP entries follow a company's
// legacy items into the assets the conversion made of them.
#include "pack/encargos/OvexServicos.h"

#include "kestro/app/Context.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"

namespace pack {

int TOvexServicos::AtualizarBensCIAPFiscal(kestro::app::Context& context, int codigoEmpresa) {
    kestro::db::Database& db = context.Db();
    kestro::db::Savepoint savepoint(db);
    // The legacy item stays on the entry, so a second run finds the same asset.
    const long long n = db.ExecutarSQLDireto(
        "update LCTOBEM L set L.CODIGOBEM = (select first 1 H.CODIGOBEM from PATHISTORICOCONVERSAO H where "
        "H.CODIGOEMPRESA = L.CODIGOEMPRESA and H.CODIGOPATRIMONIOOBJCTB = L.CODIGOPATRIMONIOOBJCTB order by "
        "H.CODIGOHISTORICOCONVERSAO desc) where L.CODIGOEMPRESA = :CODIGOEMPRESA and exists (select 1 from "
        "PATHISTORICOCONVERSAO H2 where H2.CODIGOEMPRESA = L.CODIGOEMPRESA and H2.CODIGOPATRIMONIOOBJCTB = "
        "L.CODIGOPATRIMONIOOBJCTB)",
        {{"CODIGOEMPRESA", codigoEmpresa}});
    savepoint.Release();
    return int(n);
}

} // namespace pack
