// "Unidades Produzidas por Mês": the month's grid, its marks, and the figures stored with the
// charges they change.
#include "OvexPkPb/bens/BemFixture.h"

#include "pack/encargos/OvexServicos.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParamTab.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::TnClientDataSet;
using kestro::Value;
using testing::ElementsAre;
using testing::HasSubstr;

// Runs the monthly units process against the test database. BemUnidades stores an asset with its
// configuration and charges, Abrir opens the process for a month, and Informar changes a figure in
// the grid. Gravar, called by the tests, stores the figures and rebuilds the charges, which
// EncargoAbril then reads from the table.
class UnidadeProduzida : public BemFixture {
protected:
    void SetUp() override {
        BemFixture::SetUp();
    }
    void TearDown() override {
        // The process was created on the context, so it is released before the base fixture takes
        // that down.
        FProcesso.reset();
        BemFixture::TearDown();
    }

    // An asset of 1,000.00 acquired on 10/03/2024 with a units configuration: capacity 1,000,
    // estimate 100 a month (100.00 a month while no figure is entered).
    void BemUnidades(long long codigo, long long numero, const kestro::db::NamedParams& cfg = {}) {
        InserirBem(codigo, 1, numero, 0);
        InserirAlocacao(codigo, codigo, 1, 10, 1000);
        // The configuration gets the asset's own number as its key, which is why tests can filter
        // CODIGOCFGBEM by asset.
        kestro::db::NamedParams row{{"CODIGOCFGBEM", Value(codigo)},
                                    {"CODIGOEMPRESA", 1},
                                    {"CODIGOBEM", Value(codigo)},
                                    {"TIPODEPRECIACAO", 4},
                                    {"TIPOCONFIGURACAO", 1},
                                    {"DATAINICIAL", D(2024, 3, 10)},
                                    {"VALORSOCIETARIO", 1000.0},
                                    {"VALORRESIDUAL", 0.0},
                                    {"PRODUCAOMENSALUNIDADES", 100.0},
                                    {"PRODUCAOTOTALUNIDADES", 1000.0}};
        // Replaces values of columns already listed above. A name not in the row is dropped
        // without notice, so other columns have to be changed by an update afterwards.
        for (const auto& c : cfg)
            for (auto& r : row)
                if (r.Name == c.Name) r.Val = c.Val;
        Inserir("PATCFGBEM", row);
        // Builds the charges from the estimate, so that a test has a stored 100.00 for April to
        // compare with before any figure is entered.
        pack::TOvexServicos::RegerarEncargos(Ctx(), codigo, kestro::Date());
    }

    kestro::TnDMPowerParamTab& Abrir(const std::string& periodo = "04/2024") {
        // Ownership passes from the created process to FProcesso, and an earlier process is
        // destroyed. A reference returned by a previous call is then no longer valid.
        FProcesso.reset(static_cast<kestro::TnDMPowerParamTab*>(
            kestro::CriarProcessoNovo(Ctx(), "TOvexDPCfgBemUnidadeProduzida").release()));
        FProcesso->SetParam("pCodigoEmpresa", "1");
        FProcesso->SetParam("pPeriodo", periodo);
        // Both parameters must be set before this runs, since it reads the month and fills the
        // grid. A failure is reported with the process's own messages.
        EXPECT_TRUE(FProcesso->ExecutarPeloFramework()) << Erros();
        return *FProcesso;
    }
    // Asset codes in the order of the grid. The walk leaves the cursor past the last row, so
    // callers locate a row again before reading fields.
    std::vector<long long> Bens() {
        std::vector<long long> bens;
        TnClientDataSet& ds = FProcesso->nClientDataSet();
        for (ds.First(); !ds.Eof(); ds.Next()) bens.push_back(ds.FieldByName("CodigoBem").AsInteger());
        return bens;
    }
    // Enters a figure in the grid's row for the asset, and a null Value clears it. Post ends the
    // edit in the grid; the tables change with Gravar.
    void Informar(long long bem, const Value& valor) {
        TnClientDataSet& ds = FProcesso->nClientDataSet();
        ASSERT_TRUE(ds.Locate("CodigoBem", Value(bem)));
        ds.Edit();
        ds.FieldByName("producaoMensalInformada").SetValue(valor);
        ds.Post();
    }
    // Flattens the message tree to one text per line, whatever the depth, so a test can search it
    // for part of a message.
    std::string Erros() {
        std::string texto;
        FProcesso->GetMsgTree().Walk([&](const kestro::TnMsgNode& n, int) { texto += n.Texto() + "\n"; });
        return texto;
    }
    // Sums the asset's type 1 charges for the period ending on 30 April 2024.
    double EncargoAbril(long long bem) {
        return Ler("PATENCCONTACONTABIL", "sum(VALOR)",
                   "CODIGOBEM = " + std::to_string(bem) + " and DATAFINAL = '2024-04-30' and TIPOENCARGO = 1")
            .AsFloat();
    }

