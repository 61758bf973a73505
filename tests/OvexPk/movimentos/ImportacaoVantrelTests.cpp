// The customer's movement import over a table with a write-off, a transfer, a movement the
// transfer refuses and one whose asset does not exist: applied, applied, pending with its reason,
// pending with its reason; run again, nothing is applied twice.
#include "pack/movimentos/MovimentosFixture.h"

#include "pack/config/ConfiguracaoPacote.h"

#include "kestro/app/Action.h"
#include "kestro/app/ClassInfo.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/process/MsgTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Runs the import process directly, without a window, over movements seeded by Movimento. Importar
// can be called repeatedly in one test: it builds a new process each time over the same table,
// which is how the second run is compared with the first. Situacoes shows the mark on each
// movement and Operacoes counts what was really applied to an asset.
class ImportacaoVantrel : public MovimentosFixture {
protected:
    void SetUp() override {
        MovimentosFixture::SetUp();
        for (const char* plugin : {OVEX_PKPB_PLUGIN, OVEX_PK_PLUGIN})
            ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(plugin)) << testing::PrintToString(Ctx().Plugins().Falhas());
    }
    void TearDown() override {
        // The process and the other owned objects are destroyed while the plug-ins that hold their
        // code are still loaded.
        FProcesso.reset();
        Ctx().Classes().DestroyAllOwned();
        Ctx().Plugins().DescarregarTodos();
        MovimentosFixture::TearDown();
    }
    void Movimento(int id, int tipo, kestro::Date dt, std::int64_t bem, int destino, const std::string& descr) {
        // Asset 0 matches no row, so both values come back null. They are replaced by number
        // 999999 and addition 0, which gives the movement an asset that does not exist.
        const kestro::Values numero = Db().PegarValoresCampo("PATBEM", "NUMEROBEM, ADICAO", "CODIGOBEM = :B", {{"B", bem}});
        Inserir("MOVTO_IMOB_DRAVIK",
                {{"MOVIMOBDVK_ID", id}, {"TP_REQ", tipo}, {"DT", dt}, {"CD_UNID_DEST", destino},
                 {"DESCR", descr}, {"NRO_IMOB", numero[0].IsNull() ? kestro::Value(999999LL) : numero[0]},
                 {"ADICAO_IMOB", numero[1].IsNull() ? kestro::Value(0) : numero[1]}, {"NRO_CONTACTB", 1010}});
    }
    std::vector<std::string> Importar() {
        FProcesso = kestro::CriarProcessoNovo(Ctx(), "TOvexTransfBaixaBemVantrel");
        FProcesso->Inicializar();
        FProcesso->SetParam("pTipoRequisicao", "2;1");
        FProcesso->SetParam("pCodigoEmpresa", "1");
        // The run counts as successful even when some movements are refused; refusals are reported
        // as lines of the tree.
        EXPECT_TRUE(FProcesso->ExecutarPeloFramework());
        std::vector<std::string> linhas;
        FProcesso->GetMsgTree().Walk([&](const kestro::TnMsgNode& n, int) {
            // Each line starts with the number of its kind, so the tests can tell a refusal, 0,
            // from a notice, 1.
            linhas.push_back(std::to_string(int(n.Tipo())) + " " + n.Texto());
        });
        return linhas;
    }
    std::vector<std::string> Situacoes() {
        std::vector<std::string> s;
        // A null mark reads as 0, the same as pending.
        const auto ds = Db().ExecutarSQL("select MOVIMOBDVK_ID, coalesce(SIT, 0) from MOVTO_IMOB_DRAVIK order by 1");
        for (int r = 0; r < ds->RecordCount(); ++r)
            s.push_back(ds->Row(std::size_t(r))[0].AsString() + ":" + ds->Row(std::size_t(r))[1].AsString());
        return s;
    }
    int Operacoes(std::int64_t bem) {
        return int(Db().PegarValorCampo("PATCONTROLEOPERACAO", "count(*)", "CODIGOBEM = :B", {{"B", bem}}).AsInteger());
    }
    kestro::TnPtr<kestro::TnDMPowerParam> FProcesso;
};

