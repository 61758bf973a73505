// The monthly posting on a company of its own in the large database (company 2): every asset
// with one allocation and a fiscal and a corporate charge in March 2024, posted per item and per
// account. Each posting is timed beside its floor: the engine doing the same by itself (an
// EXECUTE BLOCK clearing the month, going over the rows the posting reads, and inserting the same
// entries, shares and links again in its own loop, row by row, from a copy of what the posting
// wrote). Every run is rolled
// back, so the runs are alike. The size comes from OVEX_BENCH_BENS like the rest of the company.
#include "EmpresaGrande.h"
#include "Medicao.h"
#include "Piso.h"

#include "pack/contabilizacao/RepositorioContabilizacao.h"
#include "pack/contabilizacao/ServicoContabilizacao.h"

#include "kestro/core/Date.h"
#include "kestro/core/Numbers.h"
#include "kestro/db/BatchStatement.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace ovex::bench {
namespace {

using kestro::Date;
using kestro::Value;

constexpr int Empresa2 = 2;
const Date Inicio = Date::FromYMD(2024, 3, 1);
const Date Fim = Date::FromYMD(2024, 3, 31);

Value V(std::int64_t n) { return Value(static_cast<long long>(n)); }

// Adds company 2 to the database of Empresa(), with as many assets as e.Bens() tells, and commits
// it, since both benchmarks post from it. Each asset comes out of its index i alone, so the data
// doesn't vary between runs of one size.
struct DadosContabilizacao {
    int Bens = 0;
    DadosContabilizacao() {
        TEmpresaGrande& e = Empresa();
        kestro::db::Database& db = e.Db();
        Bens = e.Bens();
        const auto inicio = std::chrono::steady_clock::now();
        db.StartTransaction(1);
        db.ExecutarSQLDireto("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (2, 'Empresa contabilizada')");
        db.ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB) values (2, 1)");
        db.ExecutarSQLDireto("insert into CFGEMPRESAPAT (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                             "USACONTROLEGRUPO, UTILIZARATEIOGERENCIAL, TIPOCONTABILIZACAO) values (2, '2024-01-01', "
                             "'2024-12-31', '0', '0', 1)");
        for (auto [conta, descr] : {std::pair{1231, "MÁQUINAS"}, {1239, "DEPRECIAÇÃO ACUMULADA"},
                                    {3311, "DESPESA FISCAL"}, {3321, "DESPESA SOCIETÁRIA"}, {1249, "DEPR. SOCIETÁRIA"}})
            db.ExecutarSQLDireto("insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, "
                                 "TIPOCONTA) values (2, :C, :CL, :D, 2)",
                                 {{"C", conta}, {"CL", std::to_string(conta)}, {"D", descr}});
        // HISTORICOCTB is keyed without a company, so history 10 may be there already; a plain
        // insert could then fail on the key.
        db.ExecutarSQLDireto("update or insert into HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) values (10, 'DEPR') "
                             "matching (CODIGOHISTCTB)");
        db.ExecutarSQLDireto("insert into PATTABELACTB (CODIGOEMPRESA, CONTACTB, DESCRISAO) values (2, 1231, 'Máquinas')");
        // Sequence, posting type, sign and account. Each type has two lines with the same value
        // rule and opposite signs, so they cancel out: LF moves between 3311 and 1239, LS between
        // 3321 and 1249. With one of its lines gone, a type would leave the group with a
        // difference, which Contabilizar refuses.
        const char* linhas[][4] = {{"1", "LF", "1", "3311"}, {"2", "LF", "-1", "1239"},
                                   {"3", "LS", "1", "3321"}, {"4", "LS", "-1", "1249"}};
        for (auto& l : linhas)
            db.ExecutarSQLDireto(fmt::format("insert into PATTABELACTBLCTO (CODIGOEMPRESA, CONTACTB, SEQ, TIPOLANCAMENTO, "
                                             "NATUREZA, CONTACTBLCTO, CODIGOHISTCTB, COMPLHISTCTB, REGRAVALORLCTOCTB) "
                                             "values (2, 1231, {}, '{}', {}, {}, 10, 'Depreciação [COMPET]', '{}')",
                                             l[0], l[1], l[2], l[3], l[1] == std::string("LF") ? "VLRENC" : "VLRENCSOC"));
        // The asset's key doubles as its number, and below as the key of its allocation, so no key
        // has to be read back between the three inserts.
        kestro::db::BatchStatement bem(db, "insert into PATBEM (CODIGOBEM, CODIGOEMPRESA, NUMEROBEM, ADICAO, "
                                           "DATAAQUISICAO, DATAINCORPORACAO, QUANTIDADE, VALOR, DESCRISAO) values (:C, 2, "
                                           ":C, 0, '2020-01-01', '2020-01-01', 1, :V, 'Equipamento')");
        kestro::db::BatchStatement aloc(db, "insert into PATBEMCONTACONTABIL (CODIGOBEMCONTACONTABIL, CODIGOEMPRESA, "
                                            "CODIGOBEM, CODIGOESTAB, CONTACTB, DATAINICIAL, QUANTIDADE, VALOR) values "
                                            "(:C, 2, :C, 1, 1231, '2020-01-01', 1, :V)");
        kestro::db::BatchStatement enc(db, "insert into PATENCCONTACONTABIL (CODIGOENCCONTACONTABIL, CODIGOBEM, "
                                           "CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATAINICIAL, DATAFINAL, VALOR, "
                                           "TIPOENCARGO, TIPODEPRECIACAO, TIPOCONFIGURACAO) values (:K, :C, 2, 1, 1231, "
                                           "'2024-03-01', '2024-03-31', :V, 1, :T, 1)");
        const std::int64_t base = 10'000'000; // clear of company 1's keys
        for (int i = 0; i < Bens; ++i) {
            const std::int64_t c = base + i;
            const double valor = 1000 + (i % 500) * 17.35;
            bem.SetParam("C", V(c));
            bem.SetParam("V", valor);
            bem.AddRow();
            aloc.SetParam("C", V(c));
            aloc.SetParam("V", valor);
            aloc.AddRow();
            // Set once for two rows: K, V and T change between the charges, while C counts on
            // AddRow leaving the parameters in place.
            enc.SetParam("C", V(c));
            for (int t : {1, 2}) {
                // Two keys for each asset without a gap or a clash: the first, c = 10,000,000,
                // takes 20,000,000 and 20,000,001, and the next starts at 20,000,002.
                enc.SetParam("K", V(2 * c + t - 1));
                // Type 1 spreads the value over 120 months and type 2 over 60, so the two charges
                // differ in amount: 1000.00 gives 8.33 and 16.67.
                enc.SetParam("V", kestro::RoundValor(valor / (t == 1 ? 120 : 60), 2));
                enc.SetParam("T", t);
                enc.AddRow();
            }
            // Charges pile up two to an asset, so they reach the limit after 2048 assets, ahead of
            // the other two batches. The three go out together in the order asset, allocation,
            // charge, so that no row arrives before the asset it refers to.
            if (enc.Pending() >= 4096)
                for (auto* s : {&bem, &aloc, &enc}) s->Flush();
        }
        // The rows since the last flush, fewer than 4096 charges, may still be waiting here and
        // have to go out before the commit.
        for (auto* s : {&bem, &aloc, &enc}) s->Flush();
        db.Commit(1);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        std::fprintf(stderr, "empresa 2 para a contabilização: %d bens em %.2f s\n", Bens, s);
    }
};

