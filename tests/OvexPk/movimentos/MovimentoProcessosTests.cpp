// The write-off, transfer, cancellation and batch processes created by name from the loaded
// plug-ins, run as the framework, a code caller and job mode run them.
#include "pack/movimentos/MovimentosFixture.h"

#include "pack/bens/RegeneracaoBem.h"
#include "pack/creditos/OvexServicosDACON.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/PluginLoader.h"
#include "kestro/core/Exception.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/data/DataDictionary.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/process/JobRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace ovex::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Exercises the movement processes through their parameters, as outside callers do, and checks the
// outcome in three places: the message tree, the asset's rows, and the absence of an open
// transaction. Processo builds a process and fills its parameters, and the test then chooses how
// to run it. FProcesso holds the latest one, so Arvore without arguments reads the tree of the
// last process built and must be called before the next. Operacao finds the key that a later
// cancellation needs.
class MovimentoProcessos : public MovimentosFixture {
protected:
    void SetUp() override {
        MovimentosFixture::SetUp();
        for (const char* plugin : {OVEX_PKPB_PLUGIN, OVEX_PK_PLUGIN})
            ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(plugin))
                << testing::PrintToString(Ctx().Plugins().Falhas());
    }
    void TearDown() override {
        FProcesso.reset();
        // Some tests replace the credit regeneration hook. The hook outlives the temporary object
        // it is set through, and its function may refer to locals of the test, so it is cleared
        // here for whichever test set it.
        pack::RegeneracaoBem(Ctx()).SetRegerarCreditosDacon({});
        // Objects whose code lives in the plug-ins are destroyed before the libraries are
        // unloaded.
        Ctx().Classes().DestroyAllOwned();
        Ctx().Plugins().DescarregarTodos();
        MovimentosFixture::TearDown();
    }

    kestro::TnDMPowerParam& Processo(const std::string& classe,
                                     const std::vector<std::pair<std::string, std::string>>& params) {
        // Assigning replaces the previous process, so references to it end here. Parameters are
        // set in the order given and nothing is run yet.
        FProcesso = kestro::CriarProcessoNovo(Ctx(), classe);
        for (const auto& [alias, valor] : params)
            FProcesso->SetParam(alias, valor);
        return *FProcesso;
    }
    // The lines of the process's tree as "kind text".
    std::vector<std::string> Arvore(kestro::TnMsgTree& tree) {
        std::vector<std::string> linhas;
        tree.Walk([&](const kestro::TnMsgNode& n, int) {
            linhas.push_back(std::to_string(int(n.Tipo())) + " " + n.Texto());
        });
        return linhas;
    }
    std::vector<std::string> Arvore() { return Arvore(FProcesso->GetMsgTree()); }
    // The highest key is the newest operation of that kind; kind 1 is a write-off and kind 2 a
    // transfer. With no rows, max yields null, which reads as 0, and tests use that 0 to show that
    // an operation did not happen.
    std::int64_t Operacao(std::int64_t bem, int tipo) {
        return Db()
            .ExecutarSQL("select max(CODIGOCONTROLEOPERACAO) from PATCONTROLEOPERACAO where CODIGOBEM = :B "
                         "and TIPOOPERACAO = :T",
                         {{"B", bem}, {"T", tipo}})
            ->Field(0)
            .AsInteger();
    }
    // In these tests a loss leaves 1 and a sale leaves 2.
    int Situacao(std::int64_t bem) {
        return int(Db().ExecutarSQL("select SITUACAO from PATBEM where CODIGOBEM = :B", {{"B", bem}})
                       ->Field(0)
                       .AsInteger());
    }

    kestro::TnPtr<kestro::TnDMPowerParam> FProcesso;
};

// The customer integration's way: created by name, its lines into the caller's tree, six
// parameters, Executar. The quantity and value come from the open allocations.
TEST_F(MovimentoProcessos, BaixaPorNomeComOsParametrosDaIntegracao) {
    const auto bem = BemFiscal();
    kestro::TnMsgTree arvore;
    auto& p = Processo("TOvexDPBaixarPatBem", {{"pCodigoEmpresa", "1"},
                                               {"pCodigoBem", std::to_string(bem)},
                                               {"pTipoBaixa", "2"},
                                               {"pDataBaixa", "01/06/2024"},
                                               {"pSumaria", "Perda na integração"},
                                               {"pChaveLctoFisSai", "-1"}});
    // Set before the run so the lines go to the caller's tree. Without it, as the other tests
    // show, they end up in the process's own tree.
    p.SetMsgTreeLista(&arvore);
    p.Executar();
    EXPECT_THAT(Arvore(arvore), ElementsAre("5 Baixa realizada com sucesso!"));
    // The quantity was not passed in. The run fills the parameter, so a caller can read it back.
    EXPECT_EQ(p.Param("pQuantidade"), "10");
    EXPECT_EQ(Situacao(bem), 1);
    EXPECT_FALSE(Db().InTransaction(1));
}

