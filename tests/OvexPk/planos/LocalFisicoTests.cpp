// Physical locations: the masks and their checks, the location tree under them, and the re-mask
// of a company's tree, which changes every classification and mask of the run or none.
#include "OvexPkPb/bens/BemFixture.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ovex::test {
namespace {

using kestro::EnField;
using kestro::Value;
using testing::HasSubstr;

// Tests seed masks and locations with Mascaras and Local, act through the register (Incluir) or
// the re-mask process (ReMascara), then read the tables back with SQL. In TIPOLOCALFISICO, 1 is a
// title and 2 an analytic location. ReMascara leaves its process in FProcesso and Mensagens reads
// that same one, so the messages belong to the latest run.
class LocalFisico : public BemFixture {
protected:
    void SetUp() override {
        BemFixture::SetUp();
        // Switches locations on for company 1 alone. An update touches existing rows, so it must
        // follow the base SetUp. Company 2 is left as it was, which the refusal test relies on.
        Db().ExecutarSQLDireto("update CFGEMPRESAPAT set UTILLOCALFISICO = '1' where CODIGOEMPRESA = 1");
    }
    // Writes the one configuration row of a company: m1 is group 1's mask, and outras goes to
    // MASCGRUPO2 up to MASCGRUPO9. Giving group 1 its own mask lets a test tell whether a check
    // used the right group's.
    void Mascaras(int empresa, const std::string& m1, const std::string& outras = "9.99.999") {
        kestro::db::NamedParams row{{"CODIGOEMPRESA", empresa}, {"MASCGRUPO1", m1}};
        for (int n = 2; n <= 9; ++n) row.push_back({"MASCGRUPO" + std::to_string(n), outras});
        Inserir("CFGLOCALFISICO", row);
    }
    // Takes the classification as given, already cut and padded, and the key from the caller. The
    // caller must therefore keep the text in line with the mask and the keys distinct.
    void Local(std::int64_t codigo, const std::string& classif, int tipo, int empresa = 1) {
        Inserir("LOCALFISICO", {{"CODIGOEMPRESA", empresa},
                                {"CODIGOLOCALFISICO", Value(static_cast<long long>(codigo))},
                                {"TIPOLOCALFISICO", tipo},
                                {"CLASSIFLOCALFISICO", classif},
                                {"DESCRLOCALFISICO", "Local " + classif}});
    }
    // Inserts through the register as a person would; the error's text, empty when saved.
    std::string Incluir(kestro::TnDMClientDataSet& cadastro, const std::string& classif, int tipo) {
        kestro::TnClientDataSet& ds = cadastro.nClientDataSet();
        ds.Append();
        ds.FieldByName("TIPOLOCALFISICO").SetValue(tipo);
        ds.FieldByName("CLASSIFLOCALFISICO").SetAsString(classif);
        ds.FieldByName("DESCRLOCALFISICO").SetAsString("Sala " + classif);
        // Only EnField becomes text. Any other exception leaves the helper and fails the test, so
        // a database error can't pass for a refused field.
        try {
            ds.Post();
            return {};
        } catch (const EnField& e) {
            // Drops the refused row, so the same open register can take the next Append.
            ds.Cancel();
            return e.FieldName() + ": " + e.what();
        }
    }
    // Rows come in key order, not classification order. Position n is thus the same location
    // before and after a re-mask, and comparing two lists shows any row whose text changed.
    std::vector<std::string> Classificacoes(int empresa = 1) {
        std::vector<std::string> out;
        auto rows = Db().ExecutarSQL("select CLASSIFLOCALFISICO from LOCALFISICO where CODIGOEMPRESA = :E "
                                     "order by CODIGOLOCALFISICO",
                                     {{"E", empresa}});
        for (rows->First(); !rows->Eof(); rows->Next()) out.push_back(rows->Field(0).AsString());
        return out;
    }
    // Makes a new process per call, so messages of an earlier run don't carry over. Each pair is a
    // group number and its new mask: {2, "9.99.999"} fills pNewMascGrupo2, and groups not named
    // keep their parameter unset. The returned reference lasts until the next call or TearDown
    // replaces FProcesso.
    kestro::TnDMPowerParam& ReMascara(const std::vector<std::pair<int, std::string>>& novas, int empresa = 1) {
        FProcesso = kestro::CriarProcessoNovo(Ctx(), "TOvexDPAlterarClassifPlanoLocalFisico");
        FProcesso->SetParam("pCodigoEmpresa", std::to_string(empresa));
        for (const auto& [n, m] : novas) FProcesso->SetParam("pNewMascGrupo" + std::to_string(n), m);
        return *FProcesso;
    }
    // Joins the message tree and the message list, one text per line, so a test can search for a
    // sentence without knowing which of the two holds it. ReMascara must have run first, because
    // FProcesso is empty until then.
    std::string Mensagens() const {
        std::string texto;
        FProcesso->GetMsgTree().Walk([&](const kestro::TnMsgNode& n, int) { texto += n.Texto() + "\n"; });
        for (const auto& l : FProcesso->GetMsgLista().Linhas()) texto += l.Texto + "\n";
        return texto;
    }
    void TearDown() override {
        // The process was created from Ctx(), so it is released before the base fixture takes down
        // what it set up.
        FProcesso.reset();
        BemFixture::TearDown();
    }
    kestro::TnPtr<kestro::TnDMPowerParam> FProcesso;
};

// One mask to type into group 1 and the text its refusal must contain.
struct CasoMascara {
    std::string Mascara;
    std::string Erro; // empty: accepted
};

TEST_F(LocalFisico, MascarasSoComNoveEPontoComecandoPorNovePonto) {
    // The start is one rule and the rest another. 99.99 and 9,99 fail because the second character
    // is not a point. The last three do start with 9. but have an empty level (9..99), a point at
    // the end (9.99.) or a letter (9.9a), and get the format message instead.
    const std::vector<CasoMascara> casos = {
        {"9.99.999", ""},
        {"9.9", ""},
        {"99.99", "MASCGRUPO1: A máscara do grupo 1 deve começar por \"9.\""},
        {"9,99", "MASCGRUPO1: A máscara do grupo 1 deve começar por \"9.\""},
        {"9..99", "MASCGRUPO1: Formato da máscara do grupo 1 inválido!"},
        {"9.99.", "MASCGRUPO1: Formato da máscara do grupo 1 inválido!"},
        {"9.9a", "MASCGRUPO1: Formato da máscara do grupo 1 inválido!"},
    };
    for (const CasoMascara& c : casos) {
        // A register is created for each case and destroyed at the end of the loop body, so no
        // case inherits a pending row or field state.
        kestro::TnDMClientDataSet& cfg = Cadastro("TOvexDMCfgLocalFisico");
        cfg.Open();
        kestro::TnClientDataSet& ds = cfg.nClientDataSet();
        ds.Append();
        ds.FieldByName("MASCGRUPO1").SetAsString(c.Mascara);
        cfg.CampoExit("MASCGRUPO1"); // copied to the other groups on a new row
        std::string erro;
        try {
            ds.Post();
        } catch (const EnField& e) {
            erro = e.FieldName() + ": " + e.what();
            ds.Cancel();
        }
        if (c.Erro.empty()) {
            EXPECT_EQ(erro, "") << c.Mascara;
            // Group 9 was not typed, so finding the mask there shows both that the row was saved
            // and that the copy made on leaving MASCGRUPO1 reached the last group.
            EXPECT_EQ(Ler("CFGLOCALFISICO", "MASCGRUPO9", "CODIGOEMPRESA = 1").AsString(), c.Mascara);
            // Clears the accepted row. Otherwise the later refused cases would not find the table
            // empty, and the next accepted one would meet an existing row for company 1.
            Db().ExecutarSQLDireto("delete from CFGLOCALFISICO");
        } else {
            EXPECT_THAT(erro, HasSubstr(c.Erro)) << c.Mascara;
            EXPECT_EQ(Contar("CFGLOCALFISICO"), 0) << c.Mascara;
        }
        // Destroys the register behind cfg and ds, so nothing in the loop may use them after this.
        Ctx().Classes().DestroyAllOwned();
    }
    // A company that does not use locations keeps no masks.
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set UTILLOCALFISICO = '0' where CODIGOEMPRESA = 1");
    kestro::TnDMClientDataSet& cfg = Cadastro("TOvexDMCfgLocalFisico");
    cfg.Open();
    cfg.nClientDataSet().Append();
    // The mask itself is valid, so a refusal here comes from the company's setting and not from
    // the format rules tested above.
    cfg.nClientDataSet().FieldByName("MASCGRUPO1").SetAsString("9.99");
    cfg.CampoExit("MASCGRUPO1");
    try {
        cfg.nClientDataSet().Post();
        ADD_FAILURE() << "gravou";
    } catch (const EnField& e) {
        EXPECT_EQ(e.FieldName(), "MASCGRUPO1");
        EXPECT_THAT(e.what(), HasSubstr("não utiliza local físico"));
    }
    EXPECT_EQ(Contar("CFGLOCALFISICO"), 0);
}

TEST_F(LocalFisico, MascaraDoGrupoFicaFixaQuandoSuaRaizExiste) {
    Mascaras(1, "9.99");
    // The location has key 1 but classification 3. Its group is the first level of the
    // classification, so group 3's mask is locked while group 1's stays open.
    Local(1, "3", 1);
    kestro::TnDMClientDataSet& cfg = Cadastro("TOvexDMCfgLocalFisico");
    cfg.Open();
    EXPECT_TRUE(cfg.EstadoCampo("MASCGRUPO1").Enabled);
    EXPECT_FALSE(cfg.EstadoCampo("MASCGRUPO3").Enabled);
}

// One classification as typed, with its type and the outcome. Esperado serves for both outcomes,
// and the test tells them apart by the characters in it.
struct CasoClassificacao {
    std::string Digitada;
    int Tipo;
    std::string Esperado; // the stored classification, or the error's text
};

TEST_F(LocalFisico, ClassificacaoNaMascaraDoGrupoComTituloAcima) {
    Mascaras(1, "9.99.999", "9.9");
    kestro::TnDMClientDataSet& cadastro = Cadastro("TOvexDMLocalFisico");
    cadastro.Open();
    // The root has to be in place first, since the cases below hang beneath it.
    ASSERT_EQ(Incluir(cadastro, "1", 1), "");
    // The order matters, because accepted rows stay for the cases after them. 1.1.3 is padded to
    // 1.01.003, so 1.01.3 then pads to the same text and is refused as existing. 1.03 is saved as
    // analytic, so 1.03.1 finds a parent that is no title. 2 is refused, so 2.5 has nothing above
    // it.
    const std::vector<CasoClassificacao> casos = {
        {"101", 1, "1.01"},     // digits alone are cut into the mask's levels
        {"1.1.3", 2, "1.01.003"},
        {"1.01.3", 2, "CLASSIFLOCALFISICO: Conta existente!"},
        {"1.01.003.1", 2, "CLASSIFLOCALFISICO: A classificação 1.01.003.1 não cabe na máscara 9.99.999 do grupo 1!"},
        {"1.123", 2, "CLASSIFLOCALFISICO: A classificação 1.123 não cabe na máscara 9.99.999 do grupo 1!"},
        {"1.01.003.004", 2, "não cabe na máscara"},
        {"1.02.001", 2, "CLASSIFLOCALFISICO: Falta conta título nivel anterior!"},
        {"1.03", 2, "1.03"},
        {"1.03.1", 2, "CLASSIFLOCALFISICO: Falta conta título!"},
        {"2", 2, "CLASSIFLOCALFISICO: Contas c/ 1 nível devem ser Título!"},
        {"2.5", 2, "CLASSIFLOCALFISICO: Falta conta título nivel anterior!"},
        {"1.01", 1, "CLASSIFLOCALFISICO: Classificação já existe para conta título!"},
    };
    for (const CasoClassificacao& c : casos) {
        const std::string erro = Incluir(cadastro, c.Digitada, c.Tipo);
        // A stored classification holds digits and points, while the error texts contain a space
        // or a colon. That is enough to tell an expected save from an expected refusal. A new
        // error text without either would be taken for a classification.
        if (c.Esperado.find(':') == std::string::npos && c.Esperado.find(' ') == std::string::npos) {
            EXPECT_EQ(erro, "") << c.Digitada;
            EXPECT_EQ(Contar("LOCALFISICO", "CLASSIFLOCALFISICO = '" + c.Esperado + "'"), 1) << c.Digitada;
        } else {
            EXPECT_THAT(erro, HasSubstr(c.Esperado)) << c.Digitada;
        }
    }
    // The root and the three accepted cases are there, and the nine refused ones left no row.
    EXPECT_EQ(Classificacoes(), (std::vector<std::string>{"1", "1.01", "1.01.003", "1.03"}));
    // Keys are numbered within the company.
    EXPECT_EQ(Ler("LOCALFISICO", "max(CODIGOLOCALFISICO)", "CODIGOEMPRESA = 1").AsInteger(), 4);
}

TEST_F(LocalFisico, SemMascarasOuSemUsoNadaSeGrava) {
    kestro::TnDMClientDataSet& cadastro = Cadastro("TOvexDMLocalFisico");
    cadastro.Open();
    EXPECT_THAT(Incluir(cadastro, "1", 1), HasSubstr("CLASSIFLOCALFISICO: Configure as máscaras"));
    Mascaras(1, "9.99");
    // The setting changes while the register is already open, and the next insert is still
    // refused. The check therefore doesn't rest on a value kept from Open.
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set UTILLOCALFISICO = '0' where CODIGOEMPRESA = 1");
    EXPECT_THAT(Incluir(cadastro, "1", 1), HasSubstr("CODIGOLOCALFISICO: A empresa não utiliza local físico"));
    EXPECT_EQ(Contar("LOCALFISICO"), 0);
}

TEST_F(LocalFisico, LocalEmUsoNaoViraSinteticoNemSaiDoPlano) {
    Mascaras(1, "9.99");
    Local(1, "1", 1);
    Local(2, "1.01", 2);
    Local(3, "1.02", 2);
    // Location 2 is used by this row and location 3 by the asset allocation further down. The loop
    // thus covers two separate tables that can hold a location in use.
    Inserir("PATRIMONIOOBJLFISICO", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", Value(1LL)},
                                      {"CODIGOLOCALFISICO", Value(2LL)}, {"DATALCTOPAT", D(2024, 1, 1)},
                                      {"QUANTIDADE", 1}, {"VALORPATRIMONIO", 10.0}, {"CODIGOUSUARIO", 1},
                                      {"DATAHORAUSUARIO", kestro::DateTime(D(2024, 1, 1))}});
    InserirBem(50, 1, 1, 0);
    InserirAlocacao(60, 50, 1, 10, 1000, {{"CODIGOLOCALFISICO", Value(3LL)}});
    kestro::TnDMClientDataSet& cadastro = Cadastro("TOvexDMLocalFisico");
    cadastro.Open();
    kestro::TnClientDataSet& ds = cadastro.nClientDataSet();
    for (std::int64_t local : {2, 3}) {
        ASSERT_TRUE(ds.Locate("CODIGOLOCALFISICO", Value(static_cast<long long>(local))));
        ds.Edit();
        ds.FieldByName("TIPOLOCALFISICO").SetValue(1);
        try {
            ds.Post();
            ADD_FAILURE() << local;
        } catch (const EnField& e) {
            EXPECT_EQ(e.FieldName(), "TIPOLOCALFISICO");
            EXPECT_STREQ(e.what(), "Já existem itens que utilizam este local físico, portanto não é possível "
                                   "mudar seu tipo!");
        }
        // Leaves edit mode and restores type 2, so the Delete that follows acts on the stored row
        // and is refused for its use, not for the pending change.
        ds.Cancel();
        EXPECT_THROW(ds.Delete(), EnField) << local;
    }
    EXPECT_EQ(Contar("LOCALFISICO", "TIPOLOCALFISICO = 2"), 2);
    // A title with nodes beneath it stays; a free analytic one goes.
    ASSERT_TRUE(ds.Locate("CODIGOLOCALFISICO", Value(1LL)));
    EXPECT_THROW(ds.Delete(), EnField);
    Db().ExecutarSQLDireto("delete from PATRIMONIOOBJLFISICO");
    ASSERT_TRUE(ds.Locate("CODIGOLOCALFISICO", Value(2LL)));
    // With its one reference removed, location 2 can go, while 1 and 3 stay: 1 still has a node
    // beneath it and 3 is still allocated.
    ds.Delete();
    EXPECT_EQ(Classificacoes(), (std::vector<std::string>{"1", "1.02"}));
}

