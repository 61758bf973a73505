// The merge, its cancellation and the split as processes created by name from the loaded plug-ins:
// the selection and the pieces filled as the window fills them, saved with "Gravar", and the
// cancellation from the command line's job mode.
#include "pack/movimentos/MovimentosFixture.h"

#include "pack/bens/RegeneracaoBem.h"

#include "kestro/app/PluginLoader.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParamTab.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/process/JobRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>

namespace ovex::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// Runs the merge, its cancellation, the split, the quantity change, the duplication of an addition
// and the merge query as processes created by class name. Processes with a grid are driven in
// three steps: ExecutarPeloFramework() prepares them, actions and dataset edits fill the grid, and
// Gravar() writes. The others go through ExecutarJob(), where the tests check the exit code and
// the text of the two streams. In both ways the outcome is then read back from the database with
// Valor() or a query.
class AglutinacaoProcessos : public MovimentosFixture {
protected:
    // The base SetUp provides the context that loads the plug-ins. An ASSERT inside the loop
    // leaves SetUp at the first plug-in that fails, so no test body runs with half of the classes
    // registered.
    void SetUp() override {
        MovimentosFixture::SetUp();
        for (const char* plugin : {OVEX_PKPB_PLUGIN, OVEX_PK_PLUGIN})
            ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(plugin)) << testing::PrintToString(Ctx().Plugins().Falhas());
    }
    // Objects go before the code they run: the process and the owned data modules are destroyed
    // while the plug-ins are still loaded, and the base fixture closes last.
    void TearDown() override {
        FProcesso.reset();
        Ctx().Classes().DestroyAllOwned();
        Ctx().Plugins().DescarregarTodos();
        MovimentosFixture::TearDown();
    }
    // Creates the process, sets the parameters in the order given and returns it as the tabbed
    // type, which has the grid's dataset and Gravar(). FProcesso keeps the ownership; the
    // reference is a view of the same object and ends with the next process created.
    kestro::TnDMPowerParamTab& Processo(const std::string& classe,
                                        const std::vector<std::pair<std::string, std::string>>& params) {
        FProcesso = kestro::CriarProcessoNovo(Ctx(), classe);
        for (const auto& [alias, valor] : params) FProcesso->SetParam(alias, valor);
        auto* tab = dynamic_cast<kestro::TnDMPowerParamTab*>(FProcesso.get());
        EXPECT_NE(tab, nullptr);
        return *tab;
    }
    // A rate of 0 makes an asset that does not depreciate, which is what the merge's selection
    // list offers. It is a single unit dated 10/01/2024, before the merges of 15/03/2024.
    std::int64_t BemSemDepreciacao(double valor, int estab = 1) {
        const auto bem = NovoBem(valor, D(10, 1, 2024), 1);
        Alocar(bem, estab, valor, D(10, 1, 2024));
        Configurar(bem, 1, D(10, 1, 2024), {{"PERCENTUALENCARGO", 0}});
        Regerar(bem);
        return bem;
    }
    // The assets merged into one "Conjunto" on 15/03/2024, as the process is filled in and saved.
    void AglutinarConjunto(std::initializer_list<std::int64_t> bens) {
        // Execution comes before the inclusions because it prepares the process that actIncluirBem
        // then adds to. Each asset is passed through the same parameter, so it must be set again
        // before each action. An ASSERT here returns from this helper alone; callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        auto& p = Processo("TOvexDPAglutinarBem", {{"pCodigoEmpresa", "1"},
                                                   {"pDataAglutinacao", "15/03/2024"},
                                                   {"pCodigoEstab", "1"},
                                                   {"pContaContabil", "1010"},
                                                   {"pCentroCusto", "50"},
                                                   {"pLocalFisico", "70"},
                                                   {"pDescrisao", "Conjunto"}});
        ASSERT_TRUE(p.ExecutarPeloFramework()) << Erros();
        for (auto bem : bens) {
            p.SetParam("pCodigoBemIncluir", std::to_string(bem));
            p.ExecutarAction("actIncluirBem");
        }
        ASSERT_TRUE(p.Gravar()) << Erros();
    }
    std::string Erros() {
        std::string texto;
        FProcesso->GetMsgTree().Walk([&](const kestro::TnMsgNode& n, int) { texto += n.Texto() + "\n"; });
        return texto;
    }
    // Gives the first column of the first row, so it suits counts, sums and lookups expected to
    // find one row. Several tests omit the where clause because their database holds a single
    // asset at that point.
    kestro::Value Valor(const std::string& sql) { return Db().ExecutarSQL(sql)->Field(0); }

    kestro::TnPtr<kestro::TnDMPowerParam> FProcesso;
};