    // Kept between helper calls because the grid, the pending marks and the messages belong to one
    // run of the process.
    kestro::TnPtr<kestro::TnDMPowerParamTab> FProcesso;
};

TEST_F(UnidadeProduzida, MesMostraOsBensAtivosComConfiguracaoVigenteNoFimDoMes) {
    BemUnidades(101, 30);
    BemUnidades(102, 20, {{"DATAINICIAL", D(2024, 4, 20)}});                  // starts in the month
    BemUnidades(103, 10);                                                     // ends on the 20th
    // DATAFINAL is not among the columns BemUnidades writes, so it is set here. What counts is 30
    // April: a start on the 20th is in, an end on the 20th is out.
    Db().ExecutarSQLDireto("update PATCFGBEM set DATAFINAL = '2024-04-20' where CODIGOCFGBEM = 103");
    BemUnidades(104, 5);                                                      // sold
    Db().ExecutarSQLDireto("update PATBEM set SITUACAO = 2 where CODIGOBEM = 104");
    BemUnidades(105, 6, {{"TIPOCONFIGURACAO", 2}});                           // fair value
    // DATACFG is the first day of the month, the date under which a month's figure is stored and
    // looked up. Asset 101 thus opens with 80, beside its estimate of 100.
    Inserir("PATCFGBEMUNIDADEPRODUZIDA", {{"CODIGOCFGBEMUNIDADEPRODUZIDA", 7}, {"CODIGOCFGBEM", 101},
                                          {"DATACFG", D(2024, 4, 1)}, {"UNIDADESPRODUZIDAS", 80.0}});
    auto& p = Abrir();
    // Assets 104, 103 and 105 have lower numbers, so one let in by mistake would show up ahead of
    // these two.
    EXPECT_THAT(Bens(), ElementsAre(102, 101)); // by asset number
    TnClientDataSet& ds = p.nClientDataSet();
    ASSERT_TRUE(ds.Locate("CodigoBem", Value(101LL)));
    EXPECT_DOUBLE_EQ(ds.FieldByName("producaoMensalInformada").AsFloat(), 80);
    EXPECT_DOUBLE_EQ(ds.FieldByName("producaoMensalUnidades").AsFloat(), 100);
    // Loading a stored figure is not a change.
    EXPECT_FALSE(p.TemAlteracao());
    EXPECT_THROW(ds.Append(), kestro::Exception); // "Não é permitido inserir registros."
}

TEST_F(UnidadeProduzida, InformarAlterarELimparGravamOMesERegeramOsEncargos) {
    BemUnidades(101, 1);
    auto& p = Abrir();
    // March used 100 of the 1,000 units at the estimate, which leaves 900.00 over 900 units, or
    // 1.00 a unit. April is then 150 x 1.00.
    Informar(101, 150.0);
    EXPECT_TRUE(p.TemAlteracao());
    ASSERT_TRUE(p.Gravar()) << Erros();
    EXPECT_EQ(Contar("PATCFGBEMUNIDADEPRODUZIDA", "CODIGOCFGBEM = 101 and DATACFG = '2024-04-01'"), 1);
    const Value chave = Ler("PATCFGBEMUNIDADEPRODUZIDA", "CODIGOCFGBEMUNIDADEPRODUZIDA", "CODIGOCFGBEM = 101");
    EXPECT_DOUBLE_EQ(EncargoAbril(101), 150); // 900 left over 900 units left
    EXPECT_FALSE(p.TemAlteracao());

    Informar(101, 120.0);
    ASSERT_TRUE(p.Gravar()) << Erros();
    // The same key shows that the month's row was updated, not deleted and inserted again.
    EXPECT_EQ(Ler("PATCFGBEMUNIDADEPRODUZIDA", "CODIGOCFGBEMUNIDADEPRODUZIDA", "CODIGOCFGBEM = 101"), chave);
    EXPECT_DOUBLE_EQ(Ler("PATCFGBEMUNIDADEPRODUZIDA", "UNIDADESPRODUZIDAS", "CODIGOCFGBEM = 101").AsFloat(), 120);
    // April is worked out afresh from what March left, 120 x 1.00, and does not build on the
    // 150.00 it replaces.
    EXPECT_DOUBLE_EQ(EncargoAbril(101), 120);

    // The action works on the current row, so the asset is located first.
    ASSERT_TRUE(p.nClientDataSet().Locate("CodigoBem", Value(101LL)));
    ASSERT_TRUE(p.ExecutarAction("actLimparValor"));
    ASSERT_TRUE(p.Gravar()) << Erros();
    // Clearing removes the month's row instead of storing a zero, which would mean that nothing
    // was produced.
    EXPECT_EQ(Contar("PATCFGBEMUNIDADEPRODUZIDA"), 0);
    EXPECT_DOUBLE_EQ(EncargoAbril(101), 100); // the estimate again
}

