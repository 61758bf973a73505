/*
 * Works out how much accumulated charge each write-off removed from its item, replaying the item's
 * write-offs in sequence. One query brings the write-offs with the item's charge totals, and a
 * single pass carries forward what earlier ones took. Rows outside the requested dates or kind
 * still count in that pass and are left out only of the result.
 */
#include "pack/antigo/EncargoBaixa.h"

#include "kestro/core/Numbers.h"
#include "kestro/db/Database.h"

#include <algorithm>

namespace pack {

// The exists clause picks items with a write-off in the period, yet the rows returned go back to
// their first one, since the earlier ones lower what is left.
std::vector<TnEncargoBaixa> EncargosBaixados(kestro::db::Database& db, const TnFiltroEncargoBaixa& filtro) {
    std::string sql =
        "select BA.CODIGOPATRIMONIOOBJCTB, BA.SEQ, BA.TIPOBAIXA, BA.DATABAIXA, BA.VALORBAIXA, BA.VALORPATRIMONIO, "
        "BA.QUANTIDADEBAIXA, BA.SUMARIABAIXA, P.CONTACTB, P.CODIGOESTAB, P.VALORENCARGOACUM, "
        "(select coalesce(sum(E.VALORENCARGO), 0) from PATRIMONIOENCCTB E where E.CODIGOEMPRESA = BA.CODIGOEMPRESA "
        "and E.CODIGOPATRIMONIOOBJCTB = BA.CODIGOPATRIMONIOOBJCTB and E.DATAINICIAL <= BA.DATABAIXA) as ENCARGOS "
        "from PATRIMONIOOBJBAIXA BA join PATRIMONIOOBJCTB P on P.CODIGOEMPRESA = BA.CODIGOEMPRESA and "
        "P.CODIGOPATRIMONIOOBJCTB = BA.CODIGOPATRIMONIOOBJCTB "
        "where BA.CODIGOEMPRESA = :pCodigoEmpresa and BA.DATABAIXA <= :pDataFinal and exists (select 1 from "
        "PATRIMONIOOBJBAIXA X where X.CODIGOEMPRESA = BA.CODIGOEMPRESA and X.CODIGOPATRIMONIOOBJCTB = "
        "BA.CODIGOPATRIMONIOOBJCTB and X.DATABAIXA between :pDataInicial and :pDataFinal)";
    kestro::db::NamedParams params{
        {"pCodigoEmpresa", filtro.Empresa}, {"pDataInicial", filtro.Inicio}, {"pDataFinal", filtro.Fim}};
    // These optional conditions test the item, not the write-off, so they keep or drop an item's
    // rows together and the running total stays whole.
    if (filtro.Estab != 0) {
        sql += " and P.CODIGOESTAB = :pCodigoEstab";
        params.push_back({"pCodigoEstab", filtro.Estab});
    }
    if (filtro.Item != 0) {
        sql += " and P.CODIGOPATRIMONIOOBJCTB = :pItem";
        params.push_back({"pItem", filtro.Item});
    }
    if (filtro.ContaCtb != 0) {
        sql += " and P.CONTACTB = :pContaCtb";
        params.push_back({"pContaCtb", filtro.ContaCtb});
    }
    // The pass below depends on this order: the total restarts whenever the item changes.
    sql += " order by BA.CODIGOPATRIMONIOOBJCTB, BA.SEQ";
    auto ds = db.ExecutarSQL(sql, params);
    std::vector<TnEncargoBaixa> baixas;
    std::int64_t item = 0;
    double levado = 0; // what the item's earlier write-offs took
    for (ds->First(); !ds->Eof(); ds->Next()) {
        TnEncargoBaixa b;
        b.Item = ds->Field(0).AsInteger();
        b.Seq = int(ds->Field(1).AsInteger());
        b.TipoBaixa = int(ds->Field(2).AsInteger());
        b.DataBaixa = ds->Field(3).AsDate();
        b.ValorBaixa = ds->Field(4).AsFloat();
        b.ValorPatrimonio = ds->Field(5).AsFloat();
        b.QuantidadeBaixa = int(ds->Field(6).AsInteger());
        b.Sumaria = ds->Field(7).IsNull() ? "" : ds->Field(7).AsString();
        b.ContaCtb = ds->Field(8).AsInteger();
        b.CodigoEstab = int(ds->Field(9).AsInteger());
        if (b.Item != item) {
            item = b.Item;
            levado = 0;
        }
        // With 600 carried in, 400 of monthly charges and nothing taken yet, 1000 is left. The
        // floor of zero covers earlier write-offs that took more than the charge now on record.
        b.EncargoAcumulado =
            std::max(0.0, kestro::RoundValor(ds->Field(10).AsFloat() + ds->Field(11).AsFloat() - levado, 2));
        // The whole of what was left goes with the last of the value; a part in proportion.
        b.Encargo = kestro::RoundValor(b.ValorBaixa, 2) >= kestro::RoundValor(b.ValorPatrimonio, 2)
                        ? b.EncargoAcumulado
                        : kestro::RoundValor(b.EncargoAcumulado * kestro::Dividir(b.ValorBaixa, b.ValorPatrimonio), 2);
        levado = kestro::RoundValor(levado + b.Encargo, 2);
        // These two filters must stay after the total is updated; moved above it, they would
        // overstate the charge left for later write-offs.
        if (b.DataBaixa < filtro.Inicio) continue;
        if (filtro.TipoBaixa != 0 && b.TipoBaixa != filtro.TipoBaixa) continue;
        baixas.push_back(std::move(b));
    }
    return baixas;
}

} // namespace pack