TEST_F(AglutinacaoProcessos, AglutinarPelaSelecaoEGravar) {
    const auto a = BemSemDepreciacao(100), b = BemSemDepreciacao(250.5), outra = BemSemDepreciacao(10, 2);
    BemFiscal(); // depreciates: not offered
    {
        // The list is created by name like the processes, and the cast by reference throws if the
        // class is of another type. It counts 3 because the asset on branch 2 is offered too; the
        // branch is checked later, on inclusion.
        auto& lista = dynamic_cast<kestro::TnDMClientDataSet&>(Ctx().CriarDM("TOvexDCPatBemParaAglutinacao"));
        lista.Open();
        EXPECT_EQ(lista.nClientDataSet().RecordCount(), 3);
    }
    auto& p = Processo("TOvexDPAglutinarBem", {{"pCodigoEmpresa", "1"},
                                               {"pDataAglutinacao", "15/03/2024"},
                                               {"pCodigoEstab", "1"},
                                               {"pContaContabil", "1010"},
                                               {"pCentroCusto", "50"},
                                               {"pLocalFisico", "70"},
                                               {"pTipoDaconCredito", "2"},
                                               {"pDescrisao", "Linha de envase"}});
    ASSERT_TRUE(p.ExecutarPeloFramework()) << Erros();
    for (auto bem : {a, b}) {
        p.SetParam("pCodigoBemIncluir", std::to_string(bem));
        p.ExecutarAction("actIncluirBem");
    }
    // Two refusals on inclusion: `a` is already in the selection, and `outra` is on branch 2 while
    // the merge is for branch 1. Each throws and must leave the selection at two rows.
    p.SetParam("pCodigoBemIncluir", std::to_string(a));
    EXPECT_THROW(p.ExecutarAction("actIncluirBem"), kestro::Exception);
    p.SetParam("pCodigoBemIncluir", std::to_string(outra));
    EXPECT_THROW(p.ExecutarAction("actIncluirBem"), kestro::Exception);
    EXPECT_EQ(p.nClientDataSet().RecordCount(), 2);
    ASSERT_TRUE(p.Gravar()) << Erros();
    // Saving empties the selection, so a second "Gravar" would not find the same assets in the
    // grid again.
    EXPECT_EQ(p.nClientDataSet().RecordCount(), 0);
    EXPECT_EQ(Valor("select count(*) from PATAGLUTINACAO").AsInteger(), 2);
    // Compared in whole cents to keep floating point out of it: 100.00 + 250.50 = 350.50, or
    // 35050.
    EXPECT_EQ(kestro::EmCentavos(Valor("select VALOR from PATBEM where BEMAGLUTINADO = '1'").AsFloat()), 35050);
    // Counting March 2024, the month of the merge, as the first, twelve months end in February
    // 2025, hence 28/02/2025.
    EXPECT_EQ(Valor("select DATAFINAL from PATCFGDACON where CODIGOBEM = (select CODIGOBEM from PATBEM where "
                    "BEMAGLUTINADO = '1')")
                  .AsDate(),
              D(28, 2, 2025));
}