// Built once and kept for both benchmarks; a second build would insert company 2 again with the
// same keys.
DadosContabilizacao& Dados() {
    static DadosContabilizacao dados;
    return dados;
}

// What the run does for the branch and its month: clear, generate, write.
int Contabilizar(kestro::app::Context& ctx, bool porItem) {
    auto servico = pack::TOvexFactoryContabilizacao::NovoServicoContabilizacao(ctx);
    auto grupo = pack::TGrupoLancamento::ParaOvexLancamento();
    // Clearing comes first, or the entries of an earlier posting of the month would stay beside
    // the new ones.
    servico->LimparContabilizacao(Empresa2, 1, Inicio, Fim);
    servico->GerarLancamentos(grupo, Empresa2, 1, Inicio, "LF;LS", porItem, nullptr);
    // The group hasn't been handed to GravarGrupoLancamentos yet, so an unbalanced one is refused
    // before its entries are written.
    if (grupo.PossuiDiferenca()) throw std::runtime_error("grupo desbalanceado");
    return pack::TOvexRespositorioContabilizacao::GravarGrupoLancamentos(ctx, grupo);
}

// Goes into queries that name the allocation A and the asset P, and needs both aliases. The
// coalesce turns a missing cost centre or location into 0.
const char* ColunasBem = "A.CODIGOBEM, A.CONTACTB, coalesce(A.CODIGOCENTROCUSTO, 0) CC, coalesce(A.CODIGOLOCALFISICO, "
                         "0) LF, P.NUMEROBEM, P.ADICAO, P.DESCRISAO, P.VALOR PVALOR";

