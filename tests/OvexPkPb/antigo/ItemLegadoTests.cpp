// The legacy item register: its suggestions, its header kept in step inside the item's own write,
// its refusals with nothing written, and the share registers it opens after a save.
#include "OvexPkPb/antigo/LegadoFixture.h"

#include "pack/antigo/CadastroObjetoCtb.h"

#include "kestro/app/Action.h"
#include "kestro/app/ClassRegistry.h"
#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::EnField;
using kestro::TnClientDataSet;
using kestro::Value;
using testing::ElementsAre;
using testing::HasSubstr;

// Adds nothing to LegadoFixture; it only gives these tests a name of their own.
class ItemLegado : public LegadoFixture {};

TEST_F(ItemLegado, ASavedItemGetsAHeaderOfItsOwnFromTheGenerator) {
    // The callback changes the row before NovoItem saves it. The plate here is a single blank,
    // which must reach the header as null and not as a space.
    const std::int64_t primeiro = NovoItem([](TnClientDataSet& ds) { ds.FieldByName("NUMEROCHAP").SetValue(" "); });
    const std::int64_t segundo = NovoItem([](TnClientDataSet& ds) {
        // The second item needs another number, because the same number with the same addition is
        // refused as a duplicate.
        ds.FieldByName("NUMEROITEM").SetValue(Value(2LL));
        ds.FieldByName("NUMEROCHAP").SetValue("CH-9");
        ds.FieldByName("TIPOPATRIMONIO").SetValue(2);
    });
    EXPECT_EQ(primeiro, 1);
    EXPECT_EQ(segundo, 2);
    const std::string item1 = "CODIGOPATRIMONIOOBJCTB = 1";
    const long long objeto1 = Ler("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJ", item1).AsInteger();
    const long long objeto2 = Ler("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJ", "CODIGOPATRIMONIOOBJCTB = 2").AsInteger();
    // Compares the two header codes with each other and not with fixed values: the second item
    // must get the next code, not share the first item's header.
    EXPECT_EQ(objeto2, objeto1 + 1);
    const kestro::Values h = Db().PegarValoresCampo(
        "PATRIMONIOOBJ", "TIPOPATRIMONIO, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, DACONCREDITO, NUMEROCHAP, "
                         "DATAGARANTIA, DESCRPATRIMONIO, DATAINICIALCRED",
        "CODIGOPATRIMONIOOBJ = :O", {{"O", Value(objeto1)}});
    EXPECT_EQ(h[0].AsInteger(), 1);
    EXPECT_EQ(h[1].AsDate(), D(2023, 3, 16));
    EXPECT_EQ(h[2].AsInteger(), 10);
    EXPECT_DOUBLE_EQ(h[3].AsFloat(), 1200);
    EXPECT_EQ(h[4].AsInteger(), 1);
    EXPECT_TRUE(h[5].IsNull()) << "an empty plate is stored as null";
    EXPECT_TRUE(h[6].IsNull());
    EXPECT_EQ(h[7].AsString(), "Torno mecânico");
    EXPECT_TRUE(h[8].IsNull());
    EXPECT_EQ(Ler("PATRIMONIOOBJ", "NUMEROCHAP", "CODIGOPATRIMONIOOBJ = " + std::to_string(objeto2)).AsString(), "CH-9");
    const kestro::Values i = Db().PegarValoresCampo(
        "PATRIMONIOOBJCTB", "ORIGEMDADO, TIPOENTRADA, BAIXADO, CODIGOUSUARIO, PERCENTENCARGO, VALORENCARGOACUM", item1);
    // ORIGEMDADO 2 and TIPOENTRADA 1 are what an item saved through the register holds. An item
    // that holds other values keeps them when it is edited, as a later test shows.
    EXPECT_EQ(i[0].AsInteger(), 2);
    EXPECT_EQ(i[1].AsInteger(), 1);
    EXPECT_EQ(i[2].AsString(), "0");
    EXPECT_EQ(i[3].AsInteger(), 3);
    EXPECT_DOUBLE_EQ(i[4].AsFloat(), 10);
    // The item is worth 1200 and dated 16 March 2023. At 10 % a year each full month charges 10,
    // so April to December give 90 and 16 of March's 31 days give 5.16.
    EXPECT_DOUBLE_EQ(i[5].AsFloat(), 95.16) << "the accumulated charge of the worked example";
}