TEST_F(AglutinacaoProcessos, CancelarAglutinacaoEmModoJob) {
    const auto a = BemSemDepreciacao(100), b = BemSemDepreciacao(200);
    // The snapshots are taken before the merge, so equality after the cancellation means that both
    // assets are back as they were, not merely released from the merged one.
    const std::string antesA = Foto(a), antesB = Foto(b);
    ASSERT_NO_FATAL_FAILURE(AglutinarConjunto({a, b}));
    const auto novo = Valor("select CODIGOBEM from PATBEM where BEMAGLUTINADO = '1'").AsInteger();
    std::ostringstream out, err;
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPCancelarAglutinacaoBem",
                                  {{"pCodigoEmpresa", "1"}, {"pCodigoBem", std::to_string(novo)}}, out, err),
              0)
        << out.str() << err.str();
    EXPECT_THAT(out.str(), HasSubstr("Cancelamento efetuado com sucesso"));
    EXPECT_EQ(Foto(a), antesA);
    EXPECT_EQ(Foto(b), antesB);
    EXPECT_EQ(Valor("select count(*) from PATBEM where CODIGOBEM = " + std::to_string(novo)).AsInteger(), 0);
    // An asset that no merge created is refused before anything is written.
    std::ostringstream out2;
    // `a` did take part in a merge, but as an item, and that merge is now cancelled. The exit code
    // is 1 and the reason goes to the output stream.
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPCancelarAglutinacaoBem",
                                  {{"pCodigoEmpresa", "1"}, {"pCodigoBem", std::to_string(a)}}, out2, err),
              1);
    EXPECT_THAT(out2.str(), HasSubstr("O bem informado não foi originado de uma aglutinação!"));
}

TEST_F(AglutinacaoProcessos, DesmembrarPelaGrade) {
    const auto bem = BemFiscal(1, 3);
    // Total of the charges in cents before the split, kept to show at the end that splitting
    // shares them between the pieces without creating or losing a cent.
    const long long encargos = kestro::EmCentavos(Valor("select sum(VALOR) from PATENCCONTACONTABIL").AsFloat());
    auto& p = Processo("TOvexDPDesmembrarBem", {{"pCodigoEmpresa", "1"}, {"pCodigoBem", std::to_string(bem)}});
    ASSERT_TRUE(p.ExecutarPeloFramework()) << Erros();
    kestro::TnClientDataSet& ds = p.nClientDataSet();
    // The grid opens with one row, the asset itself. Lowering its value is what frees an amount
    // for the next piece.
    ASSERT_EQ(ds.RecordCount(), 1);
    ds.First();
    ds.Edit();
    ds.FieldByName("Valor").SetValue(800.0);
    ds.Post();
    // The new row is proposed with what is left of the asset: once the first row is down to
    // 800.00, the second comes with 400.00. The dataset then stands on that new row, which the
    // edits below change.
    p.ExecutarAction("actIncluirBem");
    EXPECT_DOUBLE_EQ(ds.FieldByName("Valor").AsFloat(), 400);
    ds.Edit();
    ds.FieldByName("Quantidade").SetValue(0.0);
    // The refused Post() leaves the row in edit mode, so the next lines correct the quantity and
    // post again without another Edit().
    EXPECT_THROW(ds.Post(), kestro::Exception);
    ds.FieldByName("Quantidade").SetValue(2.0);
    ds.FieldByName("Descricao").SetValue("Motor reserva");
    ds.Post();
    ASSERT_TRUE(p.Gravar()) << Erros();
    auto pecas = Db().ExecutarSQL("select ADICAO, QUANTIDADE, VALOR, DESCRISAO from PATBEM order by ADICAO");
    ASSERT_EQ(pecas->RecordCount(), 2);
    // Rows come in order of ADICAO, so the second is the piece added in the grid, stored as
    // addition 1 with the quantity, value and description typed there.
    pecas->Next();
    EXPECT_EQ(pecas->Field(0).AsInteger(), 1);
    EXPECT_DOUBLE_EQ(pecas->Field(1).AsFloat(), 2);
    EXPECT_DOUBLE_EQ(pecas->Field(2).AsFloat(), 400);
    EXPECT_EQ(pecas->Field(3).AsString(), "Motor reserva");
    EXPECT_EQ(kestro::EmCentavos(Valor("select sum(VALOR) from PATENCCONTACONTABIL").AsFloat()), encargos);
}

} // namespace
} // namespace ovex::test