TEST_F(LocalFisico, ReMascaraAlargaOsNiveisDoGrupo) {
    Mascaras(1, "9.9.99", "9.9.99");
    for (auto [c, classif] : std::vector<std::pair<int, std::string>>{{1, "1"}, {2, "1.1"}, {3, "1.1.05"}, {4, "2"}})
        Local(c, classif, c == 3 ? 2 : 1);
    // The answer is set before the run, because the process asks for confirmation while it
    // executes.
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_TRUE(ReMascara({{1, "9.99.999"}, {2, "9.99.999"}}).ExecutarPeloFramework()) << Mensagens();
    // Levels are widened with zeros on the left: 1.1.05 under 9.99.999 becomes 1.01.005. The roots
    // 1 and 2 keep their text but still count among the 4 accounts reported.
    EXPECT_EQ(Classificacoes(), (std::vector<std::string>{"1", "1.01", "1.01.005", "2"}));
    EXPECT_EQ(Ler("CFGLOCALFISICO", "MASCGRUPO1", "CODIGOEMPRESA = 1").AsString(), "9.99.999");
    EXPECT_EQ(Ler("CFGLOCALFISICO", "MASCGRUPO3", "CODIGOEMPRESA = 1").AsString(), "9.9.99"); // untouched
    EXPECT_THAT(Mensagens(), HasSubstr("Foram alteradas 4 contas no plano de contas do Local Físico."));
    EXPECT_THAT(Mensagens(), HasSubstr("Operação concluída!"));
}