TEST_F(ItemLegado, HeaderCodesSkipHeadersWrittenBeforeAndAFailedHeaderLeavesNoItem) {
    // A header converted from elsewhere already holds the generator's next codes.
    Inserir("PATRIMONIOOBJ", {{"CODIGOEMPRESA", 1},
                              {"CODIGOPATRIMONIOOBJ", Value(3LL)},
                              {"DATALCTOPAT", D(2023, 1, 1)},
                              {"QUANTIDADE", 1},
                              {"VALORPATRIMONIO", 1.0},
                              {"DESCRPATRIMONIO", "outro"}});
    NovoItem();
    // Code 3 is taken by the header inserted above, so the item's header must pass over it and
    // take 4 instead of colliding.
    EXPECT_EQ(Ler("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJ", "").AsInteger(), 4);
    // A header the database refuses fails the item's write as a whole.
    kestro::TnDMClientDataSet& cad = Itens();
    // DigitarItem leaves the row unsaved, so the test posts it itself. Item number 2 keeps the
    // duplicate check from refusing the row first; the refusal has to come from the header,
    // through TIPOPATRIMONIO 3.
    DigitarItem(cad, [](TnClientDataSet& ds) {
        ds.FieldByName("NUMEROITEM").SetValue(Value(2LL));
        ds.FieldByName("TIPOPATRIMONIO").SetValue(3);
    });
    // The kind of exception is left open: what matters here is that the failure reaches the caller
    // and leaves nothing behind.
    EXPECT_ANY_THROW(cad.nClientDataSet().Post());
    EXPECT_EQ(Contar("PATRIMONIOOBJCTB"), 1);
    // The two headers are the converted one and that of the first item; the failed save added
    // neither a header nor an item.
    EXPECT_EQ(Contar("PATRIMONIOOBJ"), 2);
    EXPECT_EQ(cad.nClientDataSet().State(), kestro::TnDataSetState::Insert) << "the row stays for the person";
}