// The floor: the month cleared, the reads of the posting gone over, the same rows written again.
TPisoPorChave PisoContabilizacao(const std::string& sufixo) {
    // Company 2 is given only assets, allocations from 2020 and March charges, so of the reads
    // below the charges' read alone returns rows, two per asset; the others cost the engine their
    // search. The rows written again come from the PISO_ tables with this suffix, which Medir has
    // to create first.
    const std::string bem = ColunasBem;
    // One key: the month itself.
    TPisoPorChave piso{
        "select 1 from RDB$DATABASE",
        {
            "select " + bem + ", A.DATAINICIAL, A.VALOR from PATBEMCONTACONTABIL A join PATBEM P on P.CODIGOBEM = "
                "A.CODIGOBEM where A.CODIGOEMPRESA = :E and A.CODIGOESTAB = :B and A.DATAINICIAL between :I and :F "
                "and A.DATAINICIAL = P.DATAAQUISICAO and coalesce(A.CODIGOORIGEM, 0) = 0 and not exists (select 1 "
                "from PATAGLUTINACAO G where G.CODIGOBEMAGLUTINADO = A.CODIGOBEM)",
            "select " + bem + ", BX.DATABAIXA, BX.TIPOBAIXA, BX.VALOR, BX.SUMARIABAIXA from PATBAIXABEMCONTACONTABIL BX "
                "join PATBEMCONTACONTABIL A on A.CODIGOBEMCONTACONTABIL = BX.CODIGOBEMCONTACONTABIL join PATBEM P on "
                "P.CODIGOBEM = A.CODIGOBEM where A.CODIGOEMPRESA = :E and A.CODIGOESTAB = :B and BX.DATABAIXA between "
                ":I and :F",
            "select " + bem + ", T.DATATRANSF, T.VALOR from PATTRANSFBEMCONTACONTABIL T join PATBEMCONTACONTABIL A on "
                "A.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL join PATBEM P on P.CODIGOBEM = A.CODIGOBEM where "
                "T.CODIGOEMPRESA = :E and A.CODIGOESTAB = :B and T.DATATRANSF between :I and :F",
            "select " + bem + ", T.DATATRANSF, T.VALOR from PATTRANSFBEMCONTACONTABIL T join PATBEMCONTACONTABIL A on "
                "A.CODIGOORIGEM = T.CODIGOBEMCONTACONTABIL join PATBEM P on P.CODIGOBEM = A.CODIGOBEM where "
                "T.CODIGOEMPRESA = :E and A.CODIGOESTAB = :B and T.DATATRANSF between :I and :F",
            "select " + bem + ", G.DATAAGLUTINACAO, A.VALOR from PATAGLUTINACAO G join PATBEMCONTACONTABIL A on "
                "A.CODIGOBEM = G.CODIGOBEM join PATBEM P on P.CODIGOBEM = A.CODIGOBEM where A.CODIGOEMPRESA = :E and "
                "A.CODIGOESTAB = :B and G.DATAAGLUTINACAO between :I and :F and A.DATAINICIAL <= G.DATAAGLUTINACAO "
                "and (A.DATAFINAL is null or A.DATAFINAL <= '1900-01-01' or A.DATAFINAL >= G.DATAAGLUTINACAO)",
            "select " + bem + ", A.DATAINICIAL, A.VALOR from PATBEMCONTACONTABIL A join PATBEM P on P.CODIGOBEM = "
                "A.CODIGOBEM where A.CODIGOEMPRESA = :E and A.CODIGOESTAB = :B and A.DATAINICIAL between :I and :F "
                "and exists (select 1 from PATAGLUTINACAO G where G.CODIGOBEMAGLUTINADO = A.CODIGOBEM and "
                "G.DATAAGLUTINACAO = A.DATAINICIAL)",
            "select E.CODIGOBEM, E.CONTACTB, coalesce(E.CODIGOCENTROCUSTO, 0) CC, coalesce(E.CODIGOLOCALFISICO, 0) LF, "
            "E.TIPOENCARGO, E.TIPODEPRECIACAO, E.TIPOCONFIGURACAO, E.DATAFINAL, sum(E.VALOR) VALOR, P.NUMEROBEM, "
            "P.ADICAO, P.DESCRISAO from PATENCCONTACONTABIL E join PATBEM P on P.CODIGOBEM = E.CODIGOBEM where "
            "E.CODIGOEMPRESA = :E and E.CODIGOESTAB = :B and E.DATAFINAL between :I and :F and E.TIPOENCARGO in "
            "(1, 2, 3, 4, 5, 7) group by E.CODIGOBEM, E.CONTACTB, 3, 4, E.TIPOENCARGO, E.TIPODEPRECIACAO, "
            "E.TIPOCONFIGURACAO, E.DATAFINAL, P.NUMEROBEM, P.ADICAO, P.DESCRISAO",
            "select C.CODIGOBEM, C.TIPODEPRECIACAO, C.TIPOCONFIGURACAO, C.CONTACTBENCARGO from PATCFGBEM C where "
            "C.CODIGOEMPRESA = :E and C.CONTACTBENCARGO is not null and C.CONTACTBENCARGO <> 0 and C.DATAINICIAL <= :F "
            "and (C.DATAFINAL is null or C.DATAFINAL <= '1900-01-01' or C.DATAFINAL >= :I) order by C.DATAINICIAL",
        },
        {
            "delete from LCTOCTB L where L.CODIGOEMPRESA = :E and L.CODIGOESTAB = :B and L.DATALCTOCTB between :I and "
            ":F and exists (select 1 from PATTABELACTBLCTOCTB R where R.CODIGOEMPRESA = L.CODIGOEMPRESA and "
            "R.CHAVELCTOCTB = L.CHAVELCTOCTB)",
        },
        {
            {"LCTOCTB", "", "", "select * from PISO_LCTOCTB_" + sufixo},
            {"LCTOGER", "", "", "select * from PISO_LCTOGER_" + sufixo},
            {"PATTABELACTBLCTOCTB", "", "", "select * from PISO_PATTABELACTBLCTOCTB_" + sufixo},
        },
    };
    return piso;
}