TEST_F(LocalFisico, ReMascaraQueMudaUmNivelNaoMudaNada) {
    Mascaras(1, "9.99.999");
    for (auto [c, classif] : std::vector<std::pair<int, std::string>>{{1, "1"}, {2, "1.01"}, {3, "1.01.001"},
                                                                      {4, "1.01.120"}})
        Local(c, classif, c >= 3 ? 2 : 1);
    const auto antes = Classificacoes();
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    // Narrowing the last level from three digits to two keeps the digits on the right. 001 would
    // become 01, the same number, but 120 would become 20, another number. That one row is enough
    // to refuse the whole run.
    EXPECT_FALSE(ReMascara({{1, "9.99.99"}}).ExecutarPeloFramework());
    EXPECT_THAT(Mensagens(), HasSubstr("Não foi possível atualizar o banco de dados com as novas máscaras.\r\n"
                                       "Alteração cancelada! Incompatibilidade entre o nível da classificação velha "
                                       "1.01.120 com o nível da classificação nova 1.01.20."));
    EXPECT_EQ(Classificacoes(), antes);
    EXPECT_EQ(Ler("CFGLOCALFISICO", "MASCGRUPO1", "CODIGOEMPRESA = 1").AsString(), "9.99.999");
}

TEST_F(LocalFisico, FalhaNoMeioDaReMascaraNaoMudaNada) {
    Mascaras(1, "9.9.9");
    for (auto [c, classif] : std::vector<std::pair<int, std::string>>{{1, "1"}, {2, "1.1"}, {3, "1.1.1"},
                                                                      {4, "1.1.2"}, {5, "1.2"}})
        Local(c, classif, c == 3 || c == 4 ? 2 : 1);
    const auto antes = Classificacoes();
    // The fourth row's write fails once three rows are already rewritten.
    Db().ExecutarDDL("create exception EX_TESTE 'falha injetada'");
    // Under 9.99.99 the row 1.1.2 becomes 1.01.02, the value the trigger waits for. The exception
    // must be created before the trigger that names it.
    Db().ExecutarDDL("create trigger TR_TESTE for LOCALFISICO before update as begin "
                     "if (new.CLASSIFLOCALFISICO = '1.01.02') then exception EX_TESTE; end");
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    EXPECT_FALSE(ReMascara({{1, "9.99.99"}}).ExecutarPeloFramework());
    EXPECT_THAT(Mensagens(), HasSubstr("Não foi possível atualizar o banco de dados com as novas máscaras."));
    EXPECT_EQ(Classificacoes(), antes);
    EXPECT_EQ(Ler("CFGLOCALFISICO", "MASCGRUPO1", "CODIGOEMPRESA = 1").AsString(), "9.9.9");
    // A depth of zero shows the failed run closed its transaction. Reading the old values alone
    // would not prove that, since an open transaction could still be holding changes.
    EXPECT_EQ(Db().TransactionDepth(), 0);
}