TEST_F(ItemLegado, SuggestsNumbersRateAndAccumulatedCharge) {
    // Item number 7 with addition 2 is already stored, so the next number is 8 and the next
    // addition of number 7 is 3.
    InserirItem(50, 50, D(2023, 1, 10), 1, 100, {{"NUMEROITEM", Value(7LL)}, {"NUMEROADICAO", 2}});
    kestro::TnDMClientDataSet& cad = Itens();
    TnClientDataSet& ds = cad.nClientDataSet();
    // The row is never posted in this test. CampoEnter and CampoExit are called by hand, in place
    // of a person moving through the window, and they write into this open row.
    ds.Append();
    ds.FieldByName("CODIGOESTAB").SetValue(1);
    ds.FieldByName("CONTACTB").SetValue(Value(1231LL));
    cad.CampoEnter("NUMEROITEM");
    EXPECT_TRUE(ds.FieldByName("NUMEROITEM").IsNull()) << "no automatic numbering configured";
    // The setting changes while the register is open, and the next entry must already follow it
    // without a reload.
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set USANUMERACAOAUTO = '1'");
    cad.CampoEnter("NUMEROITEM");
    EXPECT_EQ(ds.FieldByName("NUMEROITEM").AsInteger(), 8);
    cad.CampoEnter("NUMEROADICAO");
    EXPECT_EQ(ds.FieldByName("NUMEROADICAO").AsInteger(), 0) << "a new item number starts at addition 0";
    ds.FieldByName("NUMEROITEM").SetValue(Value(7LL));
    // The 0 suggested before is cleared, so that the value read next can come only from this
    // entry: number 7 already has addition 2, so 3 follows.
    ds.FieldByName("NUMEROADICAO").Clear();
    cad.CampoEnter("NUMEROADICAO");
    EXPECT_EQ(ds.FieldByName("NUMEROADICAO").AsInteger(), 3);
    cad.CampoEnter("PERCENTENCARGO");
    EXPECT_DOUBLE_EQ(ds.FieldByName("PERCENTENCARGO").AsFloat(), 10);
    // The coalesce turns a null CONTAIMOB into 0, so accounts without that value are left out
    // along with those that hold 0.
    EXPECT_EQ(cad.CriarFiltroLookup("CONTACTB"), "CODIGOEMPRESA = 1 and coalesce(CONTAIMOB, 0) <> 0")
        << "only fixed-asset accounts are offered";
    // From 1 December 2023 one full month is charged: 1200 at 10 % is 120 a year, so 10 is
    // expected.
    ds.FieldByName("DATALCTOPAT").SetValue(D(2023, 12, 1));
    ds.FieldByName("VALORPATRIMONIO").SetValue(1200.0);
    EXPECT_TRUE(cad.EstadoCampo("VALORENCARGOACUM").Enabled);
    cad.CampoEnter("VALORENCARGOACUM");
    EXPECT_DOUBLE_EQ(ds.FieldByName("VALORENCARGOACUM").AsFloat(), 10);
    // A date inside the fiscal year clears it and closes the field.
    ds.FieldByName("DATALCTOPAT").SetValue(D(2024, 2, 1));
    // Setting the value in the dataset is not the same as leaving the field; it is the exit that
    // clears the charge and closes its field.
    cad.CampoExit("DATALCTOPAT");
    EXPECT_DOUBLE_EQ(ds.FieldByName("VALORENCARGOACUM").AsFloat(), 0);
    EXPECT_FALSE(cad.EstadoCampo("VALORENCARGOACUM").Enabled);
    // Credit terms: rule 6 at 10 % ends ten years later less a day.
    ds.FieldByName("DACONCREDITO").SetValue(6);
    EXPECT_TRUE(cad.CampoObrigatorio("DATAINICIALCRED"));
    // The start is entered before the end because the end is reckoned from it. 10 % a year takes
    // ten years, so 1 February 2024 leads to 31 January 2034.
    cad.CampoEnter("DATAINICIALCRED");
    cad.CampoEnter("DATAFINALCRED");
    EXPECT_EQ(ds.FieldByName("DATAINICIALCRED").AsDate(), D(2024, 2, 1));
    EXPECT_EQ(ds.FieldByName("DATAFINALCRED").AsDate(), D(2034, 1, 31));
    // "Recalcular Campo" suggests the field the person is on again.
    ds.FieldByName("PERCENTENCARGO").SetValue(25.0);
    // 25 stands for a rate the person chose. Entering the field makes it the current one, and the
    // action then replaces the 25 with the account's 10.
    cad.CampoEnter("PERCENTENCARGO");
    cad.Form()->Executar("actRecalcularCampo");
    EXPECT_DOUBLE_EQ(ds.FieldByName("PERCENTENCARGO").AsFloat(), 10);
}

TEST_F(ItemLegado, AnAccountWithoutChargeClosesTheRateAndSavesZeros) {
    // Account 1232 carries no charge, unlike 1231. Rate and accumulated charge are both emptied
    // before the save, and both must read as 0 afterwards.
    NovoItem([](TnClientDataSet& ds) {
        ds.FieldByName("CONTACTB").SetValue(Value(1232LL));
        ds.FieldByName("PERCENTENCARGO").Clear();
        ds.FieldByName("VALORENCARGOACUM").Clear();
    });
    EXPECT_DOUBLE_EQ(Ler("PATRIMONIOOBJCTB", "PERCENTENCARGO", "").AsFloat(), 0);
    EXPECT_DOUBLE_EQ(Ler("PATRIMONIOOBJCTB", "VALORENCARGOACUM", "").AsFloat(), 0);
}

