// The plain registers of the legacy structure (percentages, write-offs, calculated months) and the
// calculated-periods consultation, created by name from the loaded plug-ins.
#include "OvexPkPb/antigo/LegadoFixture.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParamGrid.h"

#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::EnField;
using kestro::TnClientDataSet;
using kestro::Value;

// Item 1, of 10/01/2023 with 10 units for 1,000.00, is the one the percentages and write-offs hang
// on. A process is kept in FProcesso so that it can be let go before the context it was created
// from.
class RegistrosLegado : public LegadoFixture {
protected:
    void SetUp() override {
        LegadoFixture::SetUp();
        InserirItem(1, 1, D(2023, 1, 10), 10, 1000);
    }
    void TearDown() override {
        FProcesso.reset();
        LegadoFixture::TearDown();
    }
    // Written straight to the table, so a test can place a span that the register's own checks
    // would have to judge.
    void Percentual(kestro::Date inicio, kestro::Date fim, double percentual) {
        Inserir("PATRIMONIOOBJPERC", {{"CODIGOEMPRESA", 1},
                                      {"CODIGOPATRIMONIOOBJCTB", Value(1LL)},
                                      {"DATAINICIAL", inicio},
                                      {"DATAFINAL", fim},
                                      {"PERCENTUAL", percentual}});
    }
    kestro::TnPtr<kestro::TnDMPowerParam> FProcesso;
};

TEST_F(RegistrosLegado, PercentageSpansAreRefusedWhenTheyCannotHold) {
    // With January and February calculated, 01/03/2023 is the first day on which a new span may
    // start.
    Apurar(D(2023, 1, 1), D(2023, 2, 28));
    Percentual(D(2023, 6, 1), D(2023, 12, 31), 20);
    kestro::TnDMClientDataSet& cad = Cadastro("TOvexDMPatrimonioObjPerc");
    cad.CriarForm();
    TnClientDataSet& ds = cad.nClientDataSet();
    struct Caso {
        kestro::Date inicio, fim;
        double percentual;
        const char* campo;
        const char* mensagem;
    };
    // The order matters, as the second case is saved and stays for the rest. The first starts
    // inside calculated February, though it ends in a free month. The fourth shares a single day,
    // 01/06, with the stored span, which is enough to overlap because both ends count.
    const Caso casos[] = {
        {D(2023, 2, 10), D(2023, 4, 30), 15, "DATAINICIAL",
         "Já foi efetuada a apuração no período da data inicial. Exclua a apuração para poder cadastrar esta data."},
        {D(2023, 3, 1), D(2023, 3, 31), 15, "", ""},
        {D(2023, 4, 1), D(2023, 3, 31), 15, "DATAFINAL", "A data final não pode ser anterior à data inicial."},
        {D(2023, 5, 1), D(2023, 6, 1), 15, "DATAINICIAL",
         "O período informado sobrepõe o percentual de 01/06/2023 a 31/12/2023 do item."},
        {D(2024, 1, 1), D(2024, 12, 31), -1, "PERCENTUAL", "O percentual não pode ser negativo."},
    };
    for (const Caso& c : casos) {
        ds.Append();
        ds.FieldByName("CODIGOPATRIMONIOOBJCTB").SetValue(Value(1LL));
        ds.FieldByName("DATAINICIAL").SetValue(c.inicio);
        ds.FieldByName("DATAFINAL").SetValue(c.fim);
        ds.FieldByName("PERCENTUAL").SetValue(c.percentual);
        try {
            ds.Post();
            // Reaching this line means the row was saved, which is right just for the span of
            // March.
            EXPECT_STREQ(c.campo, "") << "saved: " << c.mensagem;
        } catch (const EnField& e) {
            EXPECT_EQ(e.FieldName(), c.campo);
            EXPECT_EQ(e.Message(), c.mensagem);
            // The refused row is dropped so that the next Append starts a new one.
            ds.Cancel();
        }
    }
    // The span from June that was there before and the one of March that was saved.
    EXPECT_EQ(Contar("PATRIMONIOOBJPERC"), 2);
    // Before the item's date, named by the field's caption.
    Db().ExecutarSQLDireto("delete from PERIODOAPURADOPAT");
    // With the calculated months gone and no other span in January, the item's date of 10/01/2023
    // is the one reason left to refuse a start on the 9th.
    ds.Append();
    ds.FieldByName("CODIGOPATRIMONIOOBJCTB").SetValue(Value(1LL));
    ds.FieldByName("DATAINICIAL").SetValue(D(2023, 1, 9));
    ds.FieldByName("DATAFINAL").SetValue(D(2023, 1, 31));
    ds.FieldByName("PERCENTUAL").SetValue(10.0);
    try {
        ds.Post();
        ADD_FAILURE() << "a span before the item was saved";
    } catch (const EnField& e) {
        EXPECT_EQ(e.Message(), "A Data Inicial não pode ser anterior à data de cadastro do item.");
    }
    // The refused row is still being inserted, so correcting its start is enough to save it. A
    // span may begin on the item's own day.
    ds.FieldByName("DATAINICIAL").SetValue(D(2023, 1, 10));
    ds.Post();
    EXPECT_EQ(Contar("PATRIMONIOOBJPERC"), 3);
}