void Medir(benchmark::State& state, bool porItem) {
    TEmpresaGrande& e = Empresa();
    DadosContabilizacao& d = Dados();
    kestro::db::Database& db = e.Db();
    // Each mode keeps its own copies, since per item and per account post different rows and both
    // benchmarks share the database.
    const std::string sufixo = porItem ? "ITEM" : "CONTA";
    // One run of ours committed, its rows copied for the floor, then cleared again.
    db.StartTransaction(1);
    const int entradas = Contabilizar(e.Ctx(), porItem);
    db.Commit(1);
    const kestro::db::NamedParams empresa{{"E", Empresa2}};
    // The copies have to be taken before the clearing below removes their source. Filtering by
    // company is enough, as company 2 has no entries but those just posted.
    CopiarParaPiso(db, "LCTOCTB", "CODIGOEMPRESA = :E", empresa, "", "PISO_LCTOCTB_" + sufixo);
    CopiarParaPiso(db, "LCTOGER", "CODIGOEMPRESA = :E", empresa, "", "PISO_LCTOGER_" + sufixo);
    CopiarParaPiso(db, "PATTABELACTBLCTOCTB", "CODIGOEMPRESA = :E", empresa, "", "PISO_PATTABELACTBLCTOCTB_" + sufixo);
    // With the posting cleared and committed, each timed run starts from an empty month and a
    // rollback returns to it.
    db.StartTransaction(1);
    pack::TOvexFactoryContabilizacao::NovoServicoContabilizacao(e.Ctx())->LimparContabilizacao(Empresa2, 1, Inicio, Fim);
    db.Commit(1);
    const std::vector<std::string> tabelas{"LCTOCTB", "LCTOGER", "PATTABELACTBLCTOCTB"};
    // Called between runs and outside the timed calls, here and in the loop, so its cost counts
    // for neither side.
    Varrer(db, tabelas);
    const TPisoPorChave piso = PisoContabilizacao(sufixo);
    const kestro::db::NamedParams params{{"E", Empresa2}, {"B", 1}, {"I", Inicio}, {"F", Fim}};
    TMedida m;
    long long ligacoes = 0;
    for (auto _ : state) {
        db.StartTransaction(1);
        int gravadas = 0;
        // The second function is empty because the floor needs a transaction of its own, after our
        // rows are rolled back; its time is added to m.Piso by hand further down.
        const double t = m.Medir([&] { gravadas = Contabilizar(e.Ctx(), porItem); }, [] {});
        db.RollBack(1);
        Varrer(db, tabelas);
        // A different count means the floor's copy no longer matches what the posting writes, so
        // the comparison would be void. SkipWithError marks the benchmark as failed but doesn't
        // leave the body, so the rest of it still runs.
        if (gravadas != entradas) state.SkipWithError("outra contagem de lançamentos");
        db.StartTransaction(1);
        m.Piso += Segundos([&] { ExecutarPiso(db, piso, params); }, &m.PisoCpu);
        // Counted before the rollback and after the clock has stopped, so it tells how many links
        // the floor wrote.
        ligacoes = db.PegarValorCampo("PATTABELACTBLCTOCTB", "count(*)", "CODIGOEMPRESA = :E", empresa).AsInteger();
        db.RollBack(1);
        Varrer(db, tabelas);
        // UseManualTime takes its time from here, so it has to be set in each iteration; it holds
        // the posting alone, without the floor or the rollbacks.
        state.SetIterationTime(t);
    }
    m.Relatar(state);
    state.counters["bens"] = d.Bens;
    state.counters["lancamentos"] = entradas;
    state.counters["ligacoes"] = double(ligacoes);
}

void BM_ContabilizarMesPorItem(benchmark::State& state) { Medir(state, true); }
void BM_ContabilizarMesPorConta(benchmark::State& state) { Medir(state, false); }

} // namespace

// Two fixed repeats, each with a posting and a floor. The first of the two benchmarks to run also
// builds the company through Dados, ahead of its loop.
BENCHMARK(BM_ContabilizarMesPorItem)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_ContabilizarMesPorConta)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

} // namespace ovex::bench