TEST_F(ItemLegado, BadInputIsRefusedAtItsFieldAndNothingIsWritten) {
    // This item has number 1 and addition 0, and the first case runs into it by leaving its own
    // number unchanged.
    InserirItem(50, 50, D(2023, 1, 10), 1, 100, {{"NUMEROITEM", Value(1LL)}, {"NUMEROADICAO", 0}});
    // Only 2022 is calculated. Items dated in 2023 fall outside it, so just the last case, moved
    // to 1 June 2022, meets the refusal for calculated periods.
    Apurar(D(2022, 1, 1), D(2022, 12, 31));
    // One row of the table: the field the error must name, the change that makes the input bad,
    // and the exact message. An empty ajuste leaves the typed item as it is.
    struct Caso {
        const char* campo;
        std::function<void(TnClientDataSet&)> ajuste;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"NUMEROADICAO", {}, "Já existe um item cadastrado com o mesmo número de Adição!"},
        {"VALORPATRIMONIO", [](TnClientDataSet& ds) { ds.FieldByName("VALORPATRIMONIO").SetValue(0.0); },
         "Valor do item deve ser maior que zero."},
        {"QUANTIDADE", [](TnClientDataSet& ds) { ds.FieldByName("QUANTIDADE").SetValue(0); }, "Quantidade inválida!"},
        {"CONTACTB", [](TnClientDataSet& ds) { ds.FieldByName("CONTACTB").SetValue(Value(3000LL)); },
         "A conta contábil deve ser uma conta patrimonial!"},
        {"CONTACTB", [](TnClientDataSet& ds) { ds.FieldByName("CONTACTB").SetValue(Value(1200LL)); },
         "A conta contábil não deve ser sintética!"},
        {"PERCENTENCARGO", [](TnClientDataSet& ds) { ds.FieldByName("PERCENTENCARGO").SetValue(-1.0); },
         "O percentual do encargo não pode ser negativo."},
        {"VALORENCARGOACUM", [](TnClientDataSet& ds) { ds.FieldByName("VALORENCARGOACUM").SetValue(1300.0); },
         "O encargo acumulado não pode ser maior do que o valor do item."},
        {"DACONCREDITO",
         [](TnClientDataSet& ds) {
             // The dates are filled in as a complete ten-year term, so the only thing left to
             // refuse is rule 6 on an account without charge.
             ds.FieldByName("CONTACTB").SetValue(Value(1232LL));
             ds.FieldByName("DACONCREDITO").SetValue(6);
             ds.FieldByName("DATAINICIALCRED").SetValue(D(2023, 3, 16));
             ds.FieldByName("DATAFINALCRED").SetValue(D(2033, 3, 15));
         },
         "Para utilizar a regra da DACON igual a \"Depreciação\" a conta contábil deve obrigatoriamente, possuir "
         "encargo!"},
        {"CODIGOPATRIMONIOOBJCTB", [](TnClientDataSet& ds) { ds.FieldByName("DATALCTOPAT").SetValue(D(2022, 6, 1)); },
         "Não é possível inserir, excluir ou alterar itens em períodos apurados! Para realizar está operação é "
         "necessário limpar a apuração dos períodos já apurados!"},
    };
    kestro::TnDMClientDataSet& cad = Itens();
    for (const Caso& c : casos) {
        DigitarItem(cad, [&](TnClientDataSet& ds) {
            // Every case but the duplicate one moves to number 2, or the duplicate check could
            // hide the refusal being tested. The field name is wrapped in a std::string because
            // comparing two char pointers would compare addresses.
            if (std::string(c.campo) != "NUMEROADICAO") ds.FieldByName("NUMEROITEM").SetValue(Value(2LL));
            // Calling an empty std::function throws, so the case without a change is skipped here.
            if (c.ajuste) c.ajuste(ds);
        });
        try {
            cad.nClientDataSet().Post();
            // Reached only if the save went through. Any exception other than EnField leaves the
            // loop and fails the test.
            ADD_FAILURE() << c.mensagem << ": saved";
        } catch (const EnField& e) {
            EXPECT_EQ(e.FieldName(), c.campo) << c.mensagem;
            EXPECT_EQ(e.Message(), c.mensagem);
        }
        // Gives up the refused row, so that the next case starts from a fresh one in the same
        // register. The counts of 1 are the item and the header inserted at the start.
        cad.nClientDataSet().Cancel();
        EXPECT_EQ(Contar("PATRIMONIOOBJCTB"), 1) << c.mensagem;
        EXPECT_EQ(Contar("PATRIMONIOOBJ"), 1) << c.mensagem;
    }
}