TEST_F(RegistrosLegado, DeletingAPercentageChecksEveryCalculatedMonthItCovers) {
    Percentual(D(2023, 1, 10), D(2023, 12, 31), 20);
    // Only June is calculated: the span's start is free, its middle is not.
    Inserir("PERIODOAPURADOPAT", {{"CODIGOEMPRESA", 1},
                                  {"DATAINICIAL", D(2023, 6, 1)},
                                  {"DATAFINAL", D(2023, 6, 30)},
                                  {"CODIGOUSUARIO", 1},
                                  {"DATAHORAUSUARIO", kestro::DateTime(D(2023, 7, 1))}});
    kestro::TnDMClientDataSet& cad = Cadastro("TOvexDMPatrimonioObjPerc");
    cad.CriarForm();
    // Testing just the first or last month of the span would let this through: it runs from 10/01
    // to 31/12 and June lies between.
    EXPECT_THROW(cad.nClientDataSet().Delete(), EnField);
    EXPECT_EQ(Contar("PATRIMONIOOBJPERC"), 1);
    Db().ExecutarSQLDireto("delete from PERIODOAPURADOPAT");
    // The refused delete left the row where it was, so the same call removes it once no calculated
    // month stands in the way.
    cad.nClientDataSet().Delete();
    EXPECT_EQ(Contar("PATRIMONIOOBJPERC"), 0);
}

TEST_F(RegistrosLegado, WriteOffsAndCalculatedMonthsAreShownAndNeverRewritten) {
    // A write-off of 4 of the 10 units, for 400.00 of the 1,000.00.
    Inserir("PATRIMONIOOBJBAIXA", {{"CODIGOEMPRESA", 1},
                                   {"CODIGOPATRIMONIOOBJCTB", Value(1LL)},
                                   {"SEQ", 1},
                                   {"CODIGOESTAB", 1},
                                   {"CONTACTB", Value(1231LL)},
                                   {"TIPOBAIXA", 2},
                                   {"DATABAIXA", D(2023, 7, 1)},
                                   {"QUANTIDADE", 10},
                                   {"VALORPATRIMONIO", 1000.0},
                                   {"QUANTIDADEBAIXA", 4},
                                   {"VALORBAIXA", 400.0},
                                   {"CODIGOUSUARIO", 1},
                                   {"DATAHORAUSUARIO", kestro::DateTime(D(2023, 7, 1))},
                                   {"ORIGEMDADO", 1}});
    // A single month, so both registers in the loop have exactly one row to show.
    Apurar(D(2023, 1, 1), D(2023, 1, 31));
    for (const char* classe : {"TOvexDMPatrimonioObjBaixa", "TOvexDMPeriodoApuradoPat"}) {
        kestro::TnDMClientDataSet& cad = Cadastro(classe);
        cad.CriarForm();
        TnClientDataSet& ds = cad.nClientDataSet();
        EXPECT_EQ(ds.RecordCount(), 1) << classe;
        EXPECT_FALSE(cad.Form()->Acao(kestro::TnAcaoCadastro::Editar).Enabled) << classe;
        EXPECT_FALSE(cad.Form()->Acao(kestro::TnAcaoCadastro::Excluir).Enabled) << classe;
        // The dataset is tried directly as well, since disabled buttons alone would not stop code
        // from writing.
        EXPECT_THROW(ds.Edit(), kestro::Exception) << classe;
        EXPECT_THROW(ds.Delete(), kestro::Exception) << classe;
        EXPECT_THROW(ds.Append(), kestro::Exception) << classe;
        // Import mode comes last, after the ordinary refusals, and is tried with Append because
        // adding rows is what an import does.
        cad.SetImportacao(true);
        EXPECT_THROW(ds.Append(), kestro::Exception) << "import writes none either: " << classe;
    }
    // The stored quantity and the row count show that none of the refused calls reached the
    // tables.
    EXPECT_EQ(Ler("PATRIMONIOOBJBAIXA", "QUANTIDADEBAIXA", "").AsInteger(), 4);
    EXPECT_EQ(Contar("PERIODOAPURADOPAT"), 1);
}

