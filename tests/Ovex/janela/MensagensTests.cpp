// Messages name parameters and fields by their captions, in the window and in job mode alike.
#include "janela/JanelaFixture.h"

#include "QtTestApp.h"

#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro/app/Context.h"
#include "kestro/db/Database.h"
#include "kestro/process/JobRunner.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <sstream>

namespace ovex::test {
namespace {

using kestro::test::Texto;

// Checks that the same missing value produces the same sentence by two routes. SetUp stores
// company 1 with its configuration and makes it, with user ana, the current one in the globals.
// The test then runs one process from its window and again through ExecutarJob, both times without
// pCodigobem.
class Mensagens : public JanelaFixture {
protected:
    void SetUp() override {
        JanelaFixture::SetUp();
        Db().ExecutarSQLDireto("insert into EMPRESA values (1, 'Indústria Exemplo')");
        InserirCfgEmpresaPat(1);
        kestro::app::Globals& g = Ctx().GetGlobals();
        g.SetUsuario(1, "ana");
        g.SetExternalVar("gCodigoEmpresa", "1");
        g.SetExternalVar("gCodigoEmpresaAtiva", "1");
    }
};

TEST_F(Mensagens, AMissingParameterIsNamedByItsCaptionInTheWindowAndInJobMode) {
    AbrirJanelaPrincipal();
    Acionar("actTOvexDPRecalculoEncargo");
    auto* janela = dynamic_cast<kestro::qt::JanelaProcesso*>(Janela().Area().activeSubWindow()->widget());
    ASSERT_NE(janela, nullptr);
    kestro::qt::PainelParametros& painel = janela->Painel();
    EXPECT_EQ(Texto(painel.Rotulo("pCodigoEmpresa")), "Empresa *");
    EXPECT_EQ(Texto(painel.Rotulo("pCodigobem")), "Bem *");
    // Nothing has been typed for pCodigobem, so the run stops at that field. The message drops the
    // " *" that the label carries.
    janela->ExecutarAcao("actExecutar");
    EXPECT_EQ(Texto(painel.Erro("pCodigobem")), "Informe o campo \"Bem\"");

    std::ostringstream out, err;
    // The company and period are given so that the asset is what the job misses. It must return 1
    // and write the sentence to out, not err, after "ERRO: ".
    const int code = kestro::ExecutarJob(Ctx(), "TOvexDPRecalculoEncargo",
                                         {{"pCodigoEmpresa", "1"}, {"pPeriodoInicial", "01/2024"}}, out, err);
    EXPECT_EQ(code, 1) << err.str();
    EXPECT_NE(out.str().find("ERRO: Informe o campo \"Bem\""), std::string::npos) << out.str();
}

} // namespace
} // namespace ovex::test