TEST_F(ItemLegado, EditingOneOfTwoItemsOfAHeaderKeepsTheObjectsAmountsAndDate) {
    InserirItem(1, 40, D(2023, 1, 10), 10, 1000);
    // The part of the object that a movement made of item 1.
    InserirItem(2, 40, D(2023, 5, 2), 4, 400,
                {{"CODIGOPATRIMONIOOBJCTBORI", Value(1LL)}, {"NUMEROADICAO", 1}, {"TIPOENTRADA", 2}, {"ORIGEMDADO", 1}});
    kestro::TnDMClientDataSet& cad = Itens();
    TnClientDataSet& ds = cad.nClientDataSet();
    ASSERT_TRUE(ds.Locate("CODIGOPATRIMONIOOBJCTB", Value(2LL)));
    ds.Edit();
    ds.FieldByName("DESCRPATRIMONIO").SetValue("Torno revisado");
    ds.FieldByName("NUMEROCHAP").SetValue("CH-1");
    // 3 and 300 differ both from this item's stored 4 and 400 and from the header's 10 and 1000,
    // so a value carried over by mistake would show.
    ds.FieldByName("QUANTIDADE").SetValue(3);
    ds.FieldByName("VALORPATRIMONIO").SetValue(300.0);
    // While item 1 also uses header 40, this save may carry the description and the plate to it,
    // but not the quantity, the value or the date.
    ds.Post();
    kestro::Values h = Db().PegarValoresCampo("PATRIMONIOOBJ", "DESCRPATRIMONIO, NUMEROCHAP, QUANTIDADE, VALORPATRIMONIO, "
                                                               "DATALCTOPAT", "CODIGOPATRIMONIOOBJ = 40");
    EXPECT_EQ(h[0].AsString(), "Torno revisado");
    EXPECT_EQ(h[1].AsString(), "CH-1");
    EXPECT_EQ(h[2].AsInteger(), 10) << "the object's quantity is not the part's";
    EXPECT_DOUBLE_EQ(h[3].AsFloat(), 1000);
    EXPECT_EQ(h[4].AsDate(), D(2023, 1, 10));
    // An edit keeps how the item came to be.
    EXPECT_EQ(Ler("PATRIMONIOOBJCTB", "TIPOENTRADA", "CODIGOPATRIMONIOOBJCTB = 2").AsInteger(), 2);
    EXPECT_EQ(Ler("PATRIMONIOOBJCTB", "ORIGEMDADO", "CODIGOPATRIMONIOOBJCTB = 2").AsInteger(), 1);
    // The object's own item carries its date to the header even while the header is shared.
    ASSERT_TRUE(ds.Locate("CODIGOPATRIMONIOOBJCTB", Value(1LL)));
    ds.Edit();
    ds.FieldByName("DATALCTOPAT").SetValue(D(2023, 1, 5));
    // The link from item 2 back to item 1 blocks the date change here; the shared header alone
    // does not, as the same change shows once the link is gone.
    EXPECT_THROW(ds.Post(), EnField) << "item 1 gave rise to item 2";
    ds.Cancel();
    // Only the link is removed. Both items stay in header 40, so the next save tests the shared
    // header by itself.
    Db().ExecutarSQLDireto("update PATRIMONIOOBJCTB set CODIGOPATRIMONIOOBJCTBORI = null where CODIGOPATRIMONIOOBJCTB = 2");
    // The row was changed directly in the database, so the register has to read it again before
    // the edit, and the item is located anew afterwards.
    cad.Recarregar();
    ASSERT_TRUE(ds.Locate("CODIGOPATRIMONIOOBJCTB", Value(1LL)));
    ds.Edit();
    ds.FieldByName("DATALCTOPAT").SetValue(D(2023, 1, 5));
    ds.Post();
    h = Db().PegarValoresCampo("PATRIMONIOOBJ", "DATALCTOPAT, VALORPATRIMONIO", "CODIGOPATRIMONIOOBJ = 40");
    EXPECT_EQ(h[0].AsDate(), D(2023, 1, 5));
    EXPECT_DOUBLE_EQ(h[1].AsFloat(), 1000);
    // Alone in its header again, an item updates every column.
    Db().ExecutarSQLDireto("delete from PATRIMONIOOBJCTB where CODIGOPATRIMONIOOBJCTB = 2");
    cad.Recarregar();
    ASSERT_TRUE(ds.Locate("CODIGOPATRIMONIOOBJCTB", Value(1LL)));
    ds.Edit();
    // With item 2 gone, the value does go to the header: 900 arrives here, where the 300 typed for
    // item 2 did not.
    ds.FieldByName("VALORPATRIMONIO").SetValue(900.0);
    ds.Post();
    EXPECT_DOUBLE_EQ(Ler("PATRIMONIOOBJ", "VALORPATRIMONIO", "CODIGOPATRIMONIOOBJ = 40").AsFloat(), 900);
}

