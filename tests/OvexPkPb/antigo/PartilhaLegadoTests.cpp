// The shares of a legacy item over cost centres and locations: suggestions of what is left, each
// date's division measured against the whole item, the refusals, and the closing question and
// automatic close when opened for one item.
#include "OvexPkPb/antigo/LegadoFixture.h"

#include "pack/antigo/OvexDMObjetoCabecalho.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"

#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::EnField;
using kestro::TnClientDataSet;
using kestro::Value;

// Holds the one register under test in FPartilha and offers two ways of making a share: Nova types
// it and leaves it unsaved, Partilha writes it to the table without the register's checks.
class PartilhaLegado : public LegadoFixture {
protected:
    void SetUp() override {
        LegadoFixture::SetUp();
        // Item 1: 10 units for 1,000.00 from 10/01/2023.
        InserirItem(1, 1, D(2023, 1, 10), 10, 1000);
    }
    void TearDown() override {
        // The register was created from the fixture's context, so it is let go before the base
        // teardown.
        FPartilha.reset();
        LegadoFixture::TearDown();
    }
    // The cost-centre register opened for item 1, as the item register opens it.
    pack::TOvexDMObjetoCabecalho& ParaItem(const char* classe = "TOvexDMPatrimonioObjCCusto") {
        // A second call replaces the module held in FPartilha, so references taken from an earlier
        // call must not be used afterwards.
        FPartilha = Ctx().CriarDMNovo(classe);
        // A class that is not a header register makes this cast throw, which fails the test at
        // once.
        auto& p = dynamic_cast<pack::TOvexDMObjetoCabecalho&>(*FPartilha);
        // The access mode, company and item are set before FiltrarDados, which needs them to
        // choose the rows. Being opened for an item rather than from the menu is also what brings
        // the closing question.
        p.SetAcessoMenu(false);
        p.SetCodigoEmpresa(1);
        p.SetCodigoPatrimonioObjCtb(1);
        p.FiltrarDados();
        p.CriarForm();
        p.AtualizarCabecalho();
        return p;
    }
    static void Nova(kestro::TnDMClientDataSet& p, long long centro, kestro::Date data) {
        TnClientDataSet& ds = p.nClientDataSet();
        // A row already being inserted is filled in as it is, so no second one is appended.
        if (ds.State() != kestro::TnDataSetState::Insert) ds.Append();
        ds.FieldByName("CODIGOCENTROCUSTO").SetValue(Value(centro));
        ds.FieldByName("DATALCTOPAT").SetValue(data);
    }
    // A register that is already open does not show this row until it is filtered again.
    void Partilha(long long centro, kestro::Date data, int quantidade, double valor) {
        Inserir("PATRIMONIOOBJCCUSTO", {{"CODIGOEMPRESA", 1},
                                        {"CODIGOPATRIMONIOOBJCTB", Value(1LL)},
                                        {"CODIGOCENTROCUSTO", Value(centro)},
                                        {"DATALCTOPAT", data},
                                        {"QUANTIDADE", quantidade},
                                        {"VALORPATRIMONIO", valor},
                                        {"CODIGOUSUARIO", 1},
                                        {"DATAHORAUSUARIO", kestro::DateTime(data)}});
    }
    // Gives the message of a refused save and its field, then cancels the row so the next case
    // starts clear. A save that succeeds gives an empty text and leaves `campo` untouched, and an
    // exception of another type goes through to the test.
    static std::string Recusa(TnClientDataSet& ds, std::string& campo) {
        try {
            ds.Post();
        } catch (const EnField& e) {
            campo = e.FieldName();
            ds.Cancel();
            return e.Message();
        }
        return {};
    }
    kestro::TnDataModulePtr FPartilha;
};

