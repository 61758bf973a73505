// The two dialogs that spread an item's quantity and value over rows: the multiple transfer's grid
// of accounts (what the rows leave, in cents, the automatic confirmation, the checks of its rows)
// and the distribution over cost centres or locations (exact sums, the places offered).
#include "OvexPk/antigo/movimentos/MovimentoLegadoFixture.h"

#include "pack/antigo/OvexDMTransfMult.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

namespace ovex::test {
namespace {

using kestro::Value;
using testing::HasSubstr;

// Works the dialogs without a person: a test makes one with Dialogo, types rows with Digitar and
// presses the button with Confirmar, or lets AoMostrar do this while the dialog is shown. What is
// to be spread is given by the setters and not read from the item, so a test may spread 4 units of
// an item that has 10.
class DistribuicaoLegado : public MovimentoLegadoFixture {
public:
    // A dialog created by name over item 1 (10 units, 1,000.00, account 1231 of branch 1).
    pack::TOvexDMTransfMultBase& Dialogo(const char* classe, int quantidade = 10, double valor = 1000.0) {
        // FDm holds the dialog for the test, and the next call replaces it: use no reference from
        // an earlier call after that.
        FDm = Ctx().CriarDMNovo(classe);
        auto& d = dynamic_cast<pack::TOvexDMTransfMultBase&>(*FDm);
        d.SetCodigoEmpresa(1);
        d.SetCodigoPatrimonioObjCtb(1);
        d.SetQuantidade(quantidade);
        d.SetValorPatrimonio(valor);
        return d;
    }
    // "Confirmar", as its button: "" when the dialog closed confirmed, else the refusal.
    std::string Confirmar(pack::TOvexDMTransfMultBase& d) {
        // A refusal arrives as an exception and is turned into its text, so tests can compare
        // results and go on with the same dialog still open.
        try {
            d.Form()->Executar("actClicarOK");
        } catch (const kestro::Exception& e) {
            return e.Message();
        }
        // Tells a silent failure from success: no exception, yet the form was not confirmed.
        return d.Form()->Confirmado() ? "" : "não confirmado";
    }
    kestro::TnDataModulePtr FDm;
};

// One grid as typed. The rest is checked before "Confirmar", so a refused case has its expected
// rest too, even a negative one.
struct Grade {
    const char* nome;
    std::vector<LinhaGrade> linhas;
    const char* recusa; // "" when "Confirmar" accepts
    int restoQuantidade;
    double restoValor;
};

TEST_F(DistribuicaoLegado, TheAccountGridLeavesARestOnlyWhenItHasBothAQuantityAndAValue) {
    InserirItem(1, 1, D(2024, 2, 1), 10, 1000.0);
    // The rest is 10 units and 1,000.00 less the rows. It may be zero in both ("tudo") or above
    // zero in both ("metade"), but 10 units with 900.00 leaves 0 and 100.00, which is refused. In
    // "centavos de cada linha" the values count as 333.33 and 333.34, together 666.67, leaving
    // exactly 333.33 where the raw sum would leave 333.331.
    const std::vector<Grade> casos = {
        {"tudo", {{1233, 4, 400.0}, {1234, 6, 600.0}}, "", 0, 0},
        {"metade", {{1233, 5, 500.0}}, "", 5, 500.0},
        {"só a quantidade toda", {{1233, 10, 900.0}},
         "Se a quantidade ou o valor do item restante for zero, deve-se zerar completamente os valores do item!", 0,
         100.0},
        {"valor zero", {{1233, 2, 0.0}}, "O valor do item informado não pode ser zero!", 8, 1000.0},
        {"quantidade demais", {{1233, 11, 100.0}}, "A quantidade restante não pode ser negativa!", -1, 900.0},
        {"centavos de cada linha", {{1233, 1, 333.333}, {1234, 1, 333.336}}, "", 8, 333.33},
        {"conta sintética", {{1200, 1, 10.0}}, "A conta contábil não deve ser sintética!", 9, 990.0},
        {"conta não patrimonial", {{3000, 1, 10.0}}, "A conta contábil deve ser uma conta patrimonial!", 9, 990.0},
        {"conta sem encargo", {{1232, 1, 10.0}},
         "Não é possível transferir este item para uma conta que não calcula encargo!", 9, 990.0},
        {"conta repetida", {{1233, 1, 10.0}, {1233, 2, 20.0}}, "Conta Contábil 1233 aparece em mais de uma linha!",
         7, 970.0},
    };
    for (const Grade& c : casos) {
        SCOPED_TRACE(c.nome);
        pack::TOvexDMTransfMultBase& d = Dialogo("TOvexDMTransfMultCtb");
        d.CriarForm();
        // Typing accepts even the rows that will be refused, such as the synthetic account: those
        // checks wait for "Confirmar", while the rest follows the rows at once.
        for (const LinhaGrade& l : c.linhas) EXPECT_EQ(Digitar(d, l), "");
        EXPECT_EQ(d.QuantidadeRestante(), c.restoQuantidade);
        EXPECT_DOUBLE_EQ(d.ValorRestante(), c.restoValor);
        // The summary line shows the same.
        EXPECT_EQ(d.cdsResumo().FieldByName("Quantidade").AsInteger(), c.restoQuantidade);
        EXPECT_DOUBLE_EQ(d.cdsResumo().FieldByName("ValorPatrimonio").AsFloat(), c.restoValor);
        EXPECT_EQ(Confirmar(d), c.recusa);
    }
}

// The work happens inside AoMostrar, which runs while Mostrar is waiting, so what it sees is
// collected in visto and compared after the dialog has closed.
TEST_F(DistribuicaoLegado, WhileShownTheCellsOfferWhatIsLeftAndNothingLeftConfirms) {
    InserirItem(1, 1, D(2024, 2, 1), 10, 1000.0);
    std::vector<std::string> visto;
    AoMostrar = [&](kestro::TnDMClientDataSet& cad) {
        auto& d = dynamic_cast<pack::TOvexDMTransfMultBase&>(cad);
        EXPECT_EQ(Digitar(d, {1233, 7, 700.0}), "");
        kestro::TnClientDataSet& ds = d.nClientDataSet();
        ds.Append();
        ds.FieldByName("CONTACTB").SetValue(Value(1234LL));
        // Entering an empty cell fills it with what is left. After 7 units and 700.00 that is 3
        // and 300.00, which the first line of visto records before the row is posted.
        d.CampoEnter("QUANTIDADE");
        d.CampoEnter("VALORPATRIMONIO");
        visto.push_back(std::to_string(ds.FieldByName("QUANTIDADE").AsInteger()) + " " +
                        kestro::FormatarValorBr(ds.FieldByName("VALORPATRIMONIO").AsFloat()));
        // The header shows the source item.
        visto.push_back(d.cdsDadosObj().FieldByName("DescrPatrimonio").AsString());
        // Posting this row brings the rest to zero in both, and that alone confirms: no button is
        // pressed before the state is read.
        ds.Post();
        visto.push_back(d.Form()->Confirmado() ? "confirmado" : "aberto");
    };
    pack::TOvexDMTransfMultBase& d = Dialogo("TOvexDMTransfMultCtb");
    EXPECT_TRUE(d.Mostrar());
    EXPECT_EQ(visto, (std::vector<std::string>{"3 300,00", "Objeto 1", "confirmado"}));

    // Cancelled, with rows typed: nothing is answered.
    AoMostrar = [&](kestro::TnDMClientDataSet& cad) {
        EXPECT_EQ(Digitar(cad, {1233, 5, 500.0}), "");
        cad.Form()->Executar("actClicarCancel");
    };
    // False is how the caller tells a cancelled dialog from an answered one, whatever rows were
    // typed.
    EXPECT_FALSE(Dialogo("TOvexDMTransfMultCtb").Mostrar());
    // Without a window (job mode) it cannot be asked at all.
    Ctx().SetApresentador({});
    EXPECT_THAT([&] { Dialogo("TOvexDMTransfMultCtb").Mostrar(); },
                testing::ThrowsMessage<kestro::Exception>(HasSubstr("só podem ser informadas na janela do programa")));
}

// Unlike the account grid, this dialog accepts no rest. The same dialog is kept from refusal to
// refusal, with the faulty row deleted in between, so the later steps depend on the first row, 3
// units and 300.00 in centre 5.
TEST_F(DistribuicaoLegado, ThePlacesMustTakeEverythingToTheCentAndExist) {
    UsarCentroCustoELocal();
    InserirItem(1, 1, D(2023, 3, 16), 10, 1000.0);
    for (auto [centro, data, q, v] : {std::tuple{5LL, D(2023, 3, 16), 10, 1000.0}, std::tuple{5LL, D(2024, 3, 1), 6, 600.0},
                                      std::tuple{7LL, D(2024, 3, 1), 4, 400.0}})
        Inserir("PATRIMONIOOBJCCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", Value(1LL)},
                                        {"CODIGOCENTROCUSTO", Value(centro)}, {"DATALCTOPAT", data}, {"QUANTIDADE", q},
                                        {"VALORPATRIMONIO", v}, {"CODIGOUSUARIO", 1},
                                        {"DATAHORAUSUARIO", kestro::DateTime(data)}});
    Db().ExecutarSQLDireto("update CENTROCUSTO set DESCRCENTROCUSTO = 'Usinagem' where CODIGOCENTROCUSTO = 5");
    // 4 units and 400.00 to spread, not the item's 10 and 1,000.00.
    auto& d = dynamic_cast<pack::TOvexDMTransfMult&>(Dialogo("TOvexDMTransfMult", 4, 400.0));
    d.SetTipoLocal(2);
    d.CarregarOrigem(1);
    d.CriarForm();
    // Only the shares of the latest date are offered, with their descriptions.
    kestro::TnClientDataSet& origem = d.cdsOrigem();
    // The share of 16/03/2023 is superseded by the two of 01/03/2024, although centre 5 appears on
    // both dates: it is offered with 6 units, not with 10 or 16.
    ASSERT_EQ(origem.RecordCount(), 2);
    origem.First();
    EXPECT_EQ(origem.FieldByName("Descricao").AsString(), "Usinagem");
    EXPECT_EQ(origem.FieldByName("Quantidade").AsInteger(), 6);
    // With cost centres chosen, the location's column is hidden.
    EXPECT_FALSE(d.EstadoCampo("CODIGOLOCALFISICO").Visible);