TEST_F(ItemLegado, DeletingTheLastItemOfAHeaderDeletesItWithTheItemsShares) {
    InserirItem(1, 40, D(2023, 1, 10), 10, 1000);
    // Shares header 40 with item 1; addition 1 tells the two apart. The share inserted below
    // belongs to item 1 alone.
    InserirItem(2, 40, D(2023, 1, 10), 4, 400, {{"NUMEROADICAO", 1}});
    Inserir("PATRIMONIOOBJCCUSTO", {{"CODIGOEMPRESA", 1},
                                    {"CODIGOPATRIMONIOOBJCTB", Value(1LL)},
                                    {"CODIGOCENTROCUSTO", Value(5LL)},
                                    {"DATALCTOPAT", D(2023, 1, 10)},
                                    {"QUANTIDADE", 10},
                                    {"VALORPATRIMONIO", 1000.0},
                                    {"CODIGOUSUARIO", 1},
                                    {"DATAHORAUSUARIO", kestro::DateTime(D(2023, 1, 10))}});
    kestro::TnDMClientDataSet& cad = Itens();
    TnClientDataSet& ds = cad.nClientDataSet();
    ASSERT_TRUE(ds.Locate("CODIGOPATRIMONIOOBJCTB", Value(1LL)));
    // Removes the item and its shares at once, but the header must stay for as long as another
    // item points to it.
    ds.Delete();
    EXPECT_EQ(Contar("PATRIMONIOOBJ"), 1) << "item 2 still uses it";
    EXPECT_EQ(Contar("PATRIMONIOOBJCCUSTO"), 0);
    ASSERT_TRUE(ds.Locate("CODIGOPATRIMONIOOBJCTB", Value(2LL)));
    // No item refers to the header after this one, so it has to go too.
    ds.Delete();
    EXPECT_EQ(Contar("PATRIMONIOOBJ"), 0);
    EXPECT_EQ(Contar("PATRIMONIOOBJCTB"), 0);
}