namespace ovex::test {
namespace {

TEST_F(AglutinacaoProcessos, AlterarQuantidadeDeBemSemMovimento) {
    const auto bem = BemFiscal(1, 10);
    // The rows hold 10 + 5 = 15 units and the new quantity is 30, so each is doubled, to 20 and
    // 10, and they add up to 30 again. Scaling from the 10 units the asset was created with would
    // give 30 and 15, which no longer match it.
    SegundaAlocacao(bem, 2); // 10 and 5 units
    std::ostringstream out, err;
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPAlterarQuantidadeBem",
                                  {{"pCodigoEmpresa", "1"}, {"pCodigoBem", std::to_string(bem)}, {"pQuantidade", "30"}},
                                  out, err),
              0)
        << out.str() << err.str();
    EXPECT_THAT(out.str(), HasSubstr("Quantidade alterada com sucesso para 30,00"));
    EXPECT_DOUBLE_EQ(Valor("select QUANTIDADE from PATBEM").AsFloat(), 30);
    // Ordered by key, so the first row is the original allocation and the second the one added by
    // SegundaAlocacao().
    auto linhas = Db().ExecutarSQL("select QUANTIDADE from PATBEMCONTACONTABIL order by CODIGOBEMCONTACONTABIL");
    EXPECT_DOUBLE_EQ(linhas->Field(0).AsFloat(), 20);
    linhas->Next();
    EXPECT_DOUBLE_EQ(linhas->Field(0).AsFloat(), 10);
}

TEST_F(AglutinacaoProcessos, AlterarQuantidadeRecusaBemMovimentado) {
    const auto a = BemSemDepreciacao(100), b = BemSemDepreciacao(200);
    // The merge is written by hand, status and link row, so the refusal depends on this data alone
    // and not on the merge process working.
    Db().ExecutarSQLDireto("update PATBEM set SITUACAO = 3 where CODIGOBEM = :B", {{"B", a}});
    Inserir("PATAGLUTINACAO",
            {{"CODIGOAGLUTINACAO", 1}, {"CODIGOBEM", a}, {"CODIGOBEMAGLUTINADO", b}, {"DATAAGLUTINACAO", D(1, 3, 2024)}});
    // Both quantities are tried on the same merged asset. "0" is reported as invalid and not as a
    // movement, which shows that the quantity is checked before the asset's movements.
    for (const auto& [quantidade, mensagem] :
         std::vector<std::pair<std::string, std::string>>{{"5", "Há movimento de aglutinação deste Bem"}, {"0", "Quantidade inválida"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPAlterarQuantidadeBem",
                                      {{"pCodigoEmpresa", "1"}, {"pCodigoBem", std::to_string(a)}, {"pQuantidade", quantidade}},
                                      out, err),
                  1);
        EXPECT_THAT(out.str(), HasSubstr(mensagem));
    }
    EXPECT_DOUBLE_EQ(Valor("select QUANTIDADE from PATBEM where CODIGOBEM = " + std::to_string(a)).AsFloat(), 1);
}