    EXPECT_EQ(Digitar(d, {5, 3, 300.0}), "");
    EXPECT_EQ(d.nClientDataSet().FieldByName("DESCRCENTROCUSTO").AsString(), "Usinagem");
    EXPECT_THAT(Confirmar(d), HasSubstr("A distribuição deve somar toda a quantidade e todo o valor do item. Restam: "
                                        "quantidade 1, valor 100,00."));
    // This row and the next two wrong ones complete the 4 units and 400.00, so the refusal can
    // come only from the place and not from the sum.
    EXPECT_EQ(Digitar(d, {6, 1, 100.0}), "");
    EXPECT_EQ(Confirmar(d), "O centro de custo 6 deve ser do tipo analítico.");
    // Deletes the row just typed and leaves centre 5's first one.
    d.actDeletar();
    EXPECT_EQ(Digitar(d, {5, 1, 100.0}), "");
    EXPECT_EQ(Confirmar(d), "Centro de Custo 5 aparece em mais de uma linha!");
    d.actDeletar();
    EXPECT_EQ(Digitar(d, {99, 1, 100.0}), "");
    EXPECT_EQ(Confirmar(d), "O centro de custo 99 não está cadastrado.");
    d.actDeletar();
    // A share of value alone (quantity 0) is a share.
    EXPECT_EQ(Digitar(d, {7, 0, 50.0}), "");
    // A row without its place is refused when saved.
    d.nClientDataSet().Append();
    d.nClientDataSet().FieldByName("QUANTIDADE").SetValue(1);
    d.nClientDataSet().FieldByName("VALORPATRIMONIO").SetValue(1.0);
    // Without a place the row does not get into the grid, so this fault shows before "Confirmar".
    EXPECT_THROW(d.nClientDataSet().Post(), kestro::EnField);
    // Drops the row that could not be posted. The quantity left is still 1, so its unit was not
    // counted.
    d.nClientDataSet().Cancel();
    EXPECT_EQ(d.QuantidadeRestante(), 1);
    // Goes back to centre 7's row and raises it from 0 units and 50.00 to 1 and 100.00, which
    // makes 3 + 1 = 4 and 300.00 + 100.00 = 400.00.
    d.nClientDataSet().Last();
    d.nClientDataSet().Edit();
    d.nClientDataSet().FieldByName("QUANTIDADE").SetValue(1);
    d.nClientDataSet().FieldByName("VALORPATRIMONIO").SetValue(100.0);
    d.nClientDataSet().Post();
    EXPECT_EQ(Confirmar(d), "");
    const std::vector<pack::TnLinhaDistribuicao> linhas = d.Linhas();
    ASSERT_EQ(linhas.size(), 2u);
    // The answer keeps the order of the grid and the edited values, with centre 7 second.
    EXPECT_EQ(linhas[1].Codigo, 7);
    EXPECT_EQ(linhas[1].Quantidade, 1);
    EXPECT_DOUBLE_EQ(linhas[1].Valor, 100.0);
}