TEST_F(ItemLegado, CalculatedMonthsWriteOffsAndLinksProtectTheItem) {
    InserirItem(1, 40, D(2023, 1, 10), 10, 1000);
    // Dated June, after the calculated months of January to March, so the refusals for this item
    // can come only from its write-off.
    InserirItem(2, 41, D(2023, 6, 10), 5, 500, {{"NUMEROITEM", Value(2LL)}});
    Apurar(D(2023, 1, 1), D(2023, 3, 31));
    // Writes off all five units. This row and the item's BAIXADO mark are both written straight to
    // the tables, before the register is asked for.
    Inserir("PATRIMONIOOBJBAIXA", {{"CODIGOEMPRESA", 1},
                                   {"CODIGOPATRIMONIOOBJCTB", Value(2LL)},
                                   {"SEQ", 1},
                                   {"CODIGOESTAB", 1},
                                   {"CONTACTB", Value(1231LL)},
                                   {"TIPOBAIXA", 1},
                                   {"DATABAIXA", D(2023, 7, 1)},
                                   {"QUANTIDADE", 5},
                                   {"VALORPATRIMONIO", 500.0},
                                   {"QUANTIDADEBAIXA", 5},
                                   {"VALORBAIXA", 500.0},
                                   {"CODIGOUSUARIO", 1},
                                   {"DATAHORAUSUARIO", kestro::DateTime(D(2023, 7, 1))},
                                   {"ORIGEMDADO", 1}});
    Db().ExecutarSQLDireto("update PATRIMONIOOBJCTB set BAIXADO = '1' where CODIGOPATRIMONIOOBJCTB = 2");
    kestro::TnDMClientDataSet& cad = Itens();
    TnClientDataSet& ds = cad.nClientDataSet();
    // Posts the pending edit, expects a refusal with this field and message, and cancels, so that
    // the next step does not start inside a refused edit.
    auto refusa = [&](const char* campo, const char* mensagem) {
        try {
            ds.Post();
            ADD_FAILURE() << mensagem;
        } catch (const EnField& e) {
            EXPECT_EQ(e.FieldName(), campo);
            EXPECT_EQ(e.Message(), mensagem);
        }
        ds.Cancel();
    };
    ASSERT_TRUE(ds.Locate("CODIGOPATRIMONIOOBJCTB", Value(1LL)));
    ds.Edit();
    ds.FieldByName("VALORPATRIMONIO").SetValue(900.0);
    refusa("VALORPATRIMONIO", "Não é possível alterar \"Valor do Item\" em períodos apurados.");
    // The description alone may change; no share register opens for a calculated month.
    UsarCentroCustoELocal();
    // The register still stands on item 1, since cancelling an edit does not move to another row.
    ds.Edit();
    ds.FieldByName("DESCRPATRIMONIO").SetValue("Outro nome");
    ds.Post();
    // Cost centres and locations are both in use by now, so an empty list shows that the
    // calculated month is what keeps their registers closed.
    EXPECT_TRUE(Mostrados.empty());
    EXPECT_EQ(Ler("PATRIMONIOOBJ", "DESCRPATRIMONIO", "CODIGOPATRIMONIOOBJ = 40").AsString(), "Outro nome");
    EXPECT_THROW(ds.Delete(), EnField);
    ASSERT_TRUE(ds.Locate("CODIGOPATRIMONIOOBJCTB", Value(2LL)));
    // The text is asked for through the register's interface, and its date is that of the
    // write-off, 1 July 2023, not the item's.
    EXPECT_EQ(dynamic_cast<pack::IOvexCadastroObjetoCtb&>(cad).MontarTextoAux(), "Vendido em: 01/07/2023");
    ds.Edit();
    // Five units are stored, so 4 is a real change and not a rewrite of the same value.
    ds.FieldByName("QUANTIDADE").SetValue(4);
    refusa("QUANTIDADE", "Não é possível alterar \"Quantidade\" em itens que contenham alguma baixa.");
    try {
        ds.Delete();
        ADD_FAILURE() << "an item with write-offs was deleted";
    } catch (const EnField& e) {
        EXPECT_EQ(e.Message(), "Não é possível excluir itens que contenham alguma baixa.");
    }
    EXPECT_EQ(Contar("PATRIMONIOOBJCTB"), 2);
}

TEST_F(ItemLegado, AnItemWithACiapEntryIsKept) {
    InserirItem(1, 40, D(2023, 6, 10), 10, 1000);
    Inserir("LCTOBEM", {{"CODIGOEMPRESA", 1},
                        {"CHAVELCTOBEM", Value(77LL)},
                        {"CODIGOESTAB", 1},
                        {"CODIGOPATRIMONIOOBJCTB", Value(1LL)}});
    // The answer has to be ready before the delete, which puts a message to the person while it
    // runs.
    Ui.AnswerButton(kestro::ui::Botao::OK);
    kestro::TnDMClientDataSet& cad = Itens();
    // This refusal arrives as EAbort and not as a field error: the reason is given in the message
    // shown, which names entry 77.
    EXPECT_THROW(cad.nClientDataSet().Delete(), kestro::EAbort);
    EXPECT_THAT(Ui.Texts().back(), HasSubstr("Número do Bem: 77"));
    EXPECT_EQ(Contar("PATRIMONIOOBJCTB"), 1);
}