TEST_F(ImportacaoVantrel, AplicaMarcaEDeixaPendenteORecusado) {
    const auto baixa = BemFiscal();
    const auto transf = BemFiscal();
    // This asset is created already written off, which is why its transfer is refused.
    const auto vendido = BemFiscal(1, 10, 2);
    // Makes the description 115 characters long: 15 of text and 100 of filler, well past the limit
    // tested below.
    const std::string longa(100, 'x');
    Movimento(1, 2, D(15, 6, 2024), baixa, 0, "Perda do torno " + longa);
    Movimento(2, 1, D(20, 3, 2024), transf, 3, "Mudança");
    Movimento(3, 1, D(20, 3, 2024), vendido, 3, "Mudança");
    Movimento(4, 2, D(20, 3, 2024), 0, 0, "Sem bem");

    const std::vector<std::string> primeira = Importar();
    EXPECT_THAT(Situacoes(), ElementsAre("1:1", "2:1", "3:0", "4:0")) << testing::PrintToString(primeira);
    EXPECT_THAT(primeira, testing::Contains("1 Movimentação 4: o bem número 999999 adição 0 não está cadastrado; a "
                                            "movimentação continua pendente."));
    EXPECT_THAT(primeira, testing::Contains(HasSubstr("0 Encontrado Problema ao Fazer a Integração do Bem: " +
                                                      std::to_string(vendido) + "!  Mensagem Original: Erro ao "
                                                                                "transferir o bem")));
    EXPECT_THAT(primeira, testing::Contains("1 Os Bens Relacionados acima não foram integrados! Favor verificar."));
    // The write-off on the month's first day with the description cut; the transfer likewise.
    EXPECT_EQ(Db().PegarValorCampo("PATBEM", "SITUACAO", "CODIGOBEM = :B", {{"B", baixa}}).AsInteger(), 1);
    // Field 1 is the summary. The description is cut to 75 characters, the 15 of text plus 60 of
    // the filler, and the fixed prefix is added outside that limit.
    EXPECT_EQ(Db().ExecutarSQL("select B.DATABAIXA, B.SUMARIABAIXA from PATBAIXABEMCONTACONTABIL B join "
                               "PATBEMCONTACONTABIL A on A.CODIGOBEMCONTACONTABIL = B.CODIGOBEMCONTACONTABIL where "
                               "A.CODIGOBEM = :B",
                               {{"B", baixa}})
                  ->Field(1)
                  .AsString(),
              "Baixa referente ao Bem: " + ("Perda do torno " + longa).substr(0, 75));
    // The movement is dated 20 March, but the new allocation starts on 1 March.
    EXPECT_EQ(Db().ExecutarSQL("select CODIGOESTAB, DATAINICIAL from PATBEMCONTACONTABIL where CODIGOBEM = :B and "
                               "DATAFINAL is null",
                               {{"B", transf}})
                  ->Row(0)[1]
                  .AsDate(),
              D(1, 3, 2024));
    // The refused transfer must leave no operation record behind.
    EXPECT_EQ(Operacoes(vendido), 0);

    // Again: the processed rows are never read again; the refused one is refused again.
    const int antes = Operacoes(baixa) + Operacoes(transf);
    const std::vector<std::string> segunda = Importar();
    EXPECT_EQ(Operacoes(baixa) + Operacoes(transf), antes);
    EXPECT_THAT(Situacoes(), ElementsAre("1:1", "2:1", "3:0", "4:0"));
    EXPECT_THAT(segunda, testing::Not(testing::Contains(HasSubstr("Baixa realizada com sucesso!"))));
    // The refused movement must not leave its transaction open.
    EXPECT_FALSE(Db().InTransaction(1));
}

TEST_F(ImportacaoVantrel, EmpresaZeroEMenuSoNoCliente) {
    FProcesso = kestro::CriarProcessoNovo(Ctx(), "TOvexTransfBaixaBemVantrel");
    FProcesso->Inicializar();
    FProcesso->SetParam("pTipoRequisicao", "2");
    // Company zero is refused by the run itself, which returns false, unlike a refused movement.
    FProcesso->SetParam("pCodigoEmpresa", "0");
    EXPECT_FALSE(FProcesso->ExecutarPeloFramework());
    EXPECT_TRUE(FProcesso->GetMsgTree().TemErro());
    // The two lists are filled before and after the customer flag is set. The order matters,
    // because the flag stays on in the context once set.
    kestro::app::ActionList sem;
    Ctx().Classes().Find("TOvexTransfBaixaBemVantrel")->GerarPrincAction(sem, kestro::app::ModuleSet{kestro::app::ModuloPatrimonio}, Ctx());
    EXPECT_EQ(sem.Count(), 0u);
    pack::SetEhVantrel(Ctx(), true);
    kestro::app::ActionList com;
    Ctx().Classes().Find("TOvexTransfBaixaBemVantrel")->GerarPrincAction(com, kestro::app::ModuleSet{kestro::app::ModuloPatrimonio}, Ctx());
    EXPECT_EQ(com.Count(), 1u);
}

} // namespace
} // namespace ovex::test