TEST_F(MovimentoProcessos, BaixaParcialCalculaOValorPelaQuantidade) {
    const auto bem = BemFiscal();
    auto& p = Processo("TOvexDPBaixarPatBem", {{"pCodigoEmpresa", "1"},
                                               {"pCodigoBem", std::to_string(bem)},
                                               {"pTipoBaixa", "3"},
                                               {"pBaixa", "2"},
                                               {"pQuantidade", "3"},
                                               {"pDataBaixa", "20/06/2024"},
                                               {"pSumaria", "Venda de três"}});
    ASSERT_TRUE(p.ExecutarPeloFramework()) << testing::PrintToString(Arvore());
    // The asset holds 10 units worth 1200, so one unit is 120 and three are 360. The value
    // parameter was left out for the process to work out.
    EXPECT_DOUBLE_EQ(p.ParamValor("pValor"), 360);
    EXPECT_EQ(
        Db().ExecutarSQL("select sum(QUANTIDADE) from PATBEMCONTACONTABIL where CODIGOBEM = :B and DATAFINAL "
                         "is null",
                         {{"B", bem}})
            ->Field(0)
            .AsInteger(),
        7);
}

// A failure inside the movement, after its first writes, leaves nothing and one error line; the
// run itself ends normally, as its callers expect.
TEST_F(MovimentoProcessos, FalhaDentroDoMovimentoNaoDeixaNada) {
    const auto bem = BemFiscal();
    // The snapshot is taken before the hook is installed and compared after each failure, so a row
    // left behind by either movement shows up.
    const auto antes = Foto(bem);
    // The credits are regenerated inside the movement, so throwing from this hook makes it fail
    // with part of its work already done.
    pack::RegeneracaoBem(Ctx()).SetRegerarCreditosDacon(
        [](kestro::app::Context&, std::int64_t, kestro::Date) {
            throw kestro::Exception("créditos indisponíveis");
        });
    auto& baixa = Processo("TOvexDPBaixarPatBem", {{"pCodigoEmpresa", "1"},
                                                   {"pCodigoBem", std::to_string(bem)},
                                                   {"pTipoBaixa", "3"},
                                                   {"pDataBaixa", "20/06/2024"},
                                                   {"pSumaria", "Venda"}});
    // Executar turns the exception into a line of the tree. A caller has to read the tree to learn
    // of the failure.
    EXPECT_NO_THROW(baixa.Executar());
    EXPECT_THAT(Arvore(), ElementsAre("0 Ocorreu um erro ao executar a baixa: créditos indisponíveis"));
    EXPECT_EQ(Foto(bem), antes);
    // The hook is still installed, so the transfer fails at the same kind of point with its own
    // message.
    auto& transf = Processo("TOvexDPTransferirPatBem", {{"pCodigoEmpresa", "1"},
                                                        {"pCodigoBem", std::to_string(bem)},
                                                        {"pDataTransferencia", "15/03/2024"},
                                                        {"pCodigoEstab", "2"}});
    EXPECT_NO_THROW(transf.Executar());
    EXPECT_THAT(Arvore(),
                ElementsAre("0 Erro ao transferir o bem " + std::to_string(bem) + ":créditos indisponíveis"));
    EXPECT_EQ(Foto(bem), antes);
    EXPECT_EQ(Movimentos(), 0);
    EXPECT_FALSE(Db().InTransaction(1));
}

