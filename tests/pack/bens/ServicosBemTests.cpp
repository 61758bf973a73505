// The asset questions of the package: belonging to a company, movements after a date, merges,
// posted periods over the asset's own branches, and the deletion refusals built on them.
#include "pack/bens/BensFixture.h"

#include "pack/bens/ServicosBem.h"

#include "kestro/core/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace ovex::test {
namespace {

using kestro::Date;
using pack::TOvexServicosBem;

// Asks the asset service single questions about rows the tests insert themselves, mostly around
// asset 501 of company 1, and then checks that the combined answer follows from the single ones. A
// test first writes movements, merges, configurations or posted periods through the fixture, then
// asks, so the order of inserts and questions is part of what is tested. Two parameterised suites
// build on this class: their case tables hold a function that prepares the data, and the test body
// runs it before asking. The zero date stands for "no lower limit" in the movement question.
class ServicosBem : public BensFixture {
protected:
    // Builds a new service object on every call, so an answer given after an insert cannot come
    // from something an earlier object remembered.
    TOvexServicosBem Servicos() { return TOvexServicosBem(Ctx()); }
};

TEST_F(ServicosBem, AssetBelongsOnlyToItsOwnCompany) {
    EXPECT_NO_THROW(Servicos().VerificaSeBemPertenceEmpresa(501, 1));
    // 501 was accepted for company 1 just above, so the first pair fails on the company alone; 999
    // is a code this test does not create. Both must end in the same message, so a caller cannot
    // tell the two reasons apart.
    for (auto [bem, empresa] : {std::pair{501, 2}, std::pair{999, 1}}) {
        try {
            Servicos().VerificaSeBemPertenceEmpresa(bem, empresa);
            // A non-fatal failure: the loop still goes on to the next pair when the first one is
            // wrongly accepted.
            ADD_FAILURE() << bem << "/" << empresa;
        } catch (const kestro::Exception& e) {
            EXPECT_STREQ(e.what(), "Bem informado não existe ou não pertence a empresa!");
        }
    }
}

// Each movement on 15/03/2024 counts strictly after the date, and every one counts from the zero date.
struct CasoMovimento {
    // Becomes the suffix of the test's name through the generator at the end of the instantiation,
    // so it must be unique in the table and hold only letters and digits.
    const char* Nome;
    // Takes the fixture as an argument because the case table is built before a fixture exists;
    // the test passes itself in once its database is ready.
    std::function<void(BensFixture&)> Movimentar;
};

class Movimento : public ServicosBem, public testing::WithParamInterface<CasoMovimento> {};

TEST_P(Movimento, CountsStrictlyAfterTheDate) {
    // Asked before the movement is written: without this, a true answer below could come from data
    // the fixture already had.
    EXPECT_FALSE(Servicos().PossuiMovimentoAposData(501, Date()));
    GetParam().Movimentar(*this);
    // The movement is on the 15th, so the 14th finds it and the 15th does not. An inclusive
    // comparison would break the second expectation.
    EXPECT_TRUE(Servicos().PossuiMovimentoAposData(501, Dia(2024, 3, 14)));
    EXPECT_FALSE(Servicos().PossuiMovimentoAposData(501, Dia(2024, 3, 15)));
    EXPECT_TRUE(Servicos().PossuiMovimentoAposData(501, Date()));
    EXPECT_FALSE(Servicos().PossuiMovimentoAposData(502, Date())); // another asset has none
}

INSTANTIATE_TEST_SUITE_P(
    Tipos, Movimento,
    testing::Values(CasoMovimento{"Baixa",
                                  [](BensFixture& f) {
                                      // The operation with key 1 goes in before the write-off that
                                      // carries 1 as its CODIGOCONTROLEBAIXA. The write-off itself
                                      // never names asset 501: it names account row 601, and the
                                      // service has to get from there to the asset.
                                      f.Operacao(1, Dia(2024, 3, 15));
                                      f.Inserir("PATBAIXABEMCONTACONTABIL",
                                                {{"CODIGOBAIXABEMCONTACONTABIL", Chave(1)},
                                                 {"CODIGOCONTROLEBAIXA", Chave(1)},
                                                 {"CODIGOBEMCONTACONTABIL", Chave(601)},
                                                 {"DATABAIXA", Dia(2024, 3, 15)},
                                                 {"QUANTIDADE", 1.0},
                                                 {"VALOR", 100.0},
                                                 {"TIPOBAIXA", 3}});
                                  }},
                    CasoMovimento{"Transferencia",
                                  [](BensFixture& f) {
                                      // Same path as the write-off: the transfer is tied to the
                                      // asset only by account row 601. It moves the quantity of 10
                                      // and the value of 1000, but the question looks at the date,
                                      // not at how much was moved.
                                      f.Operacao(1, Dia(2024, 3, 15));
                                      f.Inserir("PATTRANSFBEMCONTACONTABIL",
                                                {{"CODIGOTRANSFBEMCONTACONTABIL", Chave(1)},
                                                 {"CODIGOCONTROLETRANSF", Chave(1)},
                                                 {"CODIGOBEMCONTACONTABIL", Chave(601)},
                                                 {"CODIGOEMPRESA", 1},
                                                 {"DATATRANSF", Dia(2024, 3, 15)},
                                                 {"QUANTIDADE", 10.0},
                                                 {"VALOR", 1000.0}});
                                  }},
                    CasoMovimento{"Aglutinacao",
                                  [](BensFixture& f) {
                                      // A merge names the asset directly in CODIGOBEM and needs no
                                      // operation row, so it tests a different way of reaching
                                      // asset 501 than the two cases above.
                                      f.Inserir("PATAGLUTINACAO", {{"CODIGOAGLUTINACAO", Chave(1)},
                                                                   {"CODIGOBEM", Chave(501)},
                                                                   {"CODIGOBEMAGLUTINADO", Chave(700)},
                                                                   {"DATAAGLUTINACAO", Dia(2024, 3, 15)}});
                                  }}),
    [](const testing::TestParamInfo<CasoMovimento>& info) { return std::string(info.param.Nome); });

TEST_F(ServicosBem, MergedIntoAnotherAndCreatedByAMergeAreTwoQuestions) {
    // The row reads as 501 merged into 700. BemAglutinado looks for the asset on the CODIGOBEM
    // side and BemOriginadoAglutinacao on the other, so swapping the two columns would turn all
    // four answers for 501 and 700 around.
    Inserir("PATAGLUTINACAO", {{"CODIGOAGLUTINACAO", Chave(1)},
                               {"CODIGOBEM", Chave(501)},
                               {"CODIGOBEMAGLUTINADO", Chave(700)},
                               {"DATAAGLUTINACAO", Dia(2024, 6, 1)}});
    InserirBem(700, 1, Dia(2024, 6, 1));
    InserirBem(800, 1, Dia(2024, 6, 1));
    // Sets the flag alone, leaving 800 out of the merge table, so that the last expectation can be
    // met only through the asset's own row.
    Db().ExecutarSQLDireto("update PATBEM set BEMAGLUTINADO = '1' where CODIGOBEM = 800");
    EXPECT_TRUE(Servicos().BemAglutinado(501));
    EXPECT_FALSE(Servicos().BemOriginadoAglutinacao(501));
    EXPECT_FALSE(Servicos().BemAglutinado(700));
    EXPECT_TRUE(Servicos().BemOriginadoAglutinacao(700)); // named by the merge row
    EXPECT_TRUE(Servicos().BemOriginadoAglutinacao(800)); // flagged without a merge row
}

TEST_F(ServicosBem, PostedPeriodsAreAskedForTheAssetsBranchesOrAnyBranchBeforeItHasOne) {
    InserirBem(502, 1, Dia(2024, 3, 10)); // no allocation yet
    // Company 1, branch 2, the whole of March 2024. The questions below differ only in the asset
    // and the date.
    Contabilizar(1, 2, Dia(2024, 3, 1), Dia(2024, 3, 31));
    // The period began on 01/03, before the date asked, and still counts because it ends on 31/03:
    // what is compared is the period's end, not its start.
    EXPECT_TRUE(Servicos().PossuiContabilizacaoAposData(1, 501, Dia(2024, 3, 10))); // branch 2 is the asset's
    EXPECT_FALSE(Servicos().PossuiContabilizacaoAposData(1, 501, Dia(2024, 4, 1))); // ends before the date
    EXPECT_TRUE(Servicos().PossuiContabilizacaoAposData(1, 502, Dia(2024, 3, 10))); // any branch
    // Once 502 is allocated to branch 1, the posting of branch 2 no longer concerns it. The same
    // question that was true one line earlier turns false, although no period changed.
    InserirAlocacao(602, 502, 1, Dia(2024, 3, 10));
    EXPECT_FALSE(Servicos().PossuiContabilizacaoAposData(1, 502, Dia(2024, 3, 10))); // its branch 1 is open
}

TEST_F(ServicosBem, CheckDateIsTheEarliestConfigurationOrTheAcquisition) {
    // With no configuration for the asset, the acquisition date passed in comes back unchanged.
    EXPECT_EQ(Servicos().DataParaVerificacaoDaContabilizacao(501, Dia(2024, 3, 10)), Dia(2024, 3, 10));
    // The later start, 01/07, is inserted first under the lower key, so taking the first row
    // instead of the earliest date would give the wrong answer.
    for (auto [codigo, inicio] : {std::pair{1LL, Dia(2024, 7, 1)}, std::pair{2LL, Dia(2024, 5, 1)}})
        Inserir("PATCFGBEM", {{"CODIGOCFGBEM", Chave(codigo)},
                              {"CODIGOEMPRESA", 1},
                              {"CODIGOBEM", Chave(501)},
                              {"TIPODEPRECIACAO", 2},
                              {"DATAINICIAL", inicio}});
    // The configuration replaces the acquisition date rather than competing with it: 01/05 is
    // returned even though 10/03 is earlier.
    EXPECT_EQ(Servicos().DataParaVerificacaoDaContabilizacao(501, Dia(2024, 3, 10)), Dia(2024, 5, 1));
}

// The register's one-statement answer agrees with the questions asked one by one.
struct CasoIdentidade {
    const char* Nome;
    std::function<void(BensFixture&)> Preparar;
    // The asset asked about; it is 501 except in the case that needs an asset without an
    // allocation.
    long long Bem;
    bool ComData, SemData; // expected with the acquisition date 10/03/2024 and without one
};

class Identidade : public ServicosBem, public testing::WithParamInterface<CasoIdentidade> {};

TEST_P(Identidade, OneStatementAnswersAsTheSeparateQuestions) {
    const CasoIdentidade& c = GetParam();
    c.Preparar(*this);
    const TOvexServicosBem s = Servicos();
    // Rebuilds the combined rule from the single questions: no movement after the acquisition, not
    // merged away, and no posted period from the check date on. Without an acquisition date,
    // movements are counted from the zero date and posted periods are not asked about, which is
    // why several cases expect false with the date and true without it.
    auto umaAUma = [&](std::optional<Date> aquisicao) {
        if (s.PossuiMovimentoAposData(c.Bem, aquisicao.value_or(Date()))) return false;
        if (s.BemAglutinado(c.Bem)) return false;
        if (!aquisicao) return true;
        return !s.PossuiContabilizacaoAposData(1, c.Bem, s.DataParaVerificacaoDaContabilizacao(c.Bem, *aquisicao));
    };
    // Both ways of asking are compared with the expected value, not just with each other, so a
    // mistake shared by the two would still show.
    EXPECT_EQ(s.PodeAlterarIdentidade(1, c.Bem, Dia(2024, 3, 10)), c.ComData);
    EXPECT_EQ(s.PodeAlterarIdentidade(1, c.Bem, std::nullopt), c.SemData);
    EXPECT_EQ(umaAUma(Dia(2024, 3, 10)), c.ComData);
    EXPECT_EQ(umaAUma(std::nullopt), c.SemData);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Identidade,
    testing::Values(
        CasoIdentidade{"Livre", [](BensFixture&) {}, 501, true, true},
        CasoIdentidade{"ContabilizadoNaFilialDoBem",
                       [](BensFixture& f) { f.Contabilizar(1, 2, Dia(2024, 3, 1), Dia(2024, 3, 31)); }, 501, false,
                       true},
        CasoIdentidade{"ContabilizadoEmOutraFilial",
                       [](BensFixture& f) { f.Contabilizar(1, 1, Dia(2024, 3, 1), Dia(2024, 3, 31)); }, 501, true,
                       true},
        CasoIdentidade{"ContabilizadoEmOutraEmpresa",
                       [](BensFixture& f) { f.Contabilizar(2, 2, Dia(2024, 3, 1), Dia(2024, 3, 31)); }, 501, true,
                       true},
        CasoIdentidade{"ConfiguracaoDepoisDoPeriodo",
                       [](BensFixture& f) {
                           // Same posting as ContabilizadoNaFilialDoBem, which refuses. Here the
                           // configuration moves the check date to 01/05/2024, the March period
                           // ends before it, and the change is allowed.
                           f.Contabilizar(1, 2, Dia(2024, 3, 1), Dia(2024, 3, 31));
                           f.Inserir("PATCFGBEM", {{"CODIGOCFGBEM", Chave(1)},
                                                   {"CODIGOEMPRESA", 1},
                                                   {"CODIGOBEM", Chave(501)},
                                                   {"TIPODEPRECIACAO", 2},
                                                   {"DATAINICIAL", Dia(2024, 5, 1)}});
                       },
                       501, true, true},
        CasoIdentidade{"SemAlocacaoQualquerFilial",
                       [](BensFixture& f) {
                           // 502 gets no allocation, so a posting in branch 1 is enough to refuse
                           // it, whereas the same posting leaves 501 free.
                           f.InserirBem(502, 1, Dia(2024, 3, 10));
                           f.Contabilizar(1, 1, Dia(2024, 3, 1), Dia(2024, 3, 31));
                       },
                       502, false, true},
        CasoIdentidade{"Aglutinado",
                       [](BensFixture& f) {
                           // The merge is dated 01/03, before the acquisition on 10/03, so the
                           // movement question with that date does not see it. The refusal then
                           // rests on BemAglutinado; without a date the movement question finds it
                           // first.
                           f.Inserir("PATAGLUTINACAO", {{"CODIGOAGLUTINACAO", Chave(1)},
                                                        {"CODIGOBEM", Chave(501)},
                                                        {"CODIGOBEMAGLUTINADO", Chave(700)},
                                                        {"DATAAGLUTINACAO", Dia(2024, 3, 1)}});
                       },
                       501, false, false},
        CasoIdentidade{"BaixaDepoisDaAquisicao",
                       [](BensFixture& f) {
                           // The write-off on 15/03 falls after the acquisition on 10/03 and also
                           // after the zero date, so both columns are false.
                           f.Operacao(1, Dia(2024, 3, 15));
                           f.Inserir("PATBAIXABEMCONTACONTABIL", {{"CODIGOBAIXABEMCONTACONTABIL", Chave(1)},
                                                                  {"CODIGOCONTROLEBAIXA", Chave(1)},
                                                                  {"CODIGOBEMCONTACONTABIL", Chave(601)},
                                                                  {"DATABAIXA", Dia(2024, 3, 15)},
                                                                  {"QUANTIDADE", 1.0},
                                                                  {"VALOR", 100.0},
                                                                  {"TIPOBAIXA", 3}});
                       },
                       501, false, false}),
    [](const testing::TestParamInfo<CasoIdentidade>& info) { return std::string(info.param.Nome); });

} // namespace
} // namespace ovex::test
