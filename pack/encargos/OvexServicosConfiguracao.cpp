// TOvexServicos: what the configuration page asks of the package besides the regeneration.
#include "pack/encargos/OvexServicos.h"

#include "pack/config/Flags.h"

#include "kestro/app/Context.h"
#include "kestro/db/Database.h"
#include "kestro/db/Statement.h"
#include "kestro/db/Transaction.h"

#include <map>
#include <vector>

namespace pack {

namespace {

using kestro::Date;
using kestro::Value;

} // namespace

// Reads the asset's configurations in start order and splits them by method and kind, because a
// row's end depends on the row after it in its own group. Among equal starts the lower code comes
// first.
void TOvexServicos::AtualizarDataFinalCFGs(kestro::app::Context& context, std::int64_t codigoBem) {
    kestro::db::Database& db = context.Db();
    kestro::db::Savepoint savepoint(db);
    auto ds = db.ExecutarSQL("select CODIGOCFGBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, DATAINICIAL, DATAFINAL "
                             "from PATCFGBEM where CODIGOBEM = :CODIGOBEM order by DATAINICIAL, CODIGOCFGBEM",
                             {{"CODIGOBEM", codigoBem}});
    struct Linha {
        std::int64_t Codigo;
        Date Inicio;
        Value Fim;
    };
    std::map<std::pair<int, int>, std::vector<Linha>> grupos;
    for (ds->First(); !ds->Eof(); ds->Next())
        grupos[{ds->Field(1).AsInt(), ds->Field(2).AsInt(1)}].push_back(
            Linha{ds->Field(0).AsInteger(), ds->Field(3).AsDate(), ds->Field(4)});
    kestro::db::Statement update(db, "update PATCFGBEM set DATAFINAL = :DATAFINAL where CODIGOCFGBEM = :CODIGOCFGBEM");
    for (const auto& [tipo, linhas] : grupos)
        for (std::size_t i = 0; i < linhas.size(); ++i) {
            // With starts on 01/01/2020 and 01/07/2021 in one group, the first ends on 30/06/2021
            // and the last gets a null DATAFINAL, which leaves it open.
            const Value fim = i + 1 < linhas.size() ? Value(linhas[i + 1].Inicio.AddDays(-1)) : Value();
            // Null is settled before AsDate compares the two days. A row that already holds the
            // right end is not written again.
            const bool igual = fim.IsNull() ? linhas[i].Fim.IsNull()
                                            : !linhas[i].Fim.IsNull() && linhas[i].Fim.AsDate() == fim.AsDate();
            if (igual) continue;
            update.SetParam("DATAFINAL", fim);
            update.SetParam("CODIGOCFGBEM", linhas[i].Codigo);
            update.Execute();
        }
    savepoint.Release();
}

void TOvexServicos::AtualizarValorSocietarioAlocacoes(kestro::app::Context& context, std::int64_t codigoBem,
                                                      double valor) {
    kestro::db::Database& db = context.Db();
    kestro::db::Savepoint savepoint(db);
    auto ds = db.ExecutarSQL("select CODIGOBEMCONTACONTABIL, CODIGOORIGEM, VALOR from PATBEMCONTACONTABIL "
                             "where CODIGOBEM = :CODIGOBEM order by CODIGOBEMCONTACONTABIL",
                             {{"CODIGOBEM", codigoBem}});
    struct Linha {
        std::int64_t Codigo;
        bool Digitada;
        std::int64_t Valor;
    };
    std::vector<Linha> linhas;
    // Sum in cents of the entered rows (CODIGOORIGEM 0), the denominator of the shares. Rows with
    // another origin get a share too but do not count in this sum.
    std::int64_t v0 = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        Linha l{ds->Field(0).AsInteger(), ds->Field(1).AsInteger() == 0, Centavos(ds->Field(2).AsFloat())};
        if (l.Digitada) v0 += l.Valor;
        linhas.push_back(l);
    }
    // Without a positive entered sum the asset's own VALOR is the denominator. If that is not
    // positive either, the shares are 0 and the last entered row still receives the whole total.
    if (v0 <= 0)
        v0 = Centavos(db.PegarValorCampo("PATBEM", "VALOR", "CODIGOBEM = :CODIGOBEM", {{"CODIGOBEM", codigoBem}})
                          .AsFloat());
    const std::int64_t total = Centavos(valor);
    std::int64_t ultimaDigitada = -1, somaDigitadas = 0;
    for (std::size_t i = 0; i < linhas.size(); ++i)
        if (linhas[i].Digitada) ultimaDigitada = std::int64_t(i);
    kestro::db::Statement update(
        db, "update PATBEMCONTACONTABIL set VALORSOCIETARIO = :VALORSOCIETARIO where CODIGOBEMCONTACONTABIL = :CODIGO");
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        std::int64_t parte = v0 > 0 ? DividirArredondado(Inteiro(total) * linhas[i].Valor, v0) : 0;
        // Separate rounding could miss the total by some cents. For 100.00 over three entered rows
        // of 1.00, the first two get 33.33 and the last 100.00 - 66.66 = 33.34. With no entered
        // row the index stays -1 and no row takes a remainder.
        if (std::int64_t(i) == ultimaDigitada) parte = total - somaDigitadas;
        if (linhas[i].Digitada) somaDigitadas += parte;
        update.SetParam("VALORSOCIETARIO", DeCentavos(parte));
        update.SetParam("CODIGO", linhas[i].Codigo);
        update.Execute();
    }
    savepoint.Release();
}

// For 12000.00 at 10% a year: 1200000 × 1000 / 120000 = 10000 cents, a quota of 100.00.
double TOvexServicos::CalcularQuotaMensalFiscal(double valor, double taxaAnual) {
    // cents × rate in hundredths / (1200 × 100)
    return DeCentavos(DividirArredondado(Inteiro(Centavos(valor)) * Centavos(taxaAnual), 120000));
}

double TOvexServicos::CalcularQuotaMensalLinhaReta(double valor, int meses) {
    // A life of zero or less gives no quota instead of a division by zero; 1000.00 over 3 months
    // gives 333.33.
    if (meses <= 0) return 0.0;
    return DeCentavos(DividirArredondado(Centavos(valor), meses));
}

} // namespace pack