// Pending while any row differs from what is stored; a row set back to its figure is clean again.
TEST_F(UnidadeProduzida, PendenciaSegueTodasAsLinhas) {
    BemUnidades(101, 1);
    BemUnidades(102, 2);
    auto& p = Abrir();
    Informar(101, 50.0);
    Informar(102, 60.0);
    // The last row touched is back as it was while 101 still holds 50, so the answer cannot be
    // taken from the latest edit alone.
    Informar(102, Value());
    EXPECT_TRUE(p.TemAlteracao());
    Informar(101, Value());
    EXPECT_FALSE(p.TemAlteracao());
    TnClientDataSet& ds = p.nClientDataSet();
    // With both figures cleared again, each row must carry the mark 1 for agreeing with what is
    // stored.
    for (ds.First(); !ds.Eof(); ds.Next()) EXPECT_EQ(ds.FieldByName("dadoBanco").AsInteger(), 1);
}

TEST_F(UnidadeProduzida, MesContabilizadoNaoAbre) {
    BemUnidades(101, 1);
    // The posting is for June, after the month asked for. Changing April would alter the charges
    // of later months, so a later posting closes it as well.
    Contabilizar(1, 2, D(2024, 6, 1));
    // Built here and not through Abrir, which expects the process to open.
    FProcesso.reset(static_cast<kestro::TnDMPowerParamTab*>(
        kestro::CriarProcessoNovo(Ctx(), "TOvexDPCfgBemUnidadeProduzida").release()));
    FProcesso->SetParam("pCodigoEmpresa", "1");
    FProcesso->SetParam("pPeriodo", "04/2024");
    EXPECT_FALSE(FProcesso->ExecutarPeloFramework());
    EXPECT_THAT(Erros(), HasSubstr("Existem contabilizações no período ou posteriores ao período informado!"));
    EXPECT_TRUE(FProcesso->nClientDataSet().IsEmpty());
}

// The failure is shown and the figures stay on screen; nothing of the save is kept.
TEST_F(UnidadeProduzida, FalhaAoGravarMostraOErroEMantemAGrade) {
    BemUnidades(101, 1);
    BemUnidades(102, 2);
    auto& p = Abrir();
    Db().ExecutarDDL("CREATE EXCEPTION E_TESTE_UNID 'falha forçada'");
    // Set up after BemUnidades, which inserts charges for 102 itself and would trip it. The
    // trigger strikes asset 102 alone, so whatever was written for 101 has to be undone along with
    // it.
    Db().ExecutarDDL("CREATE TRIGGER TG_TESTE_UNID FOR PATENCCONTACONTABIL BEFORE INSERT AS BEGIN "
                     "IF (NEW.CODIGOBEM = 102) THEN EXCEPTION E_TESTE_UNID; END");
    Informar(101, 150.0);
    Informar(102, 150.0);
    EXPECT_FALSE(p.Gravar());
    EXPECT_THAT(Erros(), HasSubstr("falha forçada"));
    // Neither asset keeps a row, although the charges of 101 had no error of their own.
    EXPECT_EQ(Contar("PATCFGBEMUNIDADEPRODUZIDA"), 0);
    EXPECT_DOUBLE_EQ(EncargoAbril(101), 100); // the estimate, as before
    // The figures are still unsaved, so they must count as pending and remain in the grid for
    // another try.
    EXPECT_TRUE(p.TemAlteracao());
    ASSERT_TRUE(p.nClientDataSet().Locate("CodigoBem", Value(101LL)));
    EXPECT_DOUBLE_EQ(p.nClientDataSet().FieldByName("producaoMensalInformada").AsFloat(), 150);
    // The failed save must also end its transaction; one left open would take in whatever is
    // written next.
    EXPECT_FALSE(Db().InTransaction(1));
}

} // namespace
} // namespace ovex::test