// The processes' own checks refuse before the services are asked.
TEST_F(MovimentoProcessos, ChecagensDosProcessos) {
    const auto bem = BemFiscal();
    const auto cfg = Db().ExecutarSQL("select CODIGOCFGBEM from PATCFGBEM where CODIGOBEM = :B", {{"B", bem}})
                         ->Field(0)
                         .AsInteger();
    // The attributed cost is dated 1 September 2024. It is the date that the cases below fall
    // before or after.
    Inserir("PATREAVALIACAO", {{"CODIGOREAVALIACAO", 1},
                               {"CODIGOCFGBEM", cfg},
                               {"DATA", D(1, 9, 2024)},
                               {"VALORANTIGO", 1200},
                               {"VALORNOVO", 1500},
                               {"VALORRESIDUALENCARGO", 0}});
    const std::string codigo = std::to_string(bem);
    // Company 2 has to exist, so that the first case is refused for the asset and not for an
    // unknown company.
    Inserir("EMPRESA", {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Outra"}}); // the asset is not hers
    struct Caso {
        std::string Classe;
        std::vector<std::pair<std::string, std::string>> Params;
        std::string Mensagem;
    };
    // Each case should trigger one particular check. The analytic account case uses 15 September
    // so that it passes the attributed cost check first. The same-location case is dated in March,
    // before that cost, yet expects the location message, so it also fixes which of those two
    // checks answers first.
    const std::vector<Caso> casos{
        {"TOvexDPBaixarPatBem",
         {{"pCodigoEmpresa", "2"},
          {"pCodigoBem", codigo},
          {"pTipoBaixa", "3"},
          {"pDataBaixa", "20/06/2024"},
          {"pSumaria", "x"}},
         "Campo \"Bem\": o código " + codigo + " não está cadastrado."},
        {"TOvexDPBaixarPatBem",
         {{"pCodigoEmpresa", "1"},
          {"pCodigoBem", codigo},
          {"pTipoBaixa", "3"},
          {"pDataBaixa", "31/08/2024"},
          {"pSumaria", "x"}},
         "Não é possível realizar a baixa pois existem custos atribuídos em datas posteriores a informada!"},
        {"TOvexDPTransferirPatBem",
         {{"pCodigoEmpresa", "1"},
          {"pCodigoBem", codigo},
          {"pDataTransferencia", "15/03/2024"},
          {"pCodigoEstab", "1"}},
         "Não é possível transferir, o bem já se encontra nos locais informados."},
        {"TOvexDPTransferirPatBem",
         {{"pCodigoEmpresa", "1"},
          {"pCodigoBem", codigo},
          {"pDataTransferencia", "15/09/2024"},
          {"pCodigoEstab", "2"},
          {"pContaCTB", "1000"}},
         "Conta contábil inválida!\n\rA conta contábil informada deve ser do tipo analítica!"},
        {"TOvexDPTransferirPatBem",
         {{"pCodigoEmpresa", "1"},
          {"pCodigoBem", codigo},
          {"pDataTransferencia", "31/08/2024"},
          {"pCodigoEstab", "2"}},
         "Não é possível realizar a baixa pois existem reavaliações em datas posteriores a informada!"},
        {"TOvexDPCancelarBaixaPatBem",
         {{"pCodigoEmpresa", "1"}, {"pCodigoBem", codigo}, {"pCodigoControleBaixa", "77"}},
         "O código da baixa selecionado não corresponde a uma baixa do Bem Selecionado!"},
    };
    for (const Caso& c : casos) {
        // The expected message names the case in the output when one iteration fails.
        SCOPED_TRACE(c.Mensagem);
        auto& p = Processo(c.Classe, c.Params);
        EXPECT_FALSE(p.ExecutarPeloFramework());
        // Exactly one line is expected, so a process must stop at its first refusal and not gather
        // several.
        EXPECT_THAT(Arvore(), ElementsAre(HasSubstr(c.Mensagem)));
        // Checked after each case, so a write made by one refused process is not blamed on a later
        // one.
        EXPECT_EQ(Movimentos(), 0);
    }
    // The day of the attributed cost itself is no later date.
    auto& p = Processo("TOvexDPBaixarPatBem", {{"pCodigoEmpresa", "1"},
                                               {"pCodigoBem", codigo},
                                               {"pTipoBaixa", "3"},
                                               {"pDataBaixa", "01/09/2024"},
                                               {"pSumaria", "x"}});
    // The refused cases wrote nothing, so the same asset can still be written off. 31 August was
    // refused and 1 September is accepted, which puts the limit on the day of the cost itself.
    EXPECT_TRUE(p.ExecutarPeloFramework());
    EXPECT_THAT(Arvore(), ElementsAre("5 Baixa realizada com sucesso!"));
}

// Transfer, write-off of the destination, then both undone by their processes, newest first.
TEST_F(MovimentoProcessos, TransferenciaBaixaECancelamentosPelosProcessos) {
    const auto bem = BemFiscal();
    const auto antes = Foto(bem);
    const std::string codigo = std::to_string(bem);
    ASSERT_TRUE(Processo("TOvexDPTransferirPatBem", {{"pCodigoEmpresa", "1"},
                                                     {"pCodigoBem", codigo},
                                                     {"pDataTransferencia", "15/03/2024"},
                                                     {"pCodigoEstab", "2"},
                                                     {"pCodigoCentroCusto", "50"}})
                    .ExecutarPeloFramework());
    EXPECT_THAT(Arvore(), ElementsAre("5 Transferido com sucesso."));
    // The key is read as soon as the transfer is done, and both cancellations below refer to it.
    const auto transf = Operacao(bem, 2);
    ASSERT_TRUE(Processo("TOvexDPBaixarPatBem", {{"pCodigoEmpresa", "1"},
                                                 {"pCodigoBem", codigo},
                                                 {"pTipoBaixa", "7"},
                                                 {"pDataBaixa", "10/07/2024"},
                                                 {"pSumaria", "Devolvido"}})
                    .ExecutarPeloFramework());
    const auto baixa = Operacao(bem, 1);

    // The transfer cannot be undone while the later write-off stands. The transfer's key is passed
    // in pCodigoControleBaixa, the same parameter that the write-off cancellation uses.
    Processo(
        "TOvexDPCancelarTransferenciaPatBem",
        {{"pCodigoEmpresa", "1"}, {"pCodigoBem", codigo}, {"pCodigoControleBaixa", std::to_string(transf)}});
    EXPECT_FALSE(FProcesso->ExecutarPeloFramework());
    // The refusal leaves both operations in place, so they can still be cancelled below in the
    // accepted order.
    EXPECT_THAT(Arvore(), ElementsAre(HasSubstr("possui movimentação após a mesma.")));

    // The write-off is the newer operation. Once it is gone, the transfer has no movement after it
    // and can be cancelled with the same parameters that were just refused.
    ASSERT_TRUE(Processo("TOvexDPCancelarBaixaPatBem", {{"pCodigoEmpresa", "1"},
                                                        {"pCodigoBem", codigo},
                                                        {"pCodigoControleBaixa", std::to_string(baixa)}})
                    .ExecutarPeloFramework());
    EXPECT_THAT(Arvore(), ElementsAre("5 Baixa cancelada com sucesso!"));
    ASSERT_TRUE(
        Processo("TOvexDPCancelarTransferenciaPatBem", {{"pCodigoEmpresa", "1"},
                                                        {"pCodigoBem", codigo},
                                                        {"pCodigoControleBaixa", std::to_string(transf)}})
            .ExecutarPeloFramework());
    EXPECT_THAT(Arvore(), ElementsAre("5 Cancelado com sucesso!"));
    // Undoing both operations must bring back the asset's rows exactly as they were, not merely
    // close to it.
    EXPECT_EQ(Foto(bem), antes);
}

// Many assets to one destination, one of which the service refuses: that one is reported and
// the others are transferred, each in its own transaction; written-off assets are not offered.
TEST_F(MovimentoProcessos, TransferenciaEmLoteComUmBemRecusado) {
    std::vector<std::int64_t> bons;
    for (int i = 0; i < 5; ++i)
        bons.push_back(BemFiscal());
    // Bought on 1 April, after the transfer date of 15 March, so the service refuses this one.
    const auto recente = NovoBem(500, D(1, 4, 2024));
    Alocar(recente, 1, 500, D(1, 4, 2024));
    const auto vendido = BemFiscal(1, 10, 2);
    // An empty asset parameter makes the batch take the assets it finds itself, not a chosen list.
    auto& p = Processo("TOvexDPTransferirPatBemLote", {{"pCodigoEmpresa", "1"},
                                                       {"pCodigoEstab", "3"},
                                                       {"pDataTransferencia", "15/03/2024"},
                                                       {"pCodigoBem", ""}});
    // One refused asset does not make the batch fail; the run still returns true.
    ASSERT_TRUE(p.ExecutarPeloFramework());
    // The counts add up to six assets. The written-off one is in neither count because it was not
    // offered to the batch.
    EXPECT_THAT(Arvore(),
                ElementsAre("0 Erro ao transferir o bem " + std::to_string(recente) +
                                ":A data da transferência não pode ser anterior à data de aquisição do bem!",
                            "1 Processo finalizado. Bens transferidos: 5; recusados: 1."));
    for (auto bem : bons)
        EXPECT_EQ(Db().ExecutarSQL(
                          "select CODIGOESTAB from PATBEMCONTACONTABIL where CODIGOBEM = :B and DATAFINAL is "
                          "null",
                          {{"B", bem}})
                      ->Field(0)
                      .AsInteger(),
                  3);
    // Zero means no transfer operation exists: the written-off asset was not touched, and the
    // refused one left no record.
    EXPECT_EQ(Operacao(vendido, 2), 0);
    EXPECT_EQ(Operacao(recente, 2), 0);
    // The progress indicator has to be closed when the batch ends.
    EXPECT_FALSE(p.TemProgresso());
}

// The person stops the batch after the second asset: the run says it was cancelled, never that it
// finished, and the assets after the stop stay where they were.
TEST_F(MovimentoProcessos, TransferenciaEmLoteCanceladaNaoDizFinalizado) {
    std::vector<std::int64_t> bens;
    for (int i = 0; i < 4; ++i) bens.push_back(BemFiscal());
    auto& p = Processo("TOvexDPTransferirPatBemLote", {{"pCodigoEmpresa", "1"},
                                                       {"pCodigoEstab", "3"},
                                                       {"pDataTransferencia", "15/03/2024"},
                                                       {"pCodigoBem", ""}});
    // Counts the calls of the hook, which is reached once for each asset transferred here.
    int vistos = 0;
    // The hook still does the real credit regeneration, so the transfers are complete, and asks
    // for the stop while the second asset is being moved. It captures the counter and the process
    // by reference, so it may not stay installed after this test.
    pack::RegeneracaoBem(Ctx()).SetRegerarCreditosDacon([&](kestro::app::Context& c, std::int64_t bem, kestro::Date d) {
        pack::TOvexServicosDACON::RegerarCreditosDaconBem(c, bem, d);
        if (++vistos == 2) p.SolicitarCancelamento();
    });
    // A cancelled batch still returns true. The summary line is what tells the two endings apart.
    ASSERT_TRUE(p.ExecutarPeloFramework());
    pack::RegeneracaoBem(Ctx()).SetRegerarCreditosDacon({});
    // The request arrives in the middle of the second asset, which is still finished and counted,
    // giving 2 of 4.
    EXPECT_THAT(Arvore(),
                ElementsAre("1 Processo cancelado pelo usuário: 2 de 4 bens processados. Bens transferidos: 2; recusados: 0."));
    // Assets are processed in the order they were created: the first two are now in branch 3 and
    // the last two are still in branch 1.
    for (std::size_t i = 0; i < bens.size(); ++i)
        EXPECT_EQ(Db().ExecutarSQL("select CODIGOESTAB from PATBEMCONTACONTABIL where CODIGOBEM = :B and DATAFINAL is "
                                   "null",
                                   {{"B", bens[i]}})
                      ->Field(0)
                      .AsInteger(),
                  i < 2 ? 3 : 1);
}

TEST_F(MovimentoProcessos, PainelDaTransferenciaHabilitaCentroELocalPelaFilial) {
    // Turned off before the panels are built, so the physical location must be disabled while the
    // cost centre is enabled.
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set UTILLOCALFISICO = '0'");
    for (const char* classe : {"TOvexDPTransferirPatBem", "TOvexDPTransferirPatBemLote"}) {
        // Nothing is run here. Setting the company and then the branch is enough for the panel to
        // decide which fields are enabled.
        auto& p = Processo(classe, {{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "2"}});
        EXPECT_TRUE(p.npqPowerParam().Param("pCodigoCentroCusto").Enabled()) << classe;
        EXPECT_FALSE(p.npqPowerParam().Param("pCodigoLocalFisico").Enabled()) << classe;
    }
}

// The command line's job mode: the write-off and its cancellation by class name and parameters.
TEST_F(MovimentoProcessos, BaixaECancelamentoEmModoJob) {
    const auto bem = BemFiscal();
    const auto antes = Foto(bem);
    std::ostringstream out, err;
    // The job returns an exit code, 0 for success, and writes the process's lines to the first
    // stream. Both streams are printed if the code is wrong.
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPBaixarPatBem",
                                  {{"pCodigoEmpresa", "1"},
                                   {"pCodigoBem", std::to_string(bem)},
                                   {"pTipoBaixa", "3"},
                                   {"pDataBaixa", "20/06/2024"},
                                   {"pSumaria", "Venda"}},
                                  out, err),
              0)
        << out.str() << err.str();
    EXPECT_THAT(out.str(), HasSubstr("Baixa realizada com sucesso!"));
    // A new stream for each job, so that a text check cannot be met by the output of an earlier
    // one.
    std::ostringstream out2;
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPCancelarBaixaPatBem",
                                  {{"pCodigoEmpresa", "1"},
                                   {"pCodigoBem", std::to_string(bem)},
                                   {"pCodigoControleBaixa", std::to_string(Operacao(bem, 1))}},
                                  out2, err),
              0)
        << out2.str() << err.str();
    // The two jobs cancel each other out, so the asset must match the snapshot taken before the
    // first.
    EXPECT_EQ(Foto(bem), antes);
    // A refusal makes the job fail.
    std::ostringstream out3;
    // Branch 9 does not exist. The job returns 1, and the reason is looked for in the normal
    // output stream.
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPTransferirPatBem",
                                  {{"pCodigoEmpresa", "1"},
                                   {"pCodigoBem", std::to_string(bem)},
                                   {"pDataTransferencia", "15/03/2024"},
                                   {"pCodigoEstab", "9"}},
                                  out3, err),
              1);
    EXPECT_THAT(out3.str(), HasSubstr("Campo \"Filial Destino\": o código 9 não está cadastrado."));
}