TEST_F(PartilhaLegado, SuggestsWhatIsLeftOfTheDateAndRefusesMore) {
    pack::TOvexDMObjetoCabecalho& p = ParaItem();
    TnClientDataSet& ds = p.nClientDataSet();
    // This first share takes 6 units and 600.00 of the item's 10 and 1,000.00, which leaves 4
    // units and 400.00 for the date.
    Nova(p, 5, D(2023, 1, 10));
    ds.FieldByName("QUANTIDADE").SetValue(6);
    ds.FieldByName("VALORPATRIMONIO").SetValue(600.0);
    ds.Post();
    Nova(p, 7, D(2023, 1, 10));
    p.CampoEnter("QUANTIDADE");
    p.CampoEnter("VALORPATRIMONIO");
    EXPECT_EQ(ds.FieldByName("QUANTIDADE").AsInteger(), 4);
    EXPECT_DOUBLE_EQ(ds.FieldByName("VALORPATRIMONIO").AsFloat(), 400);
    // One cent above the 400.00 left is enough for a refusal, while the quantity stays at the
    // permitted 4.
    ds.FieldByName("VALORPATRIMONIO").SetValue(400.01);
    std::string campo;
    EXPECT_EQ(Recusa(ds, campo), "O valor do item não pode ser maior do que o valor do item selecionado.");
    EXPECT_EQ(campo, "VALORPATRIMONIO");
    // Now the quantity alone is too much: 5 where 4 are left, with a value of 100.00 that would
    // fit.
    Nova(p, 7, D(2023, 1, 10));
    ds.FieldByName("QUANTIDADE").SetValue(5);
    ds.FieldByName("VALORPATRIMONIO").SetValue(100.0);
    EXPECT_EQ(Recusa(ds, campo), "A quantidade não pode ser maior do que a quantidade do item selecionado.");
    EXPECT_EQ(campo, "QUANTIDADE");
    EXPECT_EQ(Contar("PATRIMONIOOBJCCUSTO"), 1);
    // A later date is a division of its own: it may take the whole item again.
    Nova(p, 7, D(2023, 6, 1));
    p.CampoEnter("QUANTIDADE");
    p.CampoEnter("VALORPATRIMONIO");
    EXPECT_EQ(ds.FieldByName("QUANTIDADE").AsInteger(), 10);
    EXPECT_DOUBLE_EQ(ds.FieldByName("VALORPATRIMONIO").AsFloat(), 1000);
    ds.Post();
    EXPECT_EQ(Contar("PATRIMONIOOBJCCUSTO"), 2);
}

// On 01/02/2023 the shares of 6 and 4 units use up the item. The full share of 10/01/2023 belongs
// to another date and takes no part in the sums.
TEST_F(PartilhaLegado, AnEditCountsOnlyWhatItAdds) {
    Partilha(5, D(2023, 1, 10), 10, 1000);
    Partilha(7, D(2023, 2, 1), 6, 800);
    Partilha(5, D(2023, 2, 1), 4, 200);
    pack::TOvexDMObjetoCabecalho& p = ParaItem();
    TnClientDataSet& ds = p.nClientDataSet();
    // Centre 5 has a share on two dates, so the date is needed to land on the one of 4 units.
    ASSERT_TRUE(ds.Locate("CODIGOCENTROCUSTO;DATALCTOPAT", {Value(5LL), Value(D(2023, 2, 1))}));
    ds.Edit();
    // Going down to 3 makes 6 + 3 = 9 of 10 units. Were the stored 4 counted beside the new 3, the
    // sum would be 13 and the save refused.
    ds.FieldByName("QUANTIDADE").SetValue(3);
    ds.Post();
    ds.Edit();
    // With the stored row now at 3, a change to 5 makes 6 + 5 = 11, one unit more than the item
    // has.
    ds.FieldByName("QUANTIDADE").SetValue(5);
    std::string campo;
    EXPECT_EQ(Recusa(ds, campo), "A quantidade não pode ser maior do que a quantidade do item selecionado.");
    EXPECT_EQ(Ler("PATRIMONIOOBJCCUSTO", "QUANTIDADE", "CODIGOCENTROCUSTO = 5 and DATALCTOPAT = '2023-02-01'").AsInteger(), 3);
}