TEST_F(LocalFisico, ReMascaraRecusadaAntesDeLerAsClassificacoes) {
    Mascaras(1, "9.99");
    Local(1, "1", 1);
    // The text is 31 characters long and otherwise well formed, so the length check is what
    // refuses it.
    const std::string longa = "9." + std::string(29, '9');
    EXPECT_FALSE(ReMascara({{2, longa}}).ExecutarPeloFramework());
    EXPECT_THAT(Mensagens(), HasSubstr("A Nova Máscara Grupo 2 ultrapassou o limite de caracteres permitidos!"));
    // Group 1 repeats its stored mask and group 3 is blank, so no group is left to change and the
    // run is cancelled.
    EXPECT_FALSE(ReMascara({{1, "9.99"}, {3, ""}}).ExecutarPeloFramework());
    EXPECT_THAT(Mensagens(), HasSubstr("Formato da Nova Máscara Grupo 1 igual ao formato da máscara"));
    EXPECT_THAT(Mensagens(), HasSubstr("Processo cancelado! Máscaras iguais ou não informadas."));
    EXPECT_FALSE(ReMascara({{1, "99.9"}}).ExecutarPeloFramework());
    EXPECT_THAT(Mensagens(), HasSubstr("Alteração cancelada! Formato da Nova Máscara Grupo 1 inválido."));
    EXPECT_FALSE(ReMascara({{1, "9.999"}}, 2).ExecutarPeloFramework());
    EXPECT_THAT(Mensagens(), HasSubstr("Empresa selecionada não o utiliza Local Físico"));
    // Four refused runs and no question: the checks come before the confirmation. This has to stay
    // above the runs that do ask.
    EXPECT_TRUE(Ui.Interactions().empty()); // nothing was asked
    // A group without locations yet takes its new mask all the same.
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    EXPECT_TRUE(ReMascara({{5, "9.999"}}).ExecutarPeloFramework()) << Mensagens();
    EXPECT_EQ(Ler("CFGLOCALFISICO", "MASCGRUPO5", "CODIGOEMPRESA = 1").AsString(), "9.999");
    EXPECT_THAT(Mensagens(), HasSubstr("Foram alteradas 0 contas"));
    // "Não" leaves everything as it was.
    Ui.AnswerButton(kestro::ui::Botao::Nao);
    // Declining counts as a normal end, so the run returns true. The stored mask, not the return
    // value, shows that nothing was done.
    EXPECT_TRUE(ReMascara({{1, "9.999"}}).ExecutarPeloFramework());
    EXPECT_EQ(Ler("CFGLOCALFISICO", "MASCGRUPO1", "CODIGOEMPRESA = 1").AsString(), "9.99");
}

} // namespace
} // namespace ovex::test
