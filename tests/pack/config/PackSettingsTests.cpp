// The package's settings kept in the database (the customer switch) and the standard job
// registration run after a conversion.
#include "pack/PackFixture.h"

#include "pack/config/ConfiguracaoPacote.h"
#include "pack/config/InserirOuAtualizarJobCadastroPadrao.h"

#include "kestro/db/Database.h"

#include <gtest/gtest.h>

using namespace pack;

namespace {

class PackSettings : public ovex::test::PackFixture {};

TEST_F(PackSettings, TheCustomerSwitchIsOffUntilSet) {
    EXPECT_FALSE(EhVantrel(Ctx()));
    EXPECT_EQ(LerConfiguracaoPacote(Ctx(), "EhVantrel"), std::nullopt);

    SetEhVantrel(Ctx(), true);
    EXPECT_TRUE(EhVantrel(Ctx()));
    EXPECT_EQ(LerConfiguracaoPacote(Ctx(), "ehvantrel"), "1");
    SetEhVantrel(Ctx(), false);
    EXPECT_FALSE(EhVantrel(Ctx()));

    // Any other text is off; keys ignore case, one row per key.
    GravarConfiguracaoPacote(Ctx(), "EhVantrel", "S");
    EXPECT_FALSE(EhVantrel(Ctx()));
    GravarConfiguracaoPacote(Ctx(), "ehvantrel", "1");
    EXPECT_TRUE(EhVantrel(Ctx()));
    EXPECT_EQ(Db().PegarValorCampo("PATCONFIGURACAOPACOTE", "count(*)", "").AsInteger(), 1);
}

TEST_F(PackSettings, JobRegistrationLeavesOneRowPerJobAndKeepsTheParameters) {
    const auto& jobs = TnInserirOuAtualizarJobCadastroPadrao::Jobs();
    ASSERT_FALSE(jobs.empty());
    TnInserirOuAtualizarJobCadastroPadrao::Executar(Ctx());
    TnInserirOuAtualizarJobCadastroPadrao::Executar(Ctx());
    EXPECT_EQ(Db().PegarValorCampo("JOBCADASTRO", "count(*)", "").AsInteger(), std::int64_t(jobs.size()));
    EXPECT_EQ(
        Db().PegarValorCampo("JOBCADASTRO", "DESCRICAO", "NOMECLASSE = 'TOvexDPContabilizarBem'").AsString(),
        "Contabilização dos Movimentos");

    // An older description is brought up to date; what the user set as parameters stays.
    Db().ExecutarSQLDireto("update JOBCADASTRO set DESCRICAO = 'Antiga', PARAMETROS = 'pCodigoEmpresa=1'");
    TnInserirOuAtualizarJobCadastroPadrao::Executar(Ctx());
    const auto row = Db().PegarValoresCampo("JOBCADASTRO", "DESCRICAO, PARAMETROS",
                                            "NOMECLASSE = 'TOvexDPContabilizarBem'");
    EXPECT_EQ(row[0].AsString(), "Contabilização dos Movimentos");
    EXPECT_EQ(row[1].AsString(), "pCodigoEmpresa=1");

    // Inside a transaction that is rolled back it leaves nothing.
    Db().ExecutarSQLDireto("delete from JOBCADASTRO");
    Db().StartTransaction(1);
    TnInserirOuAtualizarJobCadastroPadrao::Executar(Ctx());
    Db().RollBack(1);
    EXPECT_EQ(Db().PegarValorCampo("JOBCADASTRO", "count(*)", "").AsInteger(), 0);
}

} // namespace