// The grid's rows are checked as a single transfer's account would be: the source's own account
// in the source's own branch is refused.
TEST_F(DistribuicaoLegado, TheMultipleTransferRefusesTheSourcesOwnAccountInItsBranch) {
    // Runs through the transfer process, since the dialog alone knows neither the destination
    // branch nor that it must be compared with the source.
    InserirItem(1, 1, D(2024, 2, 1), 10, 1000.0);
    std::string recusa;
    AoMostrar = [&](kestro::TnDMClientDataSet& cad) {
        // 2 units and 200.00 leave 8 and 800.00, a rest that is accepted, so the account is the
        // one thing wrong.
        EXPECT_EQ(Digitar(cad, {1231, 2, 200.0}), "");
        recusa = Confirmar(dynamic_cast<pack::TOvexDMTransfMultBase&>(cad));
        // The refusal leaves the dialog open. Cancelling closes it, and that is why the process
        // ends with the user's cancellation while the real refusal is kept in recusa.
        cad.Form()->Executar("actClicarCancel");
    };
    EXPECT_EQ(Executar("TOvexDPTransfPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}, {"pTipoTransf", "3"},
                                                  {"pDataTransf", "15/03/2024"}, {"pCodigoEstab", "1"}}),
              "Processo cancelado pelo usuário!");
    EXPECT_EQ(recusa, "A conta contábil de destino não pode ser a mesma em que o item estava previamente alocado!");
    // Still the source item alone: no destination item was made.
    EXPECT_EQ(Contar("PATRIMONIOOBJCTB"), 1);
}

} // namespace
} // namespace ovex::test