TEST_F(ItemLegado, AfterASaveTheSharesOfTheItemOpenForItAlone) {
    // Another item in the table, so that a shares register opened without a filter for the new
    // item would have something else to stand on.
    InserirItem(9, 9, D(2023, 1, 10), 3, 300, {{"NUMEROITEM", Value(9LL)}});
    UsarCentroCustoELocal();
    std::vector<std::string> captions;
    // Plays the person in each shares register that opens. It must be set before NovoItem, because
    // the registers open during that call.
    AoMostrar = [&](kestro::TnDMClientDataSet& partilha) {
        TnClientDataSet& ds = partilha.nClientDataSet();
        captions.push_back(partilha.Form()->Caption());
        EXPECT_EQ(ds.RecordCount(), 0) << "item 9's shares are not shown";
        EXPECT_EQ(ds.State(), kestro::TnDataSetState::Insert) << "a row is offered for the first share";
        bool fechou = false;
        partilha.Form()->SetOnFechar([&] { fechou = true; });
        // The same script serves both registers; the class name decides which key is filled, cost
        // centre 5 or location 8.
        const bool centro = partilha.ClassName() == "TOvexDMPatrimonioObjCCusto";
        ds.FieldByName(centro ? "CODIGOCENTROCUSTO" : "CODIGOLOCALFISICO").SetValue(Value(centro ? 5LL : 8LL));
        // Entering the three fields fills them from the item, so this single share takes the whole
        // quantity of 10 and value of 1200.
        partilha.CampoEnter("DATALCTOPAT");
        partilha.CampoEnter("QUANTIDADE");
        partilha.CampoEnter("VALORPATRIMONIO");
        ds.Post();
        EXPECT_TRUE(fechou) << "the whole item is shared: the register closes by itself";
    };
    const std::int64_t item = NovoItem();
    // The order counts: the cost-centre register comes first and the location register after it.
    EXPECT_THAT(Mostrados, ElementsAre("TOvexDMPatrimonioObjCCusto", "TOvexDMPatrimonioObjLFisico"));
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_THAT(captions[0], HasSubstr("Quantidade 10"));
    // The two tables must hold the same share: the new item's code, date, quantity and value.
    for (const char* tabela : {"PATRIMONIOOBJCCUSTO", "PATRIMONIOOBJLFISICO"}) {
        const kestro::Values s = Db().PegarValoresCampo(tabela, "CODIGOPATRIMONIOOBJCTB, DATALCTOPAT, QUANTIDADE, "
                                                                "VALORPATRIMONIO", "");
        EXPECT_EQ(s[0].AsInteger(), item) << tabela;
        EXPECT_EQ(s[1].AsDate(), D(2023, 3, 16)) << tabela;
        EXPECT_EQ(s[2].AsInteger(), 10) << tabela;
        EXPECT_DOUBLE_EQ(s[3].AsFloat(), 1200) << tabela;
    }
}

TEST_F(ItemLegado, ASharesRegisterThatCannotOpenIsNamedByItsCaption) {
    InserirItem(9, 9, D(2023, 1, 10), 3, 300, {{"NUMEROITEM", Value(9LL)}});
    kestro::TnDMClientDataSet& cad = Itens();
    // The action works on the current item, so the register must hold a row before it is run.
    ASSERT_GT(cad.nClientDataSet().RecordCount(), 0);
    // Taken out after the item register is already open, so that the only thing that can fail is
    // opening the shares register.
    Ctx().Classes().nUnRegisterClass("TOvexDMPatrimonioObjCCusto");
    kestro::app::TnAction* acao = cad.Form()->AcaoPorNome("actExibirDMCentroCusto");
    ASSERT_NE(acao, nullptr);
    try {
        // The handler is called directly, so its exception arrives in this test.
        acao->OnExecute(*acao);
        ADD_FAILURE() << "opened a register that is not there";
    } catch (const kestro::Exception& e) {
        // The message must give the caption the person knows, "Centro de Custo", and not the class
        // name that was not found.
        EXPECT_EQ(e.Message(), "Não é possível chamar a tabela auxiliar do item!\nVerifique a permissão de acesso "
                               "para Centro de Custo.");
    }
}

} // namespace
} // namespace ovex::test