TEST_F(RegistrosLegado, TheConsultationListsTheMonthsOfTheRangeWithWhoRanThem) {
    Inserir("USUARIO", {{"CODIGOUSUARIO", 3}, {"NOMEUSUARIO", "MARIA SILVA"}});
    // The months are recorded under user 3, the one set in the fixture's SetUp, whose name was
    // inserted above.
    Apurar(D(2024, 1, 1), D(2024, 3, 31));
    // March is given to a user with no name on record, to show what the consultation puts in place
    // of one.
    Db().ExecutarSQLDireto("update PERIODOAPURADOPAT set CODIGOUSUARIO = 99 where DATAINICIAL = '2024-03-01'");
    FProcesso = kestro::CriarProcessoNovo(Ctx(), "TOvexDPConsultaPeriodoApurado");
    // The same object seen as a grid process. The cast throws if the class is of another kind.
    auto& grid = dynamic_cast<kestro::TnDMPowerParamGrid&>(*FProcesso);
    // Dates go in as day/month/year text. The parameters are set again for each run on the same
    // process, so the runs share one grid and `ds` stays usable between them.
    auto rodar = [&](const char* inicio, const char* fim) {
        FProcesso->SetParam("pCodigoEmpresa", "1");
        FProcesso->SetParam("pDataInicial", inicio);
        FProcesso->SetParam("pDataFinal", fim);
        return FProcesso->ExecutarPeloFramework();
    };
    ASSERT_TRUE(rodar("01/01/2024", "31/03/2024"));
    ASSERT_TRUE(rodar("01/01/2024", "31/03/2024")) << "a second run replaces the rows";
    TnClientDataSet& ds = grid.nClientDataSet();
    // Three rows after two equal runs; had the second added to the first, there would be six.
    ASSERT_EQ(ds.RecordCount(), 3);
    ds.First();
    EXPECT_EQ(ds.FieldByName("DataInicial").AsDate(), D(2024, 1, 1));
    EXPECT_EQ(ds.FieldByName("DataFinal").AsDate(), D(2024, 1, 31));
    EXPECT_EQ(ds.FieldByName("CodigoUsuario").AsInteger(), 3);
    // The name is stored in capitals and shown with capital initials.
    EXPECT_EQ(ds.FieldByName("NomeUsuario").AsString(), "Maria Silva");
    ds.Last();
    EXPECT_EQ(ds.FieldByName("NomeUsuario").AsString(), "Desconhecido");
    // A range starting after a month's first day leaves that month out; equal dates on a first day
    // list exactly that month.
    ASSERT_TRUE(rodar("02/01/2024", "31/03/2024"));
    EXPECT_EQ(ds.RecordCount(), 2);
    ASSERT_TRUE(rodar("01/02/2024", "01/02/2024"));
    EXPECT_EQ(ds.RecordCount(), 1);
    // The end is before the start, so the run is refused and the end date is named as the
    // parameter at fault.
    EXPECT_FALSE(rodar("01/04/2024", "01/03/2024"));
    EXPECT_EQ(FProcesso->ParamErro(), "pDataFinal");
    EXPECT_EQ(ds.RecordCount(), 1) << "a refused run keeps the rows it showed";
}


