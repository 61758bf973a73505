// The asset register through the registry: numbering of new assets and additions, the
// renumbering of the additions in the row's own transaction, the checks before a save and the
// refusals of a delete.
#include "OvexPkPb/bens/BemFixture.h"

#include "pack/bens/CadastroBem.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace ovex::test {
namespace {

using kestro::EnField;
using kestro::TnClientDataSet;
using kestro::TnDataSetState;
using kestro::Value;
using kestro::ui::Botao;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

// Drives the register through its data set but judges a save by the table: Numero and Contar query
// the database, so they show what was written and not what is still in the edit buffer.
class CadastroBem : public BemFixture {
protected:
    // Rows and globals that a test depends on are set before this call. Tests that also fire field
    // events or look at field states keep the register itself instead.
    TnClientDataSet& Abrir() {
        kestro::TnDMClientDataSet& cad = Cadastro();
        cad.Open();
        return cad.nClientDataSet();
    }
    // What a person types for a new asset, the number and addition left to the suggestions.
    static void Preencher(TnClientDataSet& ds) {
        ds.FieldByName("DATAAQUISICAO").SetValue(D(2024, 3, 10));
        ds.FieldByName("QUANTIDADE").SetValue(10.0);
        ds.FieldByName("VALOR").SetValue(1000.0);
        ds.FieldByName("DESCRISAO").SetValue("Torno");
    }
    void Posicionar(TnClientDataSet& ds, std::int64_t codigo) {
        ASSERT_TRUE(ds.Locate("CODIGOBEM", Value(static_cast<long long>(codigo))));
    }
    std::int64_t Numero(std::int64_t codigo) {
        return Ler("PATBEM", "NUMEROBEM", "CODIGOBEM = " + std::to_string(codigo)).AsInteger();
    }
};

// Company 1's highest number is 5, so the suggestion is 6; counting company 2 as well would give
// 41. The addition depends on the number, so it is suggested only on leaving NUMEROBEM: number 6
// is unused and gives 0, while number 5 already has 0 and 1 and gives 2.
TEST_F(CadastroBem, NewAssetGetsTheCompanysNextNumberAndAdditionZeroANewAdditionTheNext) {
    InserirBem(901, 1, 5, 0);
    InserirBem(902, 1, 5, 1);
    InserirBem(903, 2, 40, 0); // another company's numbers do not count
    kestro::TnDMClientDataSet& cad = Cadastro();
    cad.Open();
    TnClientDataSet& ds = cad.nClientDataSet();
    ds.Append();
    // Append alone must fill the company and the number, before any field is entered or left.
    EXPECT_EQ(ds.FieldByName("CODIGOEMPRESA").AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName("NUMEROBEM").AsInteger(), 6);
    // The key is locked while the row is new, because the save supplies it; after the Post below
    // it is enabled again.
    EXPECT_FALSE(cad.EstadoCampo("CODIGOBEM").Enabled);
    // Stands for a person leaving the field. The tests call the event by name after setting a
    // value through the data set.
    cad.CampoExit("NUMEROBEM");
    EXPECT_EQ(ds.FieldByName("ADICAO").AsInteger(), 0);
    Preencher(ds);
    ds.Post();
    const Value codigo = ds.FieldByName("CODIGOBEM").Value();
    ASSERT_FALSE(codigo.IsNull()); // from the generator every writer of PATBEM uses
    EXPECT_EQ(Contar("PATBEM", "CODIGOEMPRESA = 1 and NUMEROBEM = 6 and ADICAO = 0"), 1);
    EXPECT_TRUE(cad.EstadoCampo("CODIGOBEM").Enabled);

    // A new addition of number 5: the highest addition plus one.
    ds.Append();
    // Replaces the number that Append suggested, so that the addition is worked out for an
    // existing asset.
    ds.FieldByName("NUMEROBEM").SetValue(5);
    cad.CampoExit("NUMEROBEM");
    EXPECT_EQ(ds.FieldByName("ADICAO").AsInteger(), 2);
    // The plate suggestion is the number followed by the addition.
    cad.CampoEnter("NUMEROCHAPEIRA");
    EXPECT_EQ(ds.FieldByName("NUMEROCHAPEIRA").AsString(), "52");
    ds.Cancel();
}

// A company without assets has no highest number to add one to, and the suggestion must still be 1
// rather than null. The global is changed before the register is created, so the new row is
// numbered for company 2.
TEST_F(CadastroBem, FirstAssetOfACompanyIsNumberOne) {
    Ctx().GetGlobals().SetExternalVar("gCodigoEmpresa", "2");
    TnClientDataSet& ds = Abrir();
    ds.Append();
    EXPECT_EQ(ds.FieldByName("NUMEROBEM").AsInteger(), 1);
}

// The same duplicate meets two barriers: leaving the field only shows a message and lets the
// person go on, while the save throws and names the field.
TEST_F(CadastroBem, AdditionAlreadyUsedIsToldOnLeavingAndRefusedOnSave) {
    InserirBem(901, 1, 5, 0);
    kestro::TnDMClientDataSet& cad = Cadastro();
    cad.Open();
    TnClientDataSet& ds = cad.nClientDataSet();
    ds.Append();
    ds.FieldByName("NUMEROBEM").SetValue(5);
    ds.FieldByName("ADICAO").SetValue(0);
    // Answers are scripted ahead, so this one must be in place before the event that shows the
    // message.
    Ui.AnswerButton(Botao::OK);
    cad.CampoExit("ADICAO");
    EXPECT_THAT(Ui.Texts(), Contains("Já existe um bem cadastrado com o mesmo número de Adição!"));
    Preencher(ds);
    // A try block instead of EXPECT_THROW, so that the field named by the exception can be checked
    // too.
    try {
        ds.Post();
        FAIL() << "a second asset 5, addition 0 was saved";
    } catch (const EnField& e) {
        EXPECT_EQ(e.FieldName(), "ADICAO");
    }
    EXPECT_EQ(Contar("PATBEM"), 1);
}

// Changing asset 100 from 10 to 20 must also move 101 and 102, which share its company and number.
// Asset 200 has number 10 too, but in company 2, so it keeps it.
TEST_F(CadastroBem, RenumberingAdditionZeroCarriesTheOtherAdditionsAlongAndReturnsToTheAsset) {
    InserirBem(100, 1, 10, 0);
    InserirBem(101, 1, 10, 1);
    InserirBem(102, 1, 10, 2);
    InserirBem(200, 2, 10, 1); // same number in another company stays
    InserirBem(300, 1, 30, 0); // a number without additions
    TnClientDataSet& ds = Abrir();
    Posicionar(ds, 100);
    ds.Edit();
    ds.FieldByName("NUMEROBEM").SetValue(20);
    ds.Post();
    EXPECT_EQ(Numero(100), 20);
    EXPECT_EQ(Numero(101), 20);
    EXPECT_EQ(Numero(102), 20);
    EXPECT_EQ(Numero(200), 10);
    EXPECT_THAT(Ui.Texts(), Contains("Número do Bem atualizado nas adições."));
    // Updating the other additions must not leave the data set standing on one of them.
    EXPECT_EQ(ds.FieldByName("CODIGOBEM").AsInteger(), 100);

    // Texts keeps the messages of the first renumbering, so silence is proved by an unchanged
    // count and not by an empty list.
    const std::size_t mensagens = Ui.Texts().size();
    Posicionar(ds, 300);
    ds.Edit();
    ds.FieldByName("NUMEROBEM").SetValue(31);
    ds.Post();
    EXPECT_EQ(Numero(300), 31);
    EXPECT_EQ(Ui.Texts().size(), mensagens); // nothing to tell
}

// Shows that the asset and its additions are saved in one transaction, by making the second part
// fail after the first has passed.
TEST_F(CadastroBem, FailingRenumberingLeavesAdditionZeroWithItsOldNumber) {
    InserirBem(100, 1, 10, 0);
    InserirBem(101, 1, 10, 1);
    Db().ExecutarDDL("CREATE EXCEPTION E_TESTE_ADICAO 'adição travada'");
    // The trigger lets addition 0 change its number and stops the others. The update of asset 100
    // therefore succeeds and that of 101 fails, which is the moment when a missing rollback would
    // leave 100 at 20 and 101 at 10.
    Db().ExecutarDDL(
        "CREATE TRIGGER TG_TESTE_ADICAO FOR PATBEM BEFORE UPDATE AS BEGIN "
        "IF (NEW.ADICAO <> 0 AND NEW.NUMEROBEM <> OLD.NUMEROBEM) THEN EXCEPTION E_TESTE_ADICAO; END");
    TnClientDataSet& ds = Abrir();
    Posicionar(ds, 100);
    ds.Edit();
    ds.FieldByName("NUMEROBEM").SetValue(20);
    try {
        ds.Post();
        FAIL() << "the renumbering failed silently";
    } catch (const kestro::Exception& e) {
        // Only the start of the text is compared, since the cause of the failure follows it.
        EXPECT_THAT(e.what(), HasSubstr("Erro ao atualizar o Número do Bem nas adições: "));
    }
    EXPECT_EQ(Numero(100), 10); // the row and its additions go together or not at all
    EXPECT_EQ(Numero(101), 10);
    // The row stays in edit, so the person's change is not lost and can be corrected or saved
    // again.
    EXPECT_EQ(ds.State(), TnDataSetState::Edit);
}

// The pair 20/0 is free, so a check of the edited row alone would let it pass. Addition 101 would
// then become 20/1, which asset 201 already holds; the check has to cover the whole group that
// moves.
TEST_F(CadastroBem, RenumberingOntoANumberWhoseAdditionsWouldCollideIsRefused) {
    InserirBem(100, 1, 10, 0);
    InserirBem(101, 1, 10, 1);
    InserirBem(201, 1, 20, 1); // number 20 has no addition 0 but has an addition 1
    TnClientDataSet& ds = Abrir();
    Posicionar(ds, 100);
    ds.Edit();
    ds.FieldByName("NUMEROBEM").SetValue(20);
    EXPECT_THROW(ds.Post(), EnField);
    EXPECT_EQ(Numero(100), 10);
    EXPECT_EQ(Numero(101), 10);
}

// Only addition 0 may change the number, since it takes the others along; a later addition moving
// alone would be cut off from its asset. Leaving the field restores 10 and tells the person why.
TEST_F(CadastroBem, NumberOfALaterAdditionIsPutBackAndRefusedOnSave) {
    InserirBem(100, 1, 10, 0);
    InserirBem(102, 1, 10, 2);
    kestro::TnDMClientDataSet& cad = Cadastro();
    cad.Open();
    TnClientDataSet& ds = cad.nClientDataSet();
    Posicionar(ds, 102);
    ds.Edit();
    ds.FieldByName("NUMEROBEM").SetValue(11);
    cad.CampoExit("NUMEROBEM");
    EXPECT_EQ(ds.FieldByName("NUMEROBEM").AsInteger(), 10);
    EXPECT_THAT(Ui.Texts(), Contains("O Número do Bem só pode ser modificado na adição 0 (zero)."));
    // Without the form (an import, the web client) the save refuses it.
    ds.FieldByName("NUMEROBEM").SetValue(11);
    EXPECT_THROW(ds.Post(), EnField);
    EXPECT_EQ(Numero(102), 10);
}

// One change to asset 100 and its expected outcome. Preparar may be null and runs before the
// register is opened; Alterar is required and runs with the row in edit. Mensagem is compared only
// when Campo is set.
struct CasoValidacao {
    const char* Nome;
    std::function<void(BemFixture&)> Preparar;
    std::function<void(TnClientDataSet&)> Alterar;
    const char* Campo;    // nullptr: saves
    const char* Mensagem; // the refusal's text
};

class ValidacaoBem : public CadastroBem, public testing::WithParamInterface<CasoValidacao> {};

// Every case starts from the same rows: asset 100 of company 1 with plate CH-1, asset 200 of
// company 2 with plate CH-2, and two groups of company 1. A refusal must name the right field,
// carry the exact text and leave the row in edit.
TEST_P(ValidacaoBem, RefusesWithTheFieldAndMessageOrSaves) {
    const CasoValidacao& caso = GetParam();
    InserirBem(100, 1, 10, 0, {{"NUMEROCHAPEIRA", "CH-1"}});
    InserirBem(200, 2, 10, 0, {{"NUMEROCHAPEIRA", "CH-2"}});
    // Group 1 has TIPO 1 and is refused as not analytic; group 2 below has TIPO 2 and is accepted.
    Inserir("PATGRUPO", {{"CODIGOEMPRESA", 1},
                         {"CODIGOGRUPO", 1},
                         {"TIPO", 1},
                         {"CLASSIFICACAO", "1"},
                         {"DESCRICAO", "Máquinas"}});
    Inserir("PATGRUPO", {{"CODIGOEMPRESA", 1},
                         {"CODIGOGRUPO", 2},
                         {"TIPO", 2},
                         {"CLASSIFICACAO", "1.01"},
                         {"DESCRICAO", "Tornos"}});
    if (caso.Preparar) caso.Preparar(*this);
    TnClientDataSet& ds = Abrir();
    Posicionar(ds, 100);
    ds.Edit();
    caso.Alterar(ds);
    if (!caso.Campo) {
        ds.Post();
        EXPECT_EQ(ds.State(), TnDataSetState::Browse);
        return;
    }
    try {
        ds.Post();
        FAIL() << "saved";
    } catch (const EnField& e) {
        EXPECT_EQ(e.FieldName(), caso.Campo);
        EXPECT_STREQ(e.what(), caso.Mensagem);
    }
    EXPECT_EQ(ds.State(), TnDataSetState::Edit);
}

// The message is chosen by the configurations the asset already has, not by the accounting type
// asked for. Type 2 is refused once a fiscal configuration exists, alone or with a corporate one,
// and type 3 when there is only a corporate one.
const char* const MsgCfgFiscais =
    "Tipo de contabilização inválido, o bem já possui as configurações fiscais, "
    "corrija este detalhe antes de alterar o tipo de contabilização.";
const char* const MsgCfgAmbas =
    "Tipo de contabilização inválido, o bem já possui as configurações fiscais e "
    "societárias, corrija este detalhe antes de alterar o tipo de contabilização.";
const char* const MsgCfgSocietarias =
    "Tipo de contabilização inválido, o bem já possui as configurações "
    "societárias, corrija este detalhe antes de alterar o tipo de contabilização.";

// These three set up asset 100 for the accounting type cases. Depreciation type 1 counts as the
// fiscal configuration and type 2 as the corporate one.
void SoFiscal(BemFixture& f) {
    f.InserirCfgBem(1, 100, 1, D(2024, 3, 10));
}
void Ambas(BemFixture& f) {
    f.InserirCfgBem(1, 100, 1, D(2024, 3, 10));
    f.InserirCfgBem(2, 100, 2, D(2024, 3, 10));
}
void SoSocietaria(BemFixture& f) {
    f.InserirCfgBem(2, 100, 2, D(2024, 3, 10));
}
// The lambda runs long after this function has returned, so it captures by value; a reference to
// the parameter would dangle.
auto Tipo(int tipo) {
    return [tipo](TnClientDataSet& ds) { ds.FieldByName("TIPOLANCAMENTOCONTABIL").SetValue(tipo); };
}
// Only the pointer `nome` is captured, not its text, so pass a string literal or something that
// lives as long as the case.
auto Campo(const char* nome, Value valor) {
    return [nome, valor](TnClientDataSet& ds) { ds.FieldByName(nome).SetValue(valor); };
}

// The neighbouring cases mark the edges of each rule. A value of 0.004 is refused although it is
// above zero, because it comes to 0.00 in cents, while 0.01 saves. A plate must be unique within
// its company only: CH-2 belongs to company 2 and is free for asset 100. Saving an asset with its
// own plate unchanged must not count as a repeat.
INSTANTIATE_TEST_SUITE_P(
    Casos, ValidacaoBem,
    testing::Values(
        CasoValidacao{"ChapeiraDeOutroBem", nullptr, Campo("NUMEROCHAPEIRA", "CH-3"), nullptr, ""},
        CasoValidacao{"ChapeiraRepetida",
                      [](BemFixture& f) {
                          // A second asset of the same company holds CH-9 before asset 100 tries
                          // to take it.
                          f.InserirBem(101, 1, 11, 0, {{"NUMEROCHAPEIRA", "CH-9"}});
                      },
                      Campo("NUMEROCHAPEIRA", "CH-9"), "NUMEROCHAPEIRA",
                      "Já existe um bem cadastrado com o número de chapeira informado!"},
        CasoValidacao{"ChapeiraDeOutraEmpresa", nullptr, Campo("NUMEROCHAPEIRA", "CH-2"), nullptr, ""},
        CasoValidacao{"PropriaChapeira", nullptr, Campo("DESCRISAO", "Torno CNC"), nullptr, ""},
        CasoValidacao{"ValorZero", nullptr, Campo("VALOR", 0.0), "VALOR",
                      "Valor do item deve ser maior que zero."},
        CasoValidacao{"ValorNegativo", nullptr, Campo("VALOR", -5.0), "VALOR",
                      "Valor do item deve ser maior que zero."},
        CasoValidacao{"ValorDeMeioCentavo", nullptr, Campo("VALOR", 0.004), "VALOR",
                      "Valor do item deve ser maior que zero."},
        CasoValidacao{"UmCentavo", nullptr, Campo("VALOR", 0.01), nullptr, ""},
        CasoValidacao{"IncorporacaoAntesDaAquisicao", nullptr,
                      [](TnClientDataSet& ds) {
                          // One day before the acquisition of 10/03/2024 is enough for a refusal
                          // under this asset type.
                          ds.FieldByName("TIPOPATRIMONIO").SetValue(3);
                          ds.FieldByName("DATAINCORPORACAO").SetValue(D(2024, 3, 9));
                      },
                      "DATAINCORPORACAO",
                      "A data da Incorporação não pode ser menor que a data da aquisição!"},
        CasoValidacao{"AquisicaoCopiadaParaIncorporacao", nullptr,
                      [](TnClientDataSet& ds) {
                          // The same early date does not stop the save under type 2, so the date
                          // rule depends on TIPOPATRIMONIO.
                          ds.FieldByName("TIPOPATRIMONIO").SetValue(2);
                          ds.FieldByName("DATAINCORPORACAO").SetValue(D(2024, 3, 9));
                      },
                      nullptr, ""},
        CasoValidacao{"GrupoSintetico", nullptr, Campo("CODIGOGRUPO", 1), "CODIGOGRUPO",
                      "Grupo inválido!\n\rO Grupo informado deve ser do tipo analítico!"},
        CasoValidacao{"GrupoAnalitico", nullptr, Campo("CODIGOGRUPO", 2), nullptr, ""},
        CasoValidacao{
            "ForaDaJanelaDoUsuario",
            [](BemFixture& f) {
                // The window opens on 01/04/2024, after the asset's acquisition on 10/03/2024. The
                // case changes only the description and is still refused on DATAAQUISICAO: the
                // check looks at the date of the row, not at the field that was edited.
                f.Db().ExecutarSQLDireto("update CFGEMPRESAPAT set DATAINICIALLCTOUSU = '2024-04-01', "
                                         "DATAFINALLCTOUSU = '2024-12-31' where CODIGOEMPRESA = 1");
            },
            Campo("DESCRISAO", "Torno CNC"), "DATAAQUISICAO",
            "A data 10/03/2024 está fora do período liberado para lançamentos do usuário (01/04/2024 a "
            "31/12/2024)."},
        CasoValidacao{"SoFiscalParaSocietario", SoFiscal, Tipo(2), "TIPOLANCAMENTOCONTABIL", MsgCfgFiscais},
        CasoValidacao{"SoFiscalParaFiscal", SoFiscal, Tipo(3), nullptr, ""},
        CasoValidacao{"SoSocietariaParaFiscal", SoSocietaria, Tipo(3), "TIPOLANCAMENTOCONTABIL",
                      MsgCfgSocietarias},
        CasoValidacao{"AmbasParaSocietario", Ambas, Tipo(2), "TIPOLANCAMENTOCONTABIL", MsgCfgAmbas},
        CasoValidacao{"AmbasParaSocietarioFiscal", Ambas, Tipo(4), nullptr, ""}),
    [](const testing::TestParamInfo<CasoValidacao>& info) { return std::string(info.param.Nome); });

// Acquisition on 10/03/2024 comes before the posted April, so the save has to ask. The branches to
// check come from the asset's allocations; looking only at the user's branch 1 would find nothing
// posted and save without a question.
TEST_F(CadastroBem, PostedPeriodOfAnyBranchOfTheAssetAsksBeforeSaving) {
    InserirBem(100, 1, 10, 0);
    InserirAlocacao(1, 100, 2, 10, 1000); // the asset lives in branch 2, the user works in branch 1
    Contabilizar(1, 2, D(2024, 4, 1));
    TnClientDataSet& ds = Abrir();
    Posicionar(ds, 100);
    ds.Edit();
    ds.FieldByName("DESCRISAO").SetValue("Torno CNC");
    Ui.AnswerButton(Botao::Nao);
    try {
        ds.Post();
        FAIL() << "saved after Não";
    } catch (const kestro::Exception& e) {
        EXPECT_STREQ(e.what(), "Cancelado pelo Usuário!");
    }
    EXPECT_THAT(Ui.Texts(),
                Contains("Já existem contabilizações em períodos posteriores a Data de Aquisição do "
                         "Bem, confirma inclusão do mesmo?"));
    // The cancelled save left the row in edit with its change, so Post can be repeated without
    // Edit. The question comes again and needs an answer of its own.
    Ui.AnswerButton(Botao::Sim);
    ds.Post();
    EXPECT_EQ(Ler("PATBEM", "DESCRISAO", "CODIGOBEM = 100").AsString(), "Torno CNC");
}

// Both assets were acquired on 10/03/2024 and sit in the branch whose March is posted; only the
// configuration differs. Asset 100 has none, so its acquisition date decides and it is locked. For
// asset 101 the configuration start of 01/05/2024 decides, which is later than 31/03/2024, so its
// value may change. The question before saving goes by the acquisition date in both cases.
TEST_F(CadastroBem, PostedOrMovedAssetKeepsItsIdentityAndValueAlsoWhenSavedWithoutTheForm) {
    InserirBem(100, 1, 10, 0);
    InserirBem(101, 1, 11, 0);
    InserirAlocacao(1, 100, 1, 10, 1000);
    InserirAlocacao(2, 101, 1, 10, 1000);
    Contabilizar(1, 1, D(2024, 3, 31));
    // Asset 101's configuration starts after the posted month, so its check date is not posted.
    InserirCfgBem(1, 101, 2, D(2024, 5, 1));
    kestro::TnDMClientDataSet& cad = Cadastro();
    cad.Open();
    TnClientDataSet& ds = cad.nClientDataSet();
    Posicionar(ds, 100);
    // Field states follow the current row, so they are read after positioning. The description is
    // neither identity nor value and stays open.
    for (const char* campo :
         {"NUMEROBEM", "ADICAO", "VALOR", "DATAAQUISICAO", "TIPOPATRIMONIO", "QUANTIDADE"})
        EXPECT_FALSE(cad.EstadoCampo(campo).Enabled) << campo;
    EXPECT_TRUE(cad.EstadoCampo("DESCRISAO").Enabled);
    ds.Edit();
    // The data set accepts the value although the field is disabled, as happens when no form is in
    // use, so the save itself has to refuse it.
    ds.FieldByName("VALOR").SetValue(900.0);
    try {
        ds.Post();
        FAIL() << "the value of a posted asset changed";
    } catch (const EnField& e) {
        EXPECT_EQ(e.FieldName(), "VALOR");
    }
    // Drops the refused 900 before moving on to the other asset.
    ds.Cancel();
    EXPECT_DOUBLE_EQ(Ler("PATBEM", "VALOR", "CODIGOBEM = 100").AsFloat(), 1000.0);

    Posicionar(ds, 101);
    EXPECT_TRUE(cad.EstadoCampo("VALOR").Enabled);
    ds.Edit();
    ds.FieldByName("VALOR").SetValue(900.0);
    Ui.AnswerButton(Botao::Sim); // posted after the acquisition date: the question still comes
    ds.Post();
    EXPECT_DOUBLE_EQ(Ler("PATBEM", "VALOR", "CODIGOBEM = 101").AsFloat(), 900.0);
}

// Preparar is called without a null check here, unlike in CasoValidacao, so a case with nothing to
// prepare passes an empty lambda.
struct CasoExclusao {
    const char* Nome;
    std::function<void(BemFixture&)> Preparar;
    const char* Mensagem; // nullptr: deleted
};

class ExclusaoBem : public CadastroBem, public testing::WithParamInterface<CasoExclusao> {};

// The asset is allocated to branch 2 while the user works in branch 1, so a posting in branch 2
// has to be found through the allocation. A refused delete must leave the row in the table.
TEST_P(ExclusaoBem, RefusesInOrderOrDeletes) {
    InserirBem(100, 1, 10, 0);
    InserirAlocacao(1, 100, 2, 10, 1000);
    GetParam().Preparar(*this);
    TnClientDataSet& ds = Abrir();
    Posicionar(ds, 100);
    if (!GetParam().Mensagem) {
        ds.Delete();
        EXPECT_EQ(Contar("PATBEM", "CODIGOBEM = 100"), 0);
        return;
    }
    try {
        ds.Delete();
        FAIL() << "deleted";
    } catch (const kestro::Exception& e) {
        EXPECT_STREQ(e.what(), GetParam().Mensagem);
    }
    EXPECT_EQ(Contar("PATBEM", "CODIGOBEM = 100"), 1);
}

// These texts are compared whole, so they have to match the register's messages letter for letter.
const char* const MsgOriginado =
    "Não é permitido excluir um bem originado de uma aglutinação. Para exclui-lo "
    "cancele a aglutinação";
const char* const MsgAglutinado = "Não é permitido excluir um bem que foi aglutinado. Para poder exclui-lo, "
                                  "primeiramente cancele a aglutinação";
const char* const MsgContabilizado = "Não é permitido excluir um bem quando o mesmo possúi valores "
                                     "contabilizados, primeiramente limpe as contabilizações";

// Links `bem`, the asset that was merged, to `novo`, the asset that came out of it. The key is
// fixed at 1, so call it once per test.
void Aglutinacao(BemFixture& f, std::int64_t bem, std::int64_t novo) {
    f.Inserir("PATAGLUTINACAO", {{"CODIGOAGLUTINACAO", Value(1LL)},
                                 {"CODIGOBEM", Value(static_cast<long long>(bem))},
                                 {"CODIGOBEMAGLUTINADO", Value(static_cast<long long>(novo))},
                                 {"DATAAGLUTINACAO", D(2024, 6, 1)}});
}

// Asset 100 takes both sides of a merge: with (50, 100) it is the result, with (100, 500) it is
// the one absorbed, and each side has its own message. Assets 50 and 500 are never inserted, since
// the link row alone decides.
INSTANTIATE_TEST_SUITE_P(
    Casos, ExclusaoBem,
    testing::Values(
        CasoExclusao{"OriginadoDeAglutinacao", [](BemFixture& f) { Aglutinacao(f, 50, 100); }, MsgOriginado},
        CasoExclusao{"MarcadoComoAglutinado",
                     [](BemFixture& f) {
                         // The flag on the asset is enough for the refusal, even with no link row
                         // in PATAGLUTINACAO.
                         f.Db().ExecutarSQLDireto(
                             "update PATBEM set BEMAGLUTINADO = '1' where CODIGOBEM = 100");
                     },
                     MsgOriginado},
        CasoExclusao{"AglutinadoEmOutro", [](BemFixture& f) { Aglutinacao(f, 100, 500); }, MsgAglutinado},
        CasoExclusao{"ContabilizadoEmOutraFilial",
                     [](BemFixture& f) { f.Contabilizar(1, 2, D(2024, 3, 31)); }, MsgContabilizado},
        CasoExclusao{"ConfiguracaoDepoisDoPeriodo",
                     [](BemFixture& f) {
                         // The same posting of March in branch 2 blocks the case before this one.
                         // Here the configuration starts on 01/05/2024, after the posted month, so
                         // the asset counts as not posted and is deleted; the locking of fields
                         // follows the same date rule.
                         f.Contabilizar(1, 2, D(2024, 3, 31));
                         f.InserirCfgBem(1, 100, 2, D(2024, 5, 1));
                     },
                     nullptr},
        CasoExclusao{"NadaContabilizado", [](BemFixture&) {}, nullptr}),
    [](const testing::TestParamInfo<CasoExclusao>& info) { return std::string(info.param.Nome); });

} // namespace
} // namespace ovex::test
