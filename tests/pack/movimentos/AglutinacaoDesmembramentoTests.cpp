// Merges and splits through the package's services: what they write, what the merge's
// cancellation gives back, what they refuse, and that a failure leaves nothing.
#include "pack/movimentos/MovimentosFixture.h"

#include "pack/bens/RegeneracaoBem.h"
#include "pack/movimentos/ServicosAglutinacao.h"
#include "pack/movimentos/ServicosDesmembramento.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/db/Database.h"

#include <gtest/gtest.h>

#include <functional>

namespace ovex::test {
namespace {

using pack::TAglutinacaoInfo;

// The using declarations make inherited members public. The case lambdas further down call Db and
// FecharMesesAte through an Aglutinacao&, and C++ does not let a derived test class reach
// protected members through a reference to its base.
class Aglutinacao : public MovimentosFixture {
public:
    using DatabaseFixture::Db;
    using MovimentosFixture::FecharMesesAte;
    using PackFixture::Inserir;

    // A non-depreciating asset (rate 0) on `estab` with a credit rule and, optionally, documents.
    std::int64_t BemSemDepreciacao(double valor, int estab = 1, int regraDacon = 2, kestro::Value situacao = 0,
                                   std::vector<std::int64_t> documentos = {}) {
        // The steps build on each other: the asset, its allocation and its configurations must be
        // in the database before the charges and credits are generated from them at the end.
        const auto bem = NovoBem(valor, D(10, 1, 2024), 2);
        Alocar(bem, estab, valor, D(10, 1, 2024), {{"QUANTIDADE", 2}});
        Configurar(bem, 1, D(10, 1, 2024), {{"PERCENTUALENCARGO", 0}});
        // The situation is written by an update so that a test can also store null, which the
        // merge has to accept just like 0.
        Db().ExecutarSQLDireto("update PATBEM set SITUACAO = :S where CODIGOBEM = :B", {{"S", situacao}, {"B", bem}});
        Inserir("PATCFGDACON", {{"CODIGOBEM", bem},
                                {"TIPODACONCREDITO", regraDacon},
                                {"DATAINICIAL", D(10, 1, 2024)},
                                {"DATAFINAL", D(31, 12, 2024)},
                                {"BASECALCULO", valor},
                                {"CDSITUATRIBUTPIS", 50},
                                {"CDSITUATRIBUTCOFINS", 50}});
        for (std::int64_t doc : documentos)
            Inserir("PATBEMDOCUMENTOFISCAL", {{"CODIGOBEM", bem}, {"CODIGODOCUMENTOFISCAL", doc}, {"TIPODOCUMENTO", 0}});
        Regerar(bem);
        // The credit instalments come from the PATCFGDACON row inserted above, so this call has to
        // follow it. Tests that compare credits before and after a merge depend on these rows
        // being there.
        pack::RegeneracaoBem(Ctx()).RegerarCreditosDaconBem(bem, {});
        return bem;
    }
    void Documento(std::int64_t codigo) {
        // One number serves as person, document and NF number, so give each call a code of its
        // own. The document must exist before BemSemDepreciacao links an asset to it.
        Inserir("PESSOA", {{"CODIGOPESSOA", int(codigo)}, {"NOMEPESSOA", "Fornecedor"}});
        Inserir("LCTODOCUMENTOFISCAL", {{"CODIGODOCUMENTOFISCAL", codigo},
                                        {"CODIGOPESSOA", int(codigo)},
                                        {"NUMERONF", int(codigo)},
                                        {"ESPECIENF", "NF"},
                                        {"DATALCTO", D(10, 1, 2024)},
                                        {"VALORCONTABIL", 10}});
    }
    // A valid merge that the refusal tests copy and spoil one field at a time. The date falls in
    // the middle of March 2024, so the expected dates show how part of a month is treated: the old
    // credits stop at the end of February and the new ones count March as their first month.
    TAglutinacaoInfo Info(int estab = 1) {
        TAglutinacaoInfo info;
        info.CodigoEmpresa = 1;
        info.DataAglutinacao = D(15, 3, 2024);
        info.CodigoEstab = estab;
        info.ContaContabil = 1010;
        info.TipoDaconCredito = 3;
        info.Descricao = "Linha de envase";
        return info;
    }
    std::int64_t Aglutinar(const std::vector<std::int64_t>& bens, const TAglutinacaoInfo& info) {
        return pack::TOvexServicosAglutinacao(Ctx()).Aglutinar(info, bens);
    }
    // Adds the credit configuration to the text that Foto returns, because a merge shortens its
    // end date and a cancellation has to restore it. A null is written as a word, so it cannot be
    // mistaken for an empty text when two snapshots are compared.
    std::string FotoCompleta(std::int64_t bem) {
        auto ds = Db().ExecutarSQL("select TIPODACONCREDITO, DATAINICIAL, DATAFINAL, BASECALCULO from PATCFGDACON "
                                   "where CODIGOBEM = :B",
                                   {{"B", bem}});
        std::string dacon;
        for (ds->First(); !ds->Eof(); ds->Next())
            for (std::size_t c = 0; c < ds->ColumnCount(); ++c)
                dacon += ds->Field(c).IsNull() ? "null " : ds->Field(c).AsString() + " ";
        return Foto(bem) + dacon;
    }
    // Counts the whole table, not the rows of one asset, so a stray row shows up whichever asset
    // it was written for. The name is pasted into the query, so pass a literal.
    int Linhas(const std::string& tabela) {
        return int(Db().ExecutarSQL("select count(*) from " + tabela)->Field(0).AsInteger());
    }
};

TEST_F(Aglutinacao, GravaONovoBemEMarcaOsAglutinados) {
    Documento(901);
    const auto a = BemSemDepreciacao(100.00, 1, 2, 0, {901});
    const auto b = BemSemDepreciacao(250.50, 1, 1, kestro::Value(), {901});
    const auto c = BemSemDepreciacao(49.50);
    // The assets are passed in another order than they were created, and one of them has a null
    // situation; neither may matter to the result.
    const auto novo = Aglutinar({c, a, b}, Info());

    auto bem = Db().ExecutarSQL("select QUANTIDADE, VALOR, BEMAGLUTINADO, ADICAO, SITUACAO from PATBEM where "
                                "CODIGOBEM = :B",
                                {{"B", novo}});
    // The new asset is a single unit, although each source was allocated with quantity 2:
    // quantities are not added up. Values are, 100.00 + 250.50 + 49.50 = 400.00, compared in cents
    // to keep floating-point noise out.
    EXPECT_EQ(bem->Field(0).AsFloat(), 1);
    EXPECT_EQ(kestro::EmCentavos(bem->Field(1).AsFloat()), 40000);
    EXPECT_EQ(bem->Field(2).AsString(), "1");
    EXPECT_EQ(bem->Field(3).AsInt(), 0);
    // PATAGLUTINACAO gets one row for each merged asset. These rows tie the new asset to its
    // sources and must be gone again after a cancellation.
    EXPECT_EQ(Db().ExecutarSQL("select count(*) from PATAGLUTINACAO where CODIGOBEMAGLUTINADO = :B", {{"B", novo}})
                  ->Field(0)
                  .AsInt(),
              3);
    // Situation 3 marks an asset as merged into another. The cancellation refuses a new asset that
    // has itself reached this situation.
    for (auto m : {a, b, c})
        EXPECT_EQ(Db().ExecutarSQL("select SITUACAO from PATBEM where CODIGOBEM = :B", {{"B", m}})->Field(0).AsInt(), 3);
    // The shared document is linked once; rule 24 months ends 23 months after the merge's month.
    EXPECT_EQ(Db().ExecutarSQL("select count(*) from PATBEMDOCUMENTOFISCAL where CODIGOBEM = :B", {{"B", novo}})
                  ->Field(0)
                  .AsInt(),
              1);
    // The credit base of the new asset is the sum of the merged values, not the base of one
    // source.
    auto dacon = Db().ExecutarSQL("select DATAFINAL, BASECALCULO from PATCFGDACON where CODIGOBEM = :B", {{"B", novo}});
    EXPECT_EQ(dacon->Field(0).AsDate(), D(28, 2, 2026));
    EXPECT_EQ(kestro::EmCentavos(dacon->Field(1).AsFloat()), 40000);
    // A merged asset with a rule keeps its credits up to the month before; rule 1 keeps its end.
    EXPECT_EQ(Db().ExecutarSQL("select DATAFINAL from PATCFGDACON where CODIGOBEM = :B", {{"B", a}})->Field(0).AsDate(),
              D(29, 2, 2024));
    EXPECT_EQ(Db().ExecutarSQL("select DATAFINAL from PATCFGDACON where CODIGOBEM = :B", {{"B", b}})->Field(0).AsDate(),
              D(31, 12, 2024));
}

// The month of the merge counts as the first one, and the credit ends on the last day of the last
// month. Rule 2 gives 12 months (March 2024 to February 2025), rule 3 gives 24 and rule 8 gives 6.
// Rules 5 and 1 hand the date back unchanged.
TEST_F(Aglutinacao, DataFinalDoCreditoDoNovoBem) {
    using S = pack::TOvexServicosAglutinacao;
    const auto d = D(15, 3, 2024);
    EXPECT_EQ(S::DataFinalDacon(2, 0, d), D(28, 2, 2025));
    EXPECT_EQ(S::DataFinalDacon(3, 0, d), D(28, 2, 2026));
    EXPECT_EQ(S::DataFinalDacon(8, 0, d), D(31, 8, 2024));
    // Rule 6 takes its length from the yearly rate, in whole years: 100 / 10 is 10 years, while
    // 100 / 40 = 2.5 counts as 2 and ends in February 2026.
    EXPECT_EQ(S::DataFinalDacon(6, 10, d), D(28, 2, 2034));
    EXPECT_EQ(S::DataFinalDacon(6, 40, d), D(28, 2, 2026));
    // A rate of 0 must not lead to a division by zero: it gives 100 years. February 2124 falls in
    // a leap year, hence the 29th.
    EXPECT_EQ(S::DataFinalDacon(6, 0, d), D(29, 2, 2124));
    EXPECT_EQ(S::DataFinalDacon(5, 0, d), d);
    EXPECT_EQ(S::DataFinalDacon(1, 0, d), d);
}

// Merge then cancellation gives back exactly what was there, whatever the shape of the merged assets.
TEST_F(Aglutinacao, CancelamentoDevolveExatamenteOQueHavia) {
    // The assets come from a function, not a ready list, so that they are created when their case
    // runs, after the previous case was merged and cancelled.
    struct Caso {
        const char* nome;
        std::function<std::vector<std::int64_t>(Aglutinacao&)> bens;
    };
    const std::vector<Caso> casos{
        {"dois bens com crédito de 12 meses",
         [](Aglutinacao& f) { return std::vector{f.BemSemDepreciacao(100), f.BemSemDepreciacao(200.01)}; }},
        {"situação vazia, regra 1 e regra 9",
         [](Aglutinacao& f) {
             // Three different credit rules in one merge, and a first asset whose situation is
             // null instead of 0.
             return std::vector{f.BemSemDepreciacao(10, 1, 1, kestro::Value()), f.BemSemDepreciacao(20, 1, 9),
                                f.BemSemDepreciacao(30.33, 1, 4)};
         }},
        {"bem com duas alocações abertas e documentos compartilhados",
         [](Aglutinacao& f) {
             // The documents come first because the assets link to them. Document 801 belongs to
             // both assets, so the merge links it once to the new asset, and the cancellation must
             // remove that link without touching the two original ones.
             f.Documento(801);
             f.Documento(802);
             const auto a = f.BemSemDepreciacao(500, 1, 3, 0, {801, 802});
             // A second open allocation on the same branch. The charges were generated inside
             // BemSemDepreciacao before this row existed, so Regerar has to run again.
             f.Alocar(a, 1, 100, D(10, 1, 2024), {{"QUANTIDADE", 1}});
             f.Regerar(a);
             return std::vector{a, f.BemSemDepreciacao(0.01, 1, 2, 0, {801})};
         }},
        {"créditos com códigos digitados depois da aglutinação",
         [](Aglutinacao& f) {
             const auto a = f.BemSemDepreciacao(100, 1, 3), b = f.BemSemDepreciacao(200, 1, 2);
             // The update runs while the case is being built, so before the merge. The ninth
             // instalment lies beyond the end of February, where the merge cuts the credits. Its
             // codes 51 and 53 differ from the configured 50, so credits regenerated from the
             // configuration alone would not match the snapshot.
             f.Db().ExecutarSQLDireto("update PATCREDITODACON set CDSITUATRIBUTPIS = 51, CDSITUATRIBUTCOFINS = 53 "
                                      "where CODIGOBEM in (:A, :B) and PARCELA in (2, 9)",
                                      {{"A", a}, {"B", b}});
             f.FecharMesesAte(D(1, 2, 2024));
             return std::vector{a, b};
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const std::vector<std::int64_t> bens = caso.bens(*this);
        std::vector<std::string> antes;
        // The snapshots and row counts are taken after the assets are built and before the merge.
        // Taken any earlier, they would miss rows the case itself creates.
        for (auto b : bens) antes.push_back(FotoCompleta(b));
        const int bensAntes = Linhas("PATBEM"), docsAntes = Linhas("PATBEMDOCUMENTOFISCAL");
        const auto novo = Aglutinar(bens, Info());
        // Makes sure the merge wrote something. Without this, a merge that did nothing would pass
        // all the comparisons below.
        ASSERT_GT(Linhas("PATBEM"), bensAntes);
        // A new service object does the cancellation, so it cannot lean on anything kept in the
        // object that did the merge.
        pack::TOvexServicosAglutinacao(Ctx()).CancelarAglutinacao(1, novo);
        for (std::size_t i = 0; i < bens.size(); ++i) EXPECT_EQ(FotoCompleta(bens[i]), antes[i]);
        EXPECT_EQ(Linhas("PATBEM"), bensAntes);
        EXPECT_EQ(Linhas("PATBEMDOCUMENTOFISCAL"), docsAntes);
        // Zero can be expected outright, since every earlier case in the loop has cancelled its
        // merge too.
        EXPECT_EQ(Linhas("PATAGLUTINACAO"), 0);
        // Deleting the new asset is not enough: its allocations, configurations, charges and
        // credits must go as well, or they would stay behind under a code that no longer exists.
        for (const char* t : {"PATBEMCONTACONTABIL", "PATCFGBEM", "PATCFGDACON", "PATCREDITODACON", "PATENCCONTACONTABIL"})
            EXPECT_EQ(Db().ExecutarSQL(std::string("select count(*) from ") + t + " where CODIGOBEM = :B", {{"B", novo}})
                          ->Field(0)
                          .AsInt(),
                      0)
                << t;
    }
}

TEST_F(Aglutinacao, FalhaNoUltimoBemNaoDeixaNada) {
    const auto a = BemSemDepreciacao(100), b = BemSemDepreciacao(200), c = BemSemDepreciacao(300);
    std::vector<std::string> antes;
    for (auto x : {a, b, c}) antes.push_back(FotoCompleta(x));
    const int bensAntes = Linhas("PATBEM");
    // The replaced step throws for c alone, the last in the list, so a and b have been handed over
    // before the failure. The hook is set through a temporary object yet reaches the merge, so it
    // outlives that object and has to be cleared explicitly below.
    pack::RegeneracaoBem(Ctx()).SetRegerarCreditosDacon([c](kestro::app::Context&, std::int64_t bem, kestro::Date) {
        if (bem == c) throw kestro::Exception("créditos indisponíveis");
    });
    // The caller's transaction is committed although the merge failed. Anything the merge had left
    // pending would become permanent here and show up in the snapshots, so the service must undo
    // its own writes and not count on the caller to roll back.
    Db().StartTransaction(1);
    EXPECT_THROW_MSG(Aglutinar({a, b, c}, Info()), "créditos indisponíveis");
    Db().Commit(1);
    pack::RegeneracaoBem(Ctx()).SetRegerarCreditosDacon({});
    int i = 0;
    for (auto x : {a, b, c}) EXPECT_EQ(FotoCompleta(x), antes[std::size_t(i++)]);
    EXPECT_EQ(Linhas("PATBEM"), bensAntes);
    EXPECT_EQ(Linhas("PATAGLUTINACAO"), 0);
}

// Each call breaks one condition of a merge that would otherwise be valid. The exact texts matter,
// as they are what the user reads. The row counts at the end prove that no refusal came after a
// write.
TEST_F(Aglutinacao, Recusas) {
    const auto a = BemSemDepreciacao(100), b = BemSemDepreciacao(200);
    const auto outraFilial = BemSemDepreciacao(50, 2);
    const auto depreciavel = BemFiscal();
    // Situation 1 is a written-off asset. Its rate is 0 as well, so the situation is the sole
    // reason to refuse it.
    const auto baixado = BemSemDepreciacao(10, 1, 2, 1);
    const int antes = Linhas("PATBEM");
    EXPECT_THROW_MSG(Aglutinar({}, Info()), "Nenhum bem foi selecionado para a aglutinação!");
    EXPECT_THROW_MSG(Aglutinar({a}, Info()), "Selecione ao menos dois bens para a aglutinação!");
    EXPECT_THROW_MSG(Aglutinar({a, a}, Info()), "Este bem já está incluído na lista!");
    EXPECT_THROW_MSG(Aglutinar({a, outraFilial}, Info()),
                     "O bem selecionado não pertence ao mesmo estabelecimeto do novo bem, favor verificar!");
    // The refusal says why the asset is not taken, with the rule of the merge.
    EXPECT_THROW_MSG(Aglutinar({a, depreciavel}, Info()),
                     "O bem " + std::to_string(depreciavel) +
                         " não pode ser aglutinado: ele deprecia (nenhuma configuração de depreciação dele tem taxa "
                         "anual 0). " + pack::MsgRegraAglutinacao);
    EXPECT_THROW_MSG(Aglutinar({a, baixado}, Info()),
                     "O bem " + std::to_string(baixado) + " não pode ser aglutinado: foi baixado por perda. " +
                         pack::MsgRegraAglutinacao);
    EXPECT_THROW_MSG(Aglutinar({a, 999999}, Info()), "Bem informado não existe ou não pertence a empresa!");
    TAglutinacaoInfo sintetica = Info();
    sintetica.ContaContabil = 1000;
    EXPECT_THROW_MSG(Aglutinar({a, b}, sintetica),
                     "Conta contábil inválida!\n\rA conta contábil informada deve ser do tipo analítica!");
    Db().ExecutarSQLDireto("update PATBEM set NUMEROCHAPEIRA = 'CH-1' where CODIGOBEM = :B", {{"B", b}});
    TAglutinacaoInfo chapeira = Info();
    // The number is stored as CH-1 and given here with spaces around it, so it has to be trimmed
    // before the comparison. Its holder is b, one of the assets being merged, and that does not
    // excuse the duplicate.
    chapeira.NumeroChapeira = " CH-1 ";
    EXPECT_THROW_MSG(Aglutinar({a, b}, chapeira), "Já existe um bem cadastrado com o número de chapeira informado!");
    // The period starts before the merge date of 15/03 but ends after it, on 31/03, and that is
    // enough to refuse. It is inserted last because it stays in the table and would weigh on any
    // later merge of this branch.
    Inserir("PATPERIODOCONTABILIZADO", {{"CODIGOEMPRESA", 1},
                                        {"CODIGOESTAB", 1},
                                        {"DATAINICIAL", D(1, 3, 2024)},
                                        {"DATAFINAL", D(31, 3, 2024)}});
    EXPECT_THROW_MSG(
        Aglutinar({a, b}, Info()),
        "Não é possível realizar a aglutinação pois existem períodos apurados após a data da aglutinação!");
    EXPECT_EQ(Linhas("PATBEM"), antes);
    EXPECT_EQ(Linhas("PATAGLUTINACAO"), 0);
}

TEST_F(Aglutinacao, CancelamentoRecusaBemMovimentadoOuReaglutinado) {
    const auto novo = Aglutinar({BemSemDepreciacao(100), BemSemDepreciacao(200)}, Info());
    pack::TOvexServicosAglutinacao servico(Ctx());
    EXPECT_THROW_MSG(servico.CancelarAglutinacao(1, 0), "Bem informado não existe ou não pertence a empresa!");
    // The situation is set by hand to stand for a second merge, then put back to 0 so that the
    // next refusal can come from the operation alone.
    Db().ExecutarSQLDireto("update PATBEM set SITUACAO = 3 where CODIGOBEM = :B", {{"B", novo}});
    EXPECT_THROW_MSG(servico.CancelarAglutinacao(1, novo),
                     "Não é possível cancelar a aglutinação pois o Bem já foi aglutinado a outro Bem!");
    Db().ExecutarSQLDireto("update PATBEM set SITUACAO = 0 where CODIGOBEM = :B", {{"B", novo}});
    // Dated 20/05/2024, after the merge of 15/03/2024, so undoing the merge would pull the asset
    // out from under a later operation.
    Operacao(novo, D(20, 5, 2024), 2);
    EXPECT_THROW_MSG(servico.CancelarAglutinacao(1, novo),
                     "Não é possível cancelar a aglutinação pois o bem aglutinado possui movimentação após a mesma!");
    // Both link rows are still there, one for each source: a refused cancellation removes nothing.
    EXPECT_EQ(Linhas("PATAGLUTINACAO"), 2);
}

class Desmembramento : public MovimentosFixture {
public:
    using DatabaseFixture::Db;
    using PackFixture::Inserir;

    // A fiscal asset of 1,000.00 with charges, an accumulated charge, a residual value, a credit
    // configuration with instalments and a document.
    std::int64_t Fonte(double acumulado = 333.33, double residual = 100) {
        const auto bem = NovoBem(1000, D(5, 1, 2024), 3);
        Alocar(bem, 1, 1000, D(5, 1, 2024), {{"QUANTIDADE", 3}, {"VALORSOCIETARIO", 1000}});
        Configurar(bem, 1, D(5, 1, 2024),
                   {{"PERCENTUALENCARGO", 10}, {"ENCARGOACUMULADO", acumulado}, {"VALORRESIDUAL", residual}});
        Inserir("PATCFGDACON", {{"CODIGOBEM", bem},
                                {"TIPODACONCREDITO", 2},
                                {"DATAINICIAL", D(5, 1, 2024)},
                                {"DATAFINAL", D(31, 12, 2024)},
                                {"BASECALCULO", 1000}});
        Regerar(bem);
        pack::RegeneracaoBem(Ctx()).RegerarCreditosDaconBem(bem, {});
        return bem;
    }
    // Returns the codes of the new assets only. The source lives on as the first piece, so three
    // pieces give two codes, and callers put the source in front to line the assets up with the
    // pieces.
    std::vector<std::int64_t> Desmembrar(std::int64_t bem, const std::vector<pack::TPecaDesmembramento>& pecas) {
        return pack::TOvexServicosDesmembramento(Ctx()).Desmembrar(1, bem, pecas);
    }
    // The sum in cents of a column over the assets.
    long long Soma(const std::string& tabela, const std::string& coluna, const std::vector<std::int64_t>& bens) {
        // Adding whole cents keeps the comparisons exact, where a sum of doubles would drift.
        // Nulls are skipped. With the literal 1 as the column each row adds 100, so the same
        // helper compares row counts.
        long long total = 0;
        for (auto b : bens) {
            auto ds = Db().ExecutarSQL("select " + coluna + " from " + tabela + " where CODIGOBEM = :B", {{"B", b}});
            for (ds->First(); !ds->Eof(); ds->Next())
                if (!ds->Field(0).IsNull()) total += kestro::EmCentavos(ds->Field(0).AsFloat());
        }
        return total;
    }
};

TEST_F(Desmembramento, RateioExatoAoCentavo) {
    struct Caso {
        const char* nome;
        std::vector<double> valores;
        double acumulado;
    };
    // Amounts chosen to leave a remainder. For example 0.05 over the thirds is about 1.67 cents a
    // piece, and a piece of 0.01 is due a third of a cent of the 333.33, so a share of zero has to
    // be possible.
    const std::vector<Caso> casos{
        {"terços", {333.33, 333.33, 333.34}, 0.05},
        {"uma peça de 0,01", {999.99, 0.01}, 333.33},
        {"sextos", {166.66, 166.67, 166.67, 166.66, 166.67, 166.67}, 10.01},
        {"exemplo 60/25/15", {600, 250, 150}, 333.33},
    };
    const std::vector<std::pair<std::string, std::string>> colunas{
        {"PATBEM", "VALOR"},
        {"PATBEMCONTACONTABIL", "VALOR"},
        {"PATBEMCONTACONTABIL", "VALORSOCIETARIO"},
        {"PATENCCONTACONTABIL", "VALOR"},
        {"PATCFGBEM", "ENCARGOACUMULADO"},
        {"PATCFGBEM", "VALORRESIDUAL"},
        {"PATCFGDACON", "BASECALCULO"},
        {"PATCREDITODACON", "QUOTAMENSAL"},
        {"PATCREDITODACON", "VALORPIS"},
        {"PATCREDITODACON", "VALORCOFINS"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto bem = Fonte(caso.acumulado);
        std::vector<long long> antes;
        // The sums are taken on the source alone before the split, and on the source plus the new
        // pieces after it. Equal sums mean that no cent was lost or created in any of the columns.
        for (const auto& [t, c] : colunas) antes.push_back(Soma(t, c, {bem}));
        const long long parcelasAntes = Soma("PATCREDITODACON", "1", {bem});
        std::vector<pack::TPecaDesmembramento> pecas;
        // Each piece has quantity 1 whatever the source held: six pieces come out of an asset with
        // quantity 3. The values must add up to the original, the quantities need not.
        for (double v : caso.valores) pecas.push_back({"Peça", 1, v});
        std::vector<std::int64_t> todos{bem};
        for (auto n : Desmembrar(bem, pecas)) todos.push_back(n);
        // An assertion, because the loops below pair assets and expected values by index and would
        // read past the end of the list if the counts differed.
        ASSERT_EQ(todos.size(), caso.valores.size());
        for (std::size_t k = 0; k < colunas.size(); ++k)
            EXPECT_EQ(Soma(colunas[k].first, colunas[k].second, todos), antes[k])
                << colunas[k].first << "." << colunas[k].second;
        // Every piece's allocations add up to its quantity and value; each instalment is in every piece.
        for (std::size_t i = 0; i < todos.size(); ++i) {
            EXPECT_EQ(Soma("PATBEMCONTACONTABIL", "VALOR", {todos[i]}), kestro::EmCentavos(caso.valores[i]));
            // Soma works in hundredths, so 100 is a quantity of 1.
            EXPECT_EQ(Soma("PATBEMCONTACONTABIL", "QUANTIDADE", {todos[i]}), 100);
            // The instalments are divided in value, not in number: even the piece of 0.01 keeps as
            // many rows as the source had.
            EXPECT_EQ(Soma("PATCREDITODACON", "1", {todos[i]}), parcelasAntes);
        }
    }
}

// Two allocation rows divided in thirds: every piece's rows add up to its value and quantity, and
// every source row to what it held.
TEST_F(Desmembramento, VariasAlocacoesSomamPorPecaEPorLinha) {
    // Both directions have to close at once. One split that fits: the row of 666.67 gives 222.22,
    // 222.22 and 222.23, the row of 333.33 gives 111.11 three times, and the pieces get 333.33,
    // 333.33 and 333.34. Rounding each cell without looking at both totals could break one of
    // them.
    const auto bem = NovoBem(1000, D(5, 1, 2024), 3);
    const auto r1 = Alocar(bem, 1, 666.67, D(5, 1, 2024), {{"QUANTIDADE", 2}});
    const auto r2 = Alocar(bem, 2, 333.33, D(5, 1, 2024), {{"QUANTIDADE", 1}});
    Configurar(bem, 1, D(5, 1, 2024), {{"PERCENTUALENCARGO", 10}});
    Regerar(bem);
    std::vector<std::int64_t> todos{bem};
    for (auto n : Desmembrar(bem, {{"A", 1, 333.33}, {"B", 1, 333.33}, {"C", 1, 333.34}})) todos.push_back(n);
    const std::vector<long long> valores{33333, 33333, 33334};
    for (std::size_t i = 0; i < todos.size(); ++i) {
        EXPECT_EQ(Soma("PATBEMCONTACONTABIL", "VALOR", {todos[i]}), valores[i]);
        EXPECT_EQ(Soma("PATBEMCONTACONTABIL", "QUANTIDADE", {todos[i]}), 100);
    }
    long long estab1 = 0;
    // The query filters by branch, not by asset, so it collects the source row's share in all the
    // pieces. It relies on this test having no other asset on branch 1.
    auto ds = Db().ExecutarSQL("select VALOR from PATBEMCONTACONTABIL where CODIGOESTAB = 1");
    for (ds->First(); !ds->Eof(); ds->Next()) estab1 += kestro::EmCentavos(ds->Field(0).AsFloat());
    EXPECT_EQ(estab1, 66667);
    (void)r1;
    (void)r2;
}

TEST_F(Desmembramento, PecasNovasComAdicoesSeguintes) {
    const auto bem = Fonte();
    const auto novos = Desmembrar(bem, {{"Original", 1, 600}, {"Peça A", 1, 250}, {"Peça B", 1, 150}});
    ASSERT_EQ(novos.size(), 2u);
    // The pieces keep the NUMEROBEM of the source and differ by ADICAO, so sorting by it puts the
    // source first, now carrying the description of the first piece.
    auto ds = Db().ExecutarSQL("select ADICAO, DESCRISAO, VALOR from PATBEM where NUMEROBEM = (select NUMEROBEM from "
                               "PATBEM where CODIGOBEM = :B) order by ADICAO",
                               {{"B", bem}});
    ASSERT_EQ(ds->RecordCount(), 3);
    ds->First();
    EXPECT_EQ(ds->Field(1).AsString(), "Original");
    ds->Next();
    EXPECT_EQ(ds->Field(0).AsInt(), 1);
    EXPECT_EQ(ds->Field(1).AsString(), "Peça A");
    // A charge of 90.00 is 22.50 on the piece of 250.00.
    EXPECT_EQ(Soma("PATCFGBEM", "ENCARGOACUMULADO", {novos[0]}), 8333);
    // The allocations of a new piece must not point to an origin. A null also satisfies this
    // check, since <> never matches null in SQL.
    EXPECT_EQ(Db().ExecutarSQL("select count(*) from PATBEMCONTACONTABIL where CODIGOBEM = :B and CODIGOORIGEM <> 0",
                               {{"B", novos[0]}})
                  ->Field(0)
                  .AsInt(),
              0);
}

TEST_F(Desmembramento, Recusas) {
    const auto bem = Fonte();
    const int antes = int(Db().ExecutarSQL("select count(*) from PATBEM")->Field(0).AsInteger());
    // One cent short is already refused: the total has no tolerance.
    EXPECT_THROW_MSG(Desmembrar(bem, {{"A", 1, 600}, {"B", 1, 399.99}}),
                     "O valor total dos bens deve ser igual ao valor do bem original");
    EXPECT_THROW_MSG(Desmembrar(bem, {{"A", 1, 600}, {"B", 0, 400}}), "Quantidade inválida");
    // The total is right, 1400 − 400 = 1000, so the sum alone would let this through; each value
    // has to be checked by itself.
    EXPECT_THROW_MSG(Desmembrar(bem, {{"A", 1, 1400}, {"B", 1, -400}}), "Valor inválido");
    EXPECT_THROW_MSG(Desmembrar(bem, {{"A", 1, 600}, {" ", 1, 400}}), "Descrição não pode ser nula");
    // A single piece with the full value passes the sum, but it would divide nothing.
    EXPECT_THROW_MSG(Desmembrar(bem, {{"A", 1, 1000}}), "Informe ao menos um bem novo para o desmembramento!");
    Operacao(bem, D(1, 6, 2024), 2);
    Db().ExecutarSQLDireto("update PATBEM set SITUACAO = 1 where CODIGOBEM = :B", {{"B", bem}});
    EXPECT_THROW_MSG(Desmembrar(bem, {{"A", 1, 600}, {"B", 1, 400}}),
                     "Não é possível desmembrar o bem pois o mesmo possúi movimentação, cancele a mesma antes de "
                     "proseguir!");
    // The situation goes back to 0 so that the mark of a merged asset is what gets refused. The
    // operation inserted above stays in place.
    Db().ExecutarSQLDireto("update PATBEM set SITUACAO = 0, BEMAGLUTINADO = '1' where CODIGOBEM = :B", {{"B", bem}});
    EXPECT_THROW_MSG(Desmembrar(bem, {{"A", 1, 600}, {"B", 1, 400}}),
                     "Não é possível desmembrar um bem que seja origem de uma aglutinação!");
    EXPECT_EQ(int(Db().ExecutarSQL("select count(*) from PATBEM")->Field(0).AsInteger()), antes);
}

// A company that posts every month and calculated the legacy months: the split is refused only
// when a posted month of the asset's branch, or a calculated month, lies over its rows.
TEST_F(Desmembramento, RecusaSoPeriodosSobreOsEncargosDoBem) {
    struct Caso {
        const char* nome;
        int estab;          // posted branch; 0: none
        kestro::Date posted; // month posted
        kestro::Date apurado; // month calculated; zero: none
        const char* erro;   // "" : the split goes through
    };
    const char* contabilizado = "Não é possível desmembrar o bem pois existem períodos contabilizados com os seus "
                                "encargos!";
    const char* apurado = "Não é possível desmembrar o bem pois existem períodos apurados com os seus encargos!";
    const std::vector<Caso> casos{
        {"nada fechado", 0, {}, {}, ""},
        {"contabilizado antes da aquisição", 1, D(1, 12, 2023), {}, ""},
        {"contabilizado no mês da aquisição", 1, D(1, 1, 2024), {}, contabilizado},
        {"contabilizado em junho", 1, D(1, 6, 2024), {}, contabilizado},
        {"contabilizado em outra filial", 2, D(1, 6, 2024), {}, ""},
        {"apurado antes da aquisição", 0, {}, D(1, 12, 2023), ""},
        {"apurado em março", 0, {}, D(1, 3, 2024), apurado},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Closed periods belong to the company or branch, not to the asset, so those of the
        // previous case would otherwise decide this one. The source is new each time because a
        // successful split changes it.
        Db().ExecutarSQLDireto("delete from PATPERIODOCONTABILIZADO");
        Db().ExecutarSQLDireto("delete from PERIODOAPURADOPAT");
        const auto bem = Fonte();
        // Every month before the acquisition is closed in both ways as well: they never count.
        for (int m = 1; m <= 12; ++m) {
            // All of 2023 is closed for branch 1 and for the company in every case, even the one
            // named as having nothing closed. The asset dates from 05/01/2024, so none of these
            // months holds a charge of it.
            Inserir("PATPERIODOCONTABILIZADO", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAINICIAL", D(1, m, 2023)},
                                                {"DATAFINAL", kestro::EndOfTheMonth(D(1, m, 2023))}});
            Inserir("PERIODOAPURADOPAT", {{"CODIGOEMPRESA", 1}, {"DATAINICIAL", D(1, m, 2023)},
                                          {"DATAFINAL", kestro::EndOfTheMonth(D(1, m, 2023))}, {"CODIGOUSUARIO", 1},
                                          {"DATAHORAUSUARIO", kestro::DateTime::Parse("01/01/2024 08:00")}});
        }
        // Cases dated December 2023 add nothing, because the loop above has already written that
        // month. Testing the branch first also keeps Year from being called on the empty date of
        // cases with nothing posted.
        if (c.estab != 0 && c.posted.Year() == 2024)
            Inserir("PATPERIODOCONTABILIZADO", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", c.estab}, {"DATAINICIAL", c.posted},
                                                {"DATAFINAL", kestro::EndOfTheMonth(c.posted)}});
        if (c.apurado != kestro::Date() && c.apurado.Year() == 2024)
            Inserir("PERIODOAPURADOPAT", {{"CODIGOEMPRESA", 1}, {"DATAINICIAL", c.apurado},
                                          {"DATAFINAL", kestro::EndOfTheMonth(c.apurado)}, {"CODIGOUSUARIO", 1},
                                          {"DATAHORAUSUARIO", kestro::DateTime::Parse("01/04/2024 08:00")}});
        if (*c.erro) {
            // Taken after the periods are written, so the comparison below sees just what the
            // refused split did.
            const std::string antes = Foto(bem);
            EXPECT_THROW_MSG(Desmembrar(bem, {{"A", 2, 600}, {"B", 1, 400}}), c.erro);
            EXPECT_EQ(Foto(bem), antes);
        } else {
            EXPECT_EQ(Desmembrar(bem, {{"A", 2, 600}, {"B", 1, 400}}).size(), 1u);
        }
    }
}

// The last piece fails in the database after the first was written: nothing of the split stays.
TEST_F(Desmembramento, FalhaNaUltimaPecaNaoDeixaNada) {
    const auto bem = Fonte();
    const std::string antes = Foto(bem);
    const int bens = int(Db().ExecutarSQL("select count(*) from PATBEM")->Field(0).AsInteger());
    // As in the merge test, the commit after the failure would make leftovers permanent, so the
    // split has to clean up after itself inside a transaction it did not open.
    Db().StartTransaction(1);
    // The description of 301 characters is not blank and the values add up to 1000, so the checks
    // made beforehand pass and the failure comes while writing.
    EXPECT_THROW(Desmembrar(bem, {{"A", 1, 500}, {"B", 1, 250}, {std::string(301, 'x'), 1, 250}}), std::exception);
    Db().Commit(1);
    EXPECT_EQ(Foto(bem), antes);
    EXPECT_EQ(int(Db().ExecutarSQL("select count(*) from PATBEM")->Field(0).AsInteger()), bens);
}

// Each share is rounded down and the units left over go to the largest fractions, the earlier
// piece winning a tie. For 5: the shares are 1.66665, 1.66665 and 1.6667, rounded down to 1, 1, 1;
// two units remain, one for the third piece and one for the first, giving 2, 1, 2.
TEST(RateioDesmembramento, SobraVaiParaMaioresFracoes) {
    using pack::TOvexServicosDesmembramento;
    EXPECT_EQ(TOvexServicosDesmembramento::Ratear(5, {33333, 33333, 33334}), (std::vector<long long>{2, 1, 2}));
    EXPECT_EQ(TOvexServicosDesmembramento::Ratear(1001, {33333, 33333, 33334}), (std::vector<long long>{334, 333, 334}));
    // Negative totals are allowed and keep their sign. The weights need not be cents either, as
    // just their proportion counts.
    EXPECT_EQ(TOvexServicosDesmembramento::Ratear(-9000, {60, 25, 15}), (std::vector<long long>{-5400, -2250, -1350}));
    // The shares are 0.99999 and 0.00001, so the single unit goes to the large piece and the small
    // one gets zero.
    EXPECT_EQ(TOvexServicosDesmembramento::Ratear(1, {99999, 1}), (std::vector<long long>{1, 0}));
}

} // namespace
} // namespace ovex::test