// The merge and the split are chosen in their grids and saved with "Gravar": by --job nothing
// would be saved, so job mode refuses them and says where they run.
TEST_F(AglutinacaoProcessos, AglutinarEDesmembrarPorJobSaoRecusados) {
    const auto bem = BemSemDepreciacao(100);
    for (const char* classe : {"TOvexDPAglutinarBem", "TOvexDPDesmembrarBem"}) {
        SCOPED_TRACE(classe);
        std::ostringstream out, err;
        // Exit code 2 sets this refusal apart from the 1 of a process that ran and refused. The
        // text goes to the error stream and the output stays empty, since the process itself had
        // nothing to report.
        EXPECT_EQ(kestro::ExecutarJob(Ctx(), classe, {{"pCodigoEmpresa", "1"}, {"pCodigoBem", std::to_string(bem)}},
                                      out, err),
                  2);
        EXPECT_THAT(err.str(), HasSubstr("é feito na sua janela"));
        EXPECT_THAT(err.str(), HasSubstr("Abra-o pelo menu do programa"));
        EXPECT_EQ(out.str(), "");
    }
    EXPECT_EQ(Valor("select count(*) from PATBEM").AsInteger(), 1);
}

// A quantity no column keeps exact is refused as it is typed, not written as done.
TEST_F(AglutinacaoProcessos, AlterarQuantidadeRecusaValorQueNaoCabe) {
    const auto bem = BemFiscal(1, 10);
    // Dots are thousands separators here: the second value is 10,000,000,000,000, one cent above
    // the highest accepted, 9,999,999,999,999.99, so it tests the limit itself. The first is far
    // beyond it.
    for (const char* quantidade : {"100000000000000000000", "10.000.000.000.000"}) {
        SCOPED_TRACE(quantidade);
        std::ostringstream out, err;
        EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPAlterarQuantidadeBem",
                                      {{"pCodigoEmpresa", "1"}, {"pCodigoBem", std::to_string(bem)}, {"pQuantidade", quantidade}},
                                      out, err),
                  1);
        EXPECT_THAT(out.str(), HasSubstr("não cabe no campo \"Quantidade\" (aceita de -9.999.999.999.999,99 a "
                                         "9.999.999.999.999,99)"));
        EXPECT_THAT(out.str(), Not(HasSubstr("sucesso")));
    }
    EXPECT_DOUBLE_EQ(Valor("select QUANTIDADE from PATBEM").AsFloat(), 10);
}

} // namespace
} // namespace ovex::test