TEST_F(PartilhaLegado, RefusesBadDatesSyntheticCentresAndNegativeShares) {
    // January to March are calculated, so the cases about centres, quantities and values use May
    // to keep clear of the date checks.
    Apurar(D(2023, 1, 1), D(2023, 3, 31));
    pack::TOvexDMObjetoCabecalho& p = ParaItem();
    TnClientDataSet& ds = p.nClientDataSet();
    struct Caso {
        long long centro;
        kestro::Date data;
        int quantidade;
        double valor;
        const char* campo;
        const char* mensagem;
    };
    // The first case also falls in a calculated month, yet expects the message about the item's
    // own date: that check comes before the one on calculated months. The second passes the item's
    // date and is stopped by the month.
    const Caso casos[] = {
        {5, D(2023, 1, 9), 1, 1, "DATALCTOPAT", "A Data de Aquisição não pode ser anterior à data de cadastro do item."},
        {5, D(2023, 2, 1), 1, 1, "DATALCTOPAT",
         "Já foi efetuada a apuração no período da data informada. Exclua a apuração para poder cadastrar esta data."},
        {6, D(2023, 5, 1), 1, 1, "CODIGOCENTROCUSTO", "O centro de custo deve ser do tipo analítico."},
        {5, D(2023, 5, 1), -1, 1, "QUANTIDADE", "Quantidade inválida!"},
        {5, D(2023, 5, 1), 1, -1, "VALORPATRIMONIO", "Valor inválido!"},
    };
    for (const Caso& c : casos) {
        Nova(p, c.centro, c.data);
        ds.FieldByName("QUANTIDADE").SetValue(c.quantidade);
        ds.FieldByName("VALORPATRIMONIO").SetValue(c.valor);
        std::string campo;
        EXPECT_EQ(Recusa(ds, campo), c.mensagem);
        EXPECT_EQ(campo, c.campo) << c.mensagem;
    }
    EXPECT_EQ(Contar("PATRIMONIOOBJCCUSTO"), 0);
    // A synthetic location is refused as well, and a share in a calculated month stays.
    Partilha(5, D(2023, 1, 10), 10, 1000);
    // The share was written behind the open register's back; filtering again brings it in, so
    // Delete has a row to act on.
    p.FiltrarDados();
    try {
        ds.Delete();
        ADD_FAILURE() << "a share of a calculated month was deleted";
    } catch (const EnField& e) {
        EXPECT_EQ(e.Message(), "Já foi efetuada a apuração no período da data informada. Exclua a apuração para "
                               "poder excluir este registro.");
    }
    EXPECT_EQ(Contar("PATRIMONIOOBJCCUSTO"), 1);
    // This replaces the cost-centre register, so `p` and `ds` are finished with from here on.
    pack::TOvexDMObjetoCabecalho& l = ParaItem("TOvexDMPatrimonioObjLFisico");
    l.nClientDataSet().Append();
    l.nClientDataSet().FieldByName("CODIGOLOCALFISICO").SetValue(Value(9LL));
    l.nClientDataSet().FieldByName("DATALCTOPAT").SetValue(D(2023, 5, 1));
    l.nClientDataSet().FieldByName("QUANTIDADE").SetValue(1);
    l.nClientDataSet().FieldByName("VALORPATRIMONIO").SetValue(1.0);
    std::string campo;
    EXPECT_EQ(Recusa(l.nClientDataSet(), campo), "O local físico deve ser do tipo analítico.");
}

TEST_F(PartilhaLegado, ClosingWithDifferentTotalsAsksOnlyWhenOpenedForTheItem) {
    Partilha(5, D(2023, 1, 10), 6, 600);
    pack::TOvexDMObjetoCabecalho& p = ParaItem();
    // The share covers 6 of 10 units and 600.00 of 1,000.00, so each attempt to close asks. The
    // answers are used in order: no keeps the form open, yes lets it close.
    Ui.AnswerButton(kestro::ui::Botao::Nao).AnswerButton(kestro::ui::Botao::Sim);
    EXPECT_FALSE(p.Form()->CanClose());
    EXPECT_TRUE(p.Form()->CanClose());
    // Nothing left in the queue shows that both attempts did ask.
    EXPECT_EQ(Ui.PendingAnswers(), 0u);
    // The same register from the menu shows the company's rows and asks nothing.
    kestro::TnDMClientDataSet& menu = Cadastro("TOvexDMPatrimonioObjCCusto");
    menu.CriarForm();
    EXPECT_EQ(menu.nClientDataSet().RecordCount(), 1);
    EXPECT_TRUE(menu.Form()->CanClose());
}

} // namespace
} // namespace ovex::test
