/*
 * Fills the database held by the base class with one company whose items, charges, write-offs and
 * postings all follow from the item number. The constructor picks the size, sets the user and
 * times the generation. Two small helper tables, ten digits and twelve months, are cross-joined so
 * that a few insert-select statements make the bulk of the rows inside the engine. The order of
 * these statements matters: charges and write-offs are read back from the item rows, and the
 * postings from the branches inserted before them.
 */
#include "EmpresaItensAntigos.h"

#include "support/DatabaseFixture.h"

#include "kestro/app/PluginLoader.h"
#include "kestro/core/Date.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace ovex::bench {

// Text that is not a number gives 0 from atoi, so it falls back to the default just as an unset,
// zero or negative value does.
int ItensAntigos() {
    if (const char* n = std::getenv("OVEX_BENCH_ITENS"))
        if (int v = std::atoi(n); v > 0) return v;
    return 100000;
}

// A steady clock keeps the difference right even if the system time is changed while the rows are
// being made.
double Segundos(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The base class is built first, so its database and context are ready here, and FItens is set
// before Gerar binds it as the row limit.
TEmpresaItensAntigos::TEmpresaItensAntigos() : TBancoBench(OVEX_PK_PLUGIN), FItens(ItensAntigos()) {
    FCtx.GetGlobals().SetUsuario(1, "bench");
    const auto t0 = std::chrono::steady_clock::now();
    Gerar();
    // The charges are counted from the table after the commit. For 100,000 items, 2,000 are
    // written off with 6 months each and 98,000 have 12, which makes 1,188,000 rows.
    std::fprintf(stderr, "empresa gerada: %d itens, %lld encargos em %.2f s\n", FItens,
                 static_cast<long long>(FDb.PegarValorCampo("PATRIMONIOENCCTB", "count(*)", "").AsInteger()), Segundos(t0));
}

void TEmpresaItensAntigos::Gerar() {
    // Rows made by the engine from a table of digits: as many as the company needs, no loop here.
    FDb.ExecutarDDL("create table BENCH_DIGITO (D integer)");
    FDb.ExecutarDDL("create table BENCH_MES (M integer, INICIO date, FIM date)");
    // Both helper tables are created before this transaction starts, because Firebird takes rows
    // for a table only once its creation is committed.
    FDb.StartTransaction(1);
    // Each digit must be there exactly once: a repeated one would give the same item number twice
    // in the cross join below.
    for (int d = 0; d < 10; ++d) FDb.ExecutarSQLDireto("insert into BENCH_DIGITO values (:D)", {{"D", d}});
    for (int m = 1; m <= 12; ++m) {
        const kestro::Date inicio = kestro::Date::FromYMD(2024, m, 1);
        FDb.ExecutarSQLDireto("insert into BENCH_MES values (:M, :I, :F)",
                              {{"M", m}, {"I", inicio}, {"F", kestro::EndOfTheMonth(inicio)}});
    }
    FDb.ExecutarSQLDireto("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'Empresa antiga')");
    for (int e = 1; e <= 2; ++e)
        FDb.ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (1, :E, :A)",
                              {{"E", e}, {"A", fmt::format("Filial {}", e)}});
    FDb.ExecutarSQLDireto("insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                          "CONTAIMOB) values (1, 1, 1, '1', 'ATIVO', 0)");
    FDb.ExecutarSQLDireto("insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                          "CONTAIMOB) values (1, 12, 1, '1.2', 'IMOBILIZADO', 0)");
    // Accounts 1231 to 1240 are the ones the items pick with 1231 + mod(N, 10). The two-digit
    // suffix keeps 1.2.02 before 1.2.10 when classifications are sorted as text.
    for (int c = 0; c < 10; ++c)
        FDb.ExecutarSQLDireto("insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                              "CONTAIMOB, TIPOENCARGO, TAXAENCARGO) values (1, :C, 2, :K, :D, 1, 2, 10)",
                              {{"C", 1231 + c}, {"K", fmt::format("1.2.{:02d}", c + 1)}, {"D", fmt::format("Conta {}", c)}});
    FDb.ExecutarSQLDireto("insert into CFGEMPRESAPAT (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                          "USACONTROLEGRUPO, UTILIZARATEIOGERENCIAL, TIPOCONTABILIZACAO) values (1, '2024-01-01', "
                          "'2024-12-31', '0', '0', 1)");
    // Six digits plus 1 give each number from 1 to 1,000,000 once: A = 9 and B = 9 with the rest 0
    // give 100. The text ends in its own filter, so it must come last in a statement, and that
    // statement must bind ITENS.
    const std::string numeros = "(select A.D + 10 * B.D + 100 * C.D + 1000 * E.D + 10000 * F.D + 100000 * G.D + 1 "
                                "as N from BENCH_DIGITO A, BENCH_DIGITO B, BENCH_DIGITO C, BENCH_DIGITO E, "
                                "BENCH_DIGITO F, BENCH_DIGITO G) X where X.N <= :ITENS";
    // Values repeat every 977 items: item 1 is worth 1003.17, item 976 is worth 4093.92 and item
    // 977 is back at 1000. The next insert repeats the same expression, so both rows of an item
    // agree.
    FDb.ExecutarSQLDireto("insert into PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, DATALCTOPAT, QUANTIDADE, "
                          "VALORPATRIMONIO, DESCRPATRIMONIO) select 1, X.N, '2023-06-15', 1, 1000 + mod(X.N, 977) * "
                          "3.17, 'Item' from " + numeros,
                          {{"ITENS", FItens}});
    // Branch and account both depend on the item number's parity, so each account has items in one
    // branch only. Item 50 goes to branch 1, account 1231, and is written off; item 25 goes to
    // branch 2, account 1236, and stays.
    FDb.ExecutarSQLDireto(
        "insert into PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, "
        "CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, "
        "VALORENCARGOACUM, BAIXADO, CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO) select 1, X.N, X.N, 1 + mod(X.N, "
        "2), 1231 + mod(X.N, 10), X.N, 0, '2023-06-15', 1, 1000 + mod(X.N, 977) * 3.17, 10, mod(X.N, 97), "
        "case when mod(X.N, 50) = 0 then '1' else '0' end, 1, '2023-06-15 00:00:00', 2 from " + numeros,
        {{"ITENS", FItens}});
    // Twelve months of charges per item, the written-off ones' to June.
    FDb.ExecutarSQLDireto("insert into PATRIMONIOENCCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, "
                          "DATAINICIAL, DATAFINAL, VALORENCARGO, VALORPATRIMONIO, QUANTIDADE, CODIGOESTAB) select 1, "
                          "P.CODIGOPATRIMONIOOBJCTB, P.CONTACTB, M.INICIO, M.FIM, 8.33, P.VALORPATRIMONIO, 1, "
                          "P.CODIGOESTAB from PATRIMONIOOBJCTB P, BENCH_MES M where P.CODIGOEMPRESA = 1 and (P.BAIXADO "
                          "= '0' or M.M <= 6)");
    // Remainder 0 is the full write-off, with quantity 1 and the whole value; remainder 25 is the
    // partial one, with quantity 0 and a value of 100, always below the item's value of at least
    // 1000. The case reads BAIXADO, so it depends on the same remainder being used when the items
    // were inserted.
    FDb.ExecutarSQLDireto("insert into PATRIMONIOOBJBAIXA (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, SEQ, CODIGOESTAB, "
                          "CONTACTB, TIPOBAIXA, DATABAIXA, QUANTIDADE, VALORPATRIMONIO, QUANTIDADEBAIXA, VALORBAIXA, "
                          "CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO, BAIXA) select 1, P.CODIGOPATRIMONIOOBJCTB, 1, "
                          "P.CODIGOESTAB, P.CONTACTB, 1, '2024-06-30', 1, P.VALORPATRIMONIO, case when P.BAIXADO = '1' "
                          "then 1 else 0 end, case when P.BAIXADO = '1' then P.VALORPATRIMONIO else 100 end, 1, "
                          "'2024-06-30 00:00:00', 1, case when P.BAIXADO = '1' then 1 else 2 end from "
                          "PATRIMONIOOBJCTB P where P.CODIGOEMPRESA = 1 and mod(P.CODIGOPATRIMONIOOBJCTB, 50) in (0, "
                          "25)");
    // Every month calculated and posted in both branches, so the close may run.
    FDb.ExecutarSQLDireto("insert into PERIODOAPURADOPAT (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, "
                          "DATAHORAUSUARIO) select 1, M.INICIO, M.FIM, 1, '2024-12-31 00:00:00' from BENCH_MES M");
    // The key stays unique while branch numbers have one digit: June in branch 2 gives 62,
    // December in branch 2 gives 122. Twelve months by two branches make 24 rows.
    FDb.ExecutarSQLDireto("insert into LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, VALORLCTOCTB, "
                          "CHAVEORIGEM) select 1, M.M * 10 + E.CODIGOESTAB, E.CODIGOESTAB, M.FIM, 1, "
                          "'PAT00000000E0000000001' from BENCH_MES M, ESTAB E where E.CODIGOEMPRESA = 1");
    FDb.Commit(1);
}

} // namespace ovex::bench