namespace ovex::test {
namespace {

// A source addition with two allocation rows, the second moved on from the first: every row of
// the copy has its own key and the origin points at the copy's row, never at the source's.
TEST_F(AglutinacaoProcessos, DuplicarAdicaoComVariasAlocacoes) {
    const auto base = BemFiscal();
    // Read while `base` is the sole asset, so the query needs no filter. The number is what groups
    // an asset with its additions; the code differs for each row.
    const auto numero = Valor("select NUMEROBEM from PATBEM").AsInteger();
    const auto adicao = NovoBem(600, D(5, 2, 2024), 1);
    // Turns the new asset into addition 1 of the base number. The status 7 and the key 99 are
    // there to be seen if they are copied by mistake: the copies must have status 0 and a null
    // key.
    Db().ExecutarSQLDireto("update PATBEM set NUMEROBEM = :N, ADICAO = 1, SITUACAO = 7, CHAVELCTOFISENT = 99 where "
                           "CODIGOBEM = :B",
                           {{"N", numero}, {"B", adicao}});
    // The first row covers branch 1 up to 31/05/2024 and the second continues on branch 2 from
    // 01/06/2024, with the first one's key as its origin. That link is what the copy has to
    // rebuild with its own keys.
    const auto primeira = Alocar(adicao, 1, 600, D(5, 2, 2024), {{"DATAFINAL", D(31, 5, 2024)}});
    Alocar(adicao, 2, 600, D(1, 6, 2024), {{"CODIGOORIGEM", primeira}});
    Configurar(adicao, 1, D(5, 2, 2024), {{"PERCENTUALENCARGO", 10}});
    Regerar(adicao);
    const auto outro = NovoBem(100, D(5, 1, 2024), 1), terceiro = NovoBem(100, D(5, 1, 2024), 1);
    const auto numOutro = Valor("select NUMEROBEM from PATBEM where CODIGOBEM = " + std::to_string(outro)).AsInteger();
    const auto numTerceiro = Valor("select NUMEROBEM from PATBEM where CODIGOBEM = " + std::to_string(terceiro)).AsInteger();
    (void)base;
    std::ostringstream out, err;
    // Three numbers are given and two additions are reported: the source's own number is in the
    // list and is passed over, as it already has addition 1, without failing the other two.
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPDuplicarAdicao",
                                  {{"pCodigoEmpresa", "1"},
                                   {"pNumeroBem", std::to_string(numero) + ";" + std::to_string(numOutro) + ";" +
                                                      std::to_string(numTerceiro)},
                                   {"pNumeroBemOrigem", std::to_string(numero)},
                                   {"pAdicaoOrigem", "1"}},
                                  out, err),
              0)
        << out.str() << err.str();
    EXPECT_THAT(out.str(), HasSubstr("2 Adições incluídas com sucesso."));
    for (auto num : {numOutro, numTerceiro}) {
        auto copia = Db().ExecutarSQL("select CODIGOBEM, SITUACAO, CHAVELCTOFISENT from PATBEM where NUMEROBEM = :N and "
                                      "ADICAO = 1",
                                      {{"N", num}});
        ASSERT_EQ(copia->RecordCount(), 1);
        EXPECT_EQ(copia->Field(1).AsInteger(), 0);
        EXPECT_TRUE(copia->Field(2).IsNull());
        auto alocacoes = Db().ExecutarSQL("select CODIGOBEMCONTACONTABIL, CODIGOORIGEM, CODIGOESTAB from "
                                          "PATBEMCONTACONTABIL where CODIGOBEM = :B order by CODIGOBEMCONTACONTABIL",
                                          {{"B", copia->Field(0)}});
        ASSERT_EQ(alocacoes->RecordCount(), 2);
        // Ordered by key, the first row is the copy's own first allocation; the second must name
        // it as origin and keep branch 2.
        const auto primeiraCopia = alocacoes->Field(0).AsInteger();
        alocacoes->Next();
        EXPECT_EQ(alocacoes->Field(1).AsInteger(), primeiraCopia);
        EXPECT_EQ(alocacoes->Field(2).AsInteger(), 2);
        // The copy needs charges of its own as well, otherwise it would stand in the register
        // without depreciating.
        EXPECT_GT(Valor("select count(*) from PATENCCONTACONTABIL where CODIGOBEM = " + copia->Field(0).AsString())
                      .AsInteger(),
                  0);
    }
    // Again onto a number that has it now: refused, nothing written.
    const auto bens = Valor("select count(*) from PATBEM").AsInteger();
    std::ostringstream out2;
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPDuplicarAdicao",
                                  {{"pCodigoEmpresa", "1"},
                                   {"pNumeroBem", std::to_string(numOutro)},
                                   {"pNumeroBemOrigem", std::to_string(numero)},
                                   {"pAdicaoOrigem", "1"}},
                                  out2, err),
              1);
    EXPECT_THAT(out2.str(), HasSubstr("Adição 1 já existe para o bem " + std::to_string(numOutro) + "."));
    EXPECT_THAT(out2.str(), HasSubstr("Nenhuma adição foi duplicada"));
    EXPECT_EQ(Valor("select count(*) from PATBEM").AsInteger(), bens);
}

} // namespace
} // namespace ovex::test