TEST_F(RegistrosLegado, EveryLegacyClassOpensAndTheRegistersSitUnderTheLegacyMenu) {
    // A second item under a header of its own, so the consultation has two rows to count.
    InserirItem(2, 2, D(2023, 1, 10), 5, 500, {{"NUMEROITEM", Value(2LL)}});
    for (const char* classe : {"TOvexDMPatrimonioObjCtb", "TOvexDCPatrimonioObjCtb", "TOvexDCPatrimonioObj",
                               "TOvexDMPatrimonioObjCCusto", "TOvexDMPatrimonioObjLFisico", "TOvexDCPatrimonioObjCCusto",
                               "TOvexDCPatrimonioObjLFisico", "TOvexDMPatrimonioObj", "TOvexDMPatrimonioObjPerc",
                               "TOvexDCPatrimonioObjPerc", "TOvexDMPatrimonioObjBaixa", "TOvexDMPeriodoApuradoPat"}) {
        kestro::TnDMClientDataSet& cad = Cadastro(classe);
        EXPECT_NO_THROW(cad.Open()) << classe;
    }
    EXPECT_EQ(Cadastro("TOvexDCPatrimonioObjCtb").nClientDataSet().RecordCount(), 2);
    // InserirItem writes the description to the header alone, so finding it here shows that the
    // item's row is joined to its header.
    EXPECT_EQ(Cadastro("TOvexDCPatrimonioObjCtb").nClientDataSet().FieldByName("DESCRPATRIMONIO").AsString(), "Objeto 1");
    EXPECT_TRUE(Cadastro("TOvexDCPatrimonioObjCtb").CriarForm().GridInativo().Ativo()) << "written-off items set apart";
    // Actions exist once they are generated, and their names are the class name with act in front.
    Ctx().GerarActions();
    struct Entrada {
        const char* acao;
        const char* categoria;
        const char* caption;
        bool menu;
    };
    // The last two entries have an action but no menu item, so those registers can be opened by
    // name without appearing in the legacy menu.
    const Entrada entradas[] = {
        {"actTOvexDMPatrimonioObjCtb", "999 Antigo Patrimonial\\02 Movimentos\\01 Item", "Item", true},
        {"actTOvexDMPatrimonioObjCCusto", "999 Antigo Patrimonial\\02 Movimentos\\01 Item", "Centro de Custo", true},
        {"actTOvexDMPatrimonioObjLFisico", "999 Antigo Patrimonial\\02 Movimentos\\01 Item", "Local Físico", true},
        {"actTOvexDMPatrimonioObjPerc", "999 Antigo Patrimonial\\02 Movimentos\\01 Item", "Percentuais de Encargo",
         true},
        {"actTOvexDPConsultaPeriodoApurado", "999 Antigo Patrimonial\\04 Consultas", "Períodos Apurados", true},
        {"actTOvexDMPatrimonioObjBaixa", "02 Movimentos\\01 Patrimônio", "Patrimônio - Baixas", false},
        {"actTOvexDMPeriodoApuradoPat", "Outros", "Período Apurado", false},
    };
    for (const Entrada& e : entradas) {
        const kestro::app::TnAction* a = Ctx().Actions().FindByName(e.acao);
        // Stops the test on a missing action, because the next lines read through the pointer.
        ASSERT_NE(a, nullptr) << e.acao;
        EXPECT_EQ(a->Category, e.categoria) << e.acao;
        EXPECT_EQ(a->Caption, e.caption) << e.acao;
        EXPECT_EQ(a->CriarMenu, e.menu) << e.acao;
    }
}

TEST_F(RegistrosLegado, ImportedItemsGetTheirHeaderAndKeepTheChecksOfStoredData) {
    // The whole of 2022 is calculated, while DigitarItem's default date in March 2023 stays free.
    Apurar(D(2022, 1, 1), D(2022, 12, 31));
    kestro::TnDMClientDataSet& cad = Itens();
    cad.SetImportacao(true);
    TnClientDataSet& ds = cad.nClientDataSet();
    // Number 5 keeps the item apart from the one SetUp wrote, which already has number 1 and
    // addition 0 in account 1231. The cleared description makes the import supply a text for the
    // header.
    DigitarItem(cad, [](TnClientDataSet& d) {
        d.FieldByName("NUMEROITEM").SetValue(Value(5LL));
        d.FieldByName("DESCRPATRIMONIO").Clear();
    });
    ds.Post();
    // The header's key is read from the saved item, so the next check looks at the header this
    // item really points to.
    const long long objeto = Ler("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJ", "NUMEROITEM = 5").AsInteger();
    EXPECT_EQ(Ler("PATRIMONIOOBJ", "DESCRPATRIMONIO", "CODIGOPATRIMONIOOBJ = " + std::to_string(objeto)).AsString(),
              "*** Importacao ***");
    // Origin 3 marks an imported item; the ones InserirItem writes carry 2.
    EXPECT_EQ(Ler("PATRIMONIOOBJCTB", "ORIGEMDADO", "NUMEROITEM = 5").AsInteger(), 3);
    EXPECT_EQ(cad.nClientDataSet().RecordCount(), 2) << "the imported item shows in the register";
    // The same import with a date in calculated May 2022: import mode does not lift that check.
    DigitarItem(cad, [](TnClientDataSet& d) {
        d.FieldByName("NUMEROITEM").SetValue(Value(6LL));
        d.FieldByName("DATALCTOPAT").SetValue(D(2022, 5, 1));
    });
    EXPECT_THROW(ds.Post(), EnField) << "an imported item in a calculated month";
    ds.Cancel();
    // The item from SetUp and the first import; the refused one left no row.
    EXPECT_EQ(Contar("PATRIMONIOOBJCTB"), 2);
}

} // namespace
} // namespace ovex::test