// The lists the cancellations pick their operation from: one row per operation, its rows summed.
TEST_F(MovimentoProcessos, ListasDeOperacoesUmaLinhaPorOperacao) {
    const auto bem = BemFiscal();
    // The asset now has two open allocations, so one operation writes two detail rows and the
    // lists have something to group.
    SegundaAlocacao(bem, 2);
    ASSERT_TRUE(Processo("TOvexDPTransferirPatBem", {{"pCodigoEmpresa", "1"},
                                                     {"pCodigoBem", std::to_string(bem)},
                                                     {"pDataTransferencia", "15/03/2024"},
                                                     {"pCodigoEstab", "3"}})
                    .ExecutarPeloFramework());
    ASSERT_TRUE(Processo("TOvexDPBaixarPatBem", {{"pCodigoEmpresa", "1"},
                                                 {"pCodigoBem", std::to_string(bem)},
                                                 {"pTipoBaixa", "2"},
                                                 {"pDataBaixa", "20/06/2024"},
                                                 {"pSumaria", "Perda"}})
                    .ExecutarPeloFramework());
    // The first allocation holds 10 units worth 1200 and the second brings the totals to 15 and
    // 1800. FProcesso is the write-off here, as the latest process built.
    EXPECT_DOUBLE_EQ(FProcesso->ParamValor("pValor"), 1800); // every open allocation
    // Each entry gives the list's class, the column with the operation's key, and the kind used to
    // look that key up.
    for (auto [classe, coluna, operacao] :
         {std::tuple{"TOvexDCPATCONTROLEBAIXA", "CODIGOCONTROLEBAIXA", 1},
          std::tuple{"TOvexDCPATCONTROLETRANSF", "CODIGOCONTROLETRANSF", 2}}) {
        auto& lista = dynamic_cast<kestro::TnDMClientDataSet&>(Ctx().CriarDM(classe));
        lista.Open();
        // One row is required before the fields are read. Two would mean that the allocations were
        // listed separately.
        ASSERT_EQ(lista.nClientDataSet().RecordCount(), 1) << classe;
        EXPECT_EQ(lista.nClientDataSet().FieldByName(coluna).AsInteger(), Operacao(bem, operacao));
        // The summed value and quantity are checked for the write-off list; for transfers the key
        // is enough.
        if (operacao == 1) {
            EXPECT_DOUBLE_EQ(lista.nClientDataSet().FieldByName("VALOR").AsFloat(), 1800);
            EXPECT_DOUBLE_EQ(lista.nClientDataSet().FieldByName("QUANTIDADE").AsFloat(), 15);
        }
    }
}