namespace ovex::test {
namespace {

// Two merges of the month: the upper list holds the two merged assets (its total their values, never
// their items' added to them); the lower one only the items of the merged asset stood on.
TEST_F(AglutinacaoProcessos, ConsultaListaOsBensAglutinadosEOsItensDoAtual) {
    const auto a = BemSemDepreciacao(100), b = BemSemDepreciacao(200), c = BemSemDepreciacao(300);
    const auto d = BemSemDepreciacao(40), e = BemSemDepreciacao(60);
    ASSERT_NO_FATAL_FAILURE(AglutinarConjunto({a, b, c}));
    ASSERT_NO_FATAL_FAILURE(AglutinarConjunto({d, e}));
    // Gives the merged assets a short value of two characters, to check below how the query lays
    // it out.
    Db().ExecutarSQLDireto("update PATBEM set NUMEROCHAPEIRA = 'AB' where BEMAGLUTINADO = '1'");
    // Created directly instead of through Processo(), whose cast expects the tabbed type; the
    // query is used through the plain process interface and its datasets are fetched by name.
    FProcesso = kestro::CriarProcessoNovo(Ctx(), "TOvexDPConsultaAglutinacao");
    kestro::TnDMPowerParam& consulta = *FProcesso;
    for (auto [alias, valor] : {std::pair{"pCodigoEmpresa", "1"}, std::pair{"pDataInicial", "15/03/2024"},
                                std::pair{"pDataFinal", "15/03/2024"}})
        consulta.SetParam(alias, valor);
    ASSERT_TRUE(consulta.ExecutarPeloFramework()) << Erros();
    kestro::TnClientDataSet& bens = *consulta.DataSetPorNome("cdsBemAglutinado");
    kestro::TnClientDataSet& itens = *consulta.DataSetPorNome("cdsItensBemAglutinado");
    ASSERT_EQ(bens.RecordCount(), 2);
    double total = 0;
    for (bens.First(); !bens.Eof(); bens.Next()) total += bens.FieldByName("VALOR").AsFloat();
    // 100 + 200 + 300 = 600 and 40 + 60 = 100, so the two merged assets total 700. Adding their
    // items as well would give 1,400.
    EXPECT_DOUBLE_EQ(total, 700);
    // The sum left the dataset at its end, and the items follow the current row, so it has to go
    // back to the first merged asset before they are read.
    bens.First();
    // Right-aligned in 15 positions: 13 spaces and the two letters.
    EXPECT_EQ(bens.FieldByName("NUMEROCHAPEIRA").AsString(), std::string(13, ' ') + "AB");
    // Walks the items dataset at the moment of the call and moves its cursor, so the same lambda
    // gives another list once `bens` has moved to another row.
    const auto codigos = [&] {
        std::vector<std::int64_t> out;
        for (itens.First(); !itens.Eof(); itens.Next()) out.push_back(itens.FieldByName("CODIGOBEM").AsInteger());
        return out;
    };
    EXPECT_EQ(codigos(), (std::vector<std::int64_t>{a, b, c}));
    itens.First();
    EXPECT_EQ(itens.FieldByName("DATAAGLUTINACAO").AsDate(), D(15, 3, 2024));
    bens.Next();
    EXPECT_EQ(codigos(), (std::vector<std::int64_t>{d, e}));

    // A reversed period is refused on its start; one without merges says so.
    consulta.SetParam("pDataInicial", "16/03/2024");
    EXPECT_FALSE(consulta.ExecutarPeloFramework());
    EXPECT_EQ(consulta.ParamErro(), "pDataInicial");
    EXPECT_EQ(Erros(), "A data inicial deve ser menor que a final.\n");
    consulta.SetParam("pDataFinal", "31/03/2024");
    // A period without merges is a successful run with a message, not a refusal. The exact
    // comparison of the text also shows that the message of the refused run before it was cleared.
    ASSERT_TRUE(consulta.ExecutarPeloFramework());
    EXPECT_EQ(Erros(), "Nenhum bem foi aglutinado no período selecionado.\n");
    // Both datasets must be emptied, or the rows of the first run would be shown under the new
    // period.
    EXPECT_TRUE(bens.IsEmpty());
    EXPECT_TRUE(itens.IsEmpty());
}

} // namespace
} // namespace ovex::test