// Each cancellation's pick list holds only the operations of the company and asset on its panel,
// the newest first; with the asset left empty, the company's.
TEST_F(MovimentoProcessos, ConsultasDosCancelamentosSoDoBemDoPainel) {
    // The lists work within the session's company, so it is set before they are opened.
    Ctx().GetGlobals().SetExternalVar("gCodigoEmpresa", "1");
    Inserir("EMPRESA", {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Outra"}});
    std::vector<std::int64_t> bens{BemFiscal(), BemFiscal(), BemFiscal()};
    // The third asset moves to company 2, in its own row and in its allocation. It gets the same
    // operations as the others and must stay out of company 1's lists.
    Db().ExecutarSQLDireto("update PATBEM set CODIGOEMPRESA = 2 where CODIGOBEM = :B", {{"B", bens[2]}});
    Db().ExecutarSQLDireto("update PATBEMCONTACONTABIL set CODIGOEMPRESA = 2 where CODIGOBEM = :B", {{"B", bens[2]}});
    int reavaliacao = 0;
    for (auto bem : bens) {
        const auto cfg =
            Db().ExecutarSQL("select CODIGOCFGBEM from PATCFGBEM where CODIGOBEM = :B", {{"B", bem}})->Field(0);
        // March is stored before May, so a list in insertion order would fail the newest-first
        // check.
        for (int mes : {3, 5}) {
            // No operation of kind 0 is expected, so the first term is 0 and the key comes from
            // the month and the asset: asset 7 would get 4007 for March and 6007 for May. One key
            // then serves the operation, its write-off and its transfer.
            const auto op = Operacao(bem, 0) + 1000 * (mes + 1) + int(bem);
            Inserir("PATCONTROLEOPERACAO", {{"CODIGOCONTROLEOPERACAO", op}, {"CODIGOBEM", bem},
                                            {"DATAOPERACAO", D(1, mes, 2024)}, {"TIPOOPERACAO", 1}});
            const auto aloc = Db().ExecutarSQL("select CODIGOBEMCONTACONTABIL from PATBEMCONTACONTABIL where CODIGOBEM "
                                               "= :B", {{"B", bem}})->Field(0);
            Inserir("PATBAIXABEMCONTACONTABIL", {{"CODIGOBAIXABEMCONTACONTABIL", op}, {"CODIGOBEMCONTACONTABIL", aloc},
                                                 {"DATABAIXA", D(1, mes, 2024)}, {"QUANTIDADE", 1.0}, {"VALOR", 10.0},
                                                 {"TIPOBAIXA", 2}, {"CODIGOCONTROLEBAIXA", op}});
            // Company 1 is written even for the asset that belongs to company 2. Filtering on this
            // column would therefore let that asset's transfers into the list.
            Inserir("PATTRANSFBEMCONTACONTABIL", {{"CODIGOTRANSFBEMCONTACONTABIL", op}, {"CODIGOCONTROLETRANSF", op},
                                                  {"CODIGOBEMCONTACONTABIL", aloc}, {"CODIGOEMPRESA", 1},
                                                  {"CODIGOESTAB", 2}, {"DATATRANSF", D(1, mes, 2024)},
                                                  {"CONTACTB", 1010}, {"QUANTIDADE", 1.0}, {"VALOR", 10.0}});
            Inserir("PATREAVALIACAO", {{"CODIGOREAVALIACAO", ++reavaliacao}, {"CODIGOCFGBEM", cfg},
                                       {"DATA", D(1, mes, 2024)}, {"VALORANTIGO", 1200}, {"VALORNOVO", 1500},
                                       {"VALORRESIDUALENCARGO", 0}});
        }
    }
    // Names a cancellation process, the parameter that picks the operation, and the date column to
    // compare.
    struct Caso {
        const char* processo;
        const char* parametro;
        const char* coluna;
    };
    for (const Caso& c : {Caso{"TOvexDPCancelarBaixaPatBem", "pCodigoControleBaixa", "DATABAIXA"},
                          Caso{"TOvexDPCancelarTransferenciaPatBem", "pCodigoControleBaixa", "DATATRANSF"},
                          Caso{"TOvexDPCancelarCustoAtribuido", "pCodigoReavaliacao", "DATA"}}) {
        SCOPED_TRACE(c.processo);
        // Each process is tried with the second asset chosen and then with the asset left empty.
        for (const std::string& bem : {std::to_string(bens[1]), std::string()}) {
            auto& p = Processo(c.processo, {{"pCodigoEmpresa", "1"}, {"pCodigoBem", bem}});
            // Follows the path a panel takes to its pick list: the parameter names a dictionary
            // entry, the entry names the lookup class, and the parameter supplies the restrictions
            // drawn from the other fields of the panel.
            const kestro::TnpqParamItem& item = p.npqPowerParam().Param(c.parametro);
            const kestro::TnDictionaryEntry* entrada =
                Ctx().Singleton<kestro::TnDataDictionary>().Find(item.Def().Dictionary);
            ASSERT_NE(entrada, nullptr);
            // This pointer keeps the data module alive; the reference taken from it below must not
            // outlast the iteration.
            auto lista = Ctx().CriarDMNovo(entrada->LookupClass);
            auto& cadastro = dynamic_cast<kestro::TnDMClientDataSet&>(*lista);
            // The restrictions have to be in place before the list is opened, since opening it is
            // what reads the rows.
            cadastro.SetFiltroValores(item.RestricoesLookup());
            // The attributed costs are listed by asset only: the person is told to pick one first.
            if (bem.empty() && std::string(c.parametro) == "pCodigoReavaliacao") {
                // Opening without an asset must throw. There are then no rows to compare, so the
                // loop moves on.
                EXPECT_THROW(cadastro.Open(), kestro::Exception);
                continue;
            }
            cadastro.Open();
            kestro::TnClientDataSet& ds = cadastro.nClientDataSet();
            std::vector<std::string> linhas;
            for (ds.First(); !ds.Eof(); ds.Next())
                linhas.push_back(ds.FieldByName("CODIGOBEM").AsString() + " " + ds.FieldByName(c.coluna).AsString());
            const std::string b0 = std::to_string(bens[0]), b1 = std::to_string(bens[1]);
            // Without an asset, both assets of company 1 are listed, May before March, and on
            // equal dates the second asset comes before the first. With an asset, just its own two
            // rows remain.
            if (bem.empty())
                EXPECT_EQ(linhas, (std::vector<std::string>{b1 + " 01/05/2024", b0 + " 01/05/2024", b1 + " 01/03/2024",
                                                            b0 + " 01/03/2024"}));
            else
                EXPECT_EQ(linhas, (std::vector<std::string>{b1 + " 01/05/2024", b1 + " 01/03/2024"}));
        }
    }
    // The merge cancellation picks among the company's merged assets.
    Db().ExecutarSQLDireto("update PATBEM set BEMAGLUTINADO = '1'");
    // All three assets were marked as merged, so the company is the one thing that can narrow the
    // list to a single row. The session's company is changed along with the panel's.
    Ctx().GetGlobals().SetExternalVar("gCodigoEmpresa", "2");
    auto& p = Processo("TOvexDPCancelarAglutinacaoBem", {{"pCodigoEmpresa", "2"}});
    const kestro::TnpqParamItem& item = p.npqPowerParam().Param("pCodigoBem");
    // Here the lookup class is named by the parameter itself and not through a dictionary entry.
    auto lista = Ctx().CriarDMNovo(item.Def().LookupClass);
    auto& cadastro = dynamic_cast<kestro::TnDMClientDataSet&>(*lista);
    cadastro.SetFiltroValores(item.RestricoesLookup());
    cadastro.Open();
    ASSERT_EQ(cadastro.nClientDataSet().RecordCount(), 1);
    // The remaining row is the asset that was moved to company 2 at the start.
    EXPECT_EQ(cadastro.nClientDataSet().FieldByName("CODIGOBEM").AsInteger(), bens[2]);
}

// Cancelling a write-off is refused after a calculated period or a posted period of its date.
TEST_F(MovimentoProcessos, CancelarBaixaDepoisDeApuradoOuContabilizado) {
    const auto bem = BemFiscal();
    ASSERT_TRUE(Processo("TOvexDPBaixarPatBem", {{"pCodigoEmpresa", "1"},
                                                 {"pCodigoBem", std::to_string(bem)},
                                                 {"pTipoBaixa", "3"},
                                                 {"pDataBaixa", "20/06/2024"},
                                                 {"pSumaria", "Venda"}})
                    .ExecutarPeloFramework());
    // The key is read once and reused by both attempts, since neither of them may remove the
    // operation.
    const std::string operacao = std::to_string(Operacao(bem, 1));
    // Builds a new process for each attempt, expects it to be refused, and returns its lines, so
    // the two attempts differ only in the state of the periods.
    const auto cancelar = [&] {
        auto& p = Processo("TOvexDPCancelarBaixaPatBem", {{"pCodigoEmpresa", "1"},
                                                          {"pCodigoBem", std::to_string(bem)},
                                                          {"pCodigoControleBaixa", operacao}});
        EXPECT_FALSE(p.ExecutarPeloFramework());
        return Arvore();
    };
    // July is calculated and the write-off is dated 20 June, so a calculated period exists after
    // it.
    Inserir("PERIODOAPURADOPAT", {{"CODIGOEMPRESA", 1},
                                  {"DATAINICIAL", D(1, 7, 2024)},
                                  {"DATAFINAL", D(31, 7, 2024)},
                                  {"CODIGOUSUARIO", 1},
                                  {"DATAHORAUSUARIO", kestro::DateTime::Parse("01/08/2024 10:00")}});
    EXPECT_THAT(
        cancelar(),
        ElementsAre(
            "0 Não é possível cancelar a baixa pois existem períodos apurados após a data da mesma!"));
    // The calculated period is removed so that the next refusal can come from the posting alone.
    Db().ExecutarSQLDireto("delete from PERIODOAPURADOPAT");
    // June is the month of the write-off itself, so a posting of the same month is enough to block
    // the cancellation.
    pack::ControleContabilizacaoPat(Ctx()).InserirContabilizacaoPeriodo(1, 1, D(1, 6, 2024), D(1, 6, 2024));
    EXPECT_THAT(cancelar(),
                ElementsAre("0 Não é possível cancelar baixar o bem pois existem períodos contabilizados "
                            "após a data da baixa!"));
    // The asset is still marked as sold after both refusals.
    EXPECT_EQ(Situacao(bem), 2);
}

} // namespace
} // namespace ovex::test
