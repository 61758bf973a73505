// Ledger-account replacement: every table of the module that names the old account takes the new
// one in one transaction and the old account leaves the chart; then, on request, the whole group.
#include "OvexPkPb/bens/BemFixture.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParamTab.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovex::test {
namespace {

using kestro::Value;
using testing::HasSubstr;

// Every table and column the replacement rewrites.
const std::vector<std::pair<std::string, std::string>> Tabelas = {
    {"PATRIMONIOOBJCTB", "CONTACTB"},    {"PATRIMONIOENCCTB", "CONTACTB"},    {"PATRIMONIOENCCCUSTO", "CONTACTB"},
    {"PATRIMONIOENCLFISICO", "CONTACTB"}, {"TABELACTBPAT", "CONTACTB"},       {"PATENCCONTACONTABIL", "CONTACTB"},
    {"PATBEMCONTACONTABIL", "CONTACTB"}, {"PATTABELACTBLCTO", "CONTACTBLCTO"}, {"PATTABELACTBLCTO", "CONTACTB"},
    {"PATTABELACTB", "CONTACTB"},        {"PATTABELACTBLCTOCTB", "CONTACTB"},
};

// The chart holds group 1 (titles 1 and 1.1, accounts 1101 and 1102), group 2, whose account 2101
// bears 1101's name in another letter case, and group 10. Classifications 10 and 10.1 also begin
// with the character 1, so a plain prefix match would take them in; only '1' itself and what
// starts with '1.' belong to group 1.
class TrocaConta : public BemFixture {
protected:
    void SetUp() override {
        BemFixture::SetUp();
        Conta(1, "1", "ATIVO", 1);
        Conta(11, "1.1", "IMOBILIZADO", 1);
        Conta(1101, "1.1.01", "MÁQUINAS", 2);
        Conta(1102, "1.1.02", "VEÍCULOS", 2);
        Conta(2, "2", "NOVO PLANO", 1);
        Conta(2101, "2.1", "Máquinas", 2);
        Conta(10, "10", "OUTRO GRUPO", 1);
        Conta(1001, "10.1", "EQUIPAMENTOS", 2);
        Conta(3311, "3.3.11", "DEPRECIAÇÃO", 2);
    }
    void Conta(std::int64_t conta, const std::string& classif, const std::string& descr, int tipo) {
        Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1}, {"CONTACTB", Value(static_cast<long long>(conta))},
                               {"CLASSIFCONTA", classif}, {"DESCRCONTA", descr}, {"TIPOCONTA", tipo}});
    }
    // One row of every table that names an account, on `conta`.
    void UsarEmTudo(std::int64_t conta, std::int64_t chave) {
        // chave supplies the keys of the rows, so two calls in one test need different values,
        // such as 1 for account 1101 and 2 for 1001.
        const Value c(static_cast<long long>(conta));
        const Value k(static_cast<long long>(chave));
        Inserir("PATRIMONIOOBJCTB",
                {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", k}, {"CODIGOPATRIMONIOOBJ", k}, {"CODIGOESTAB", 1},
                 {"CONTACTB", c}, {"NUMEROITEM", k}, {"NUMEROADICAO", 0}, {"DATALCTOPAT", D(2020, 1, 1)},
                 {"QUANTIDADE", 1}, {"VALORPATRIMONIO", 100.0}, {"PERCENTENCARGO", 10.0}, {"VALORENCARGOACUM", 0.0},
                 {"CODIGOUSUARIO", 1}, {"DATAHORAUSUARIO", D(2020, 1, 1)}, {"ORIGEMDADO", 2}});
        Inserir("PATRIMONIOENCCTB", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", k}, {"CONTACTB", c},
                                     {"DATAINICIAL", D(2020, 1, 1)}, {"DATAFINAL", D(2020, 1, 31)},
                                     {"VALORENCARGO", 1.0}, {"VALORPATRIMONIO", 100.0}, {"QUANTIDADE", 1},
                                     {"CODIGOESTAB", 1}});
        for (const char* t : {"PATRIMONIOENCCCUSTO", "PATRIMONIOENCLFISICO"})
            Inserir(t, {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", k},
                        {std::string(t) == "PATRIMONIOENCCCUSTO" ? "CODIGOCENTROCUSTO" : "CODIGOLOCALFISICO", Value(1LL)},
                        {"DATAINICIAL", D(2020, 1, 1)}, {"DATAFINAL", D(2020, 1, 31)}, {"CONTACTB", c},
                        {"VALORENCARGO", 1.0}});
        Inserir("TABELACTBPAT", {{"CODIGOEMPRESA", 1}, {"CONTACTB", c}, {"CODIGOESTAB", 1}});
        InserirBem(chave, 1, chave, 0);
        InserirAlocacao(chave, chave, 1, 10, 1000, {{"CONTACTB", c}});
        Inserir("PATENCCONTACONTABIL", {{"CODIGOENCCONTACONTABIL", k}, {"CODIGOBEM", k}, {"CODIGOEMPRESA", 1},
                                        {"CODIGOESTAB", 1}, {"CONTACTB", c}, {"DATAINICIAL", D(2024, 3, 1)},
                                        {"DATAFINAL", D(2024, 3, 31)}, {"VALOR", 5.0}, {"TIPOENCARGO", 1},
                                        {"TIPODEPRECIACAO", 1}});
        Inserir("PATTABELACTB", {{"CODIGOEMPRESA", 1}, {"CONTACTB", c}, {"DESCRISAO", "Máquinas"}});
        for (int seq : {1, 2})
            Inserir("PATTABELACTBLCTO", {{"CODIGOEMPRESA", 1}, {"CONTACTB", c}, {"SEQ", seq},
                                         {"CONTACTBLCTO", seq == 1 ? Value(3311LL) : c}, {"CODIGOHISTCTB", 1},
                                         {"COMPLHISTCTB", "Depreciação [COMPET]"}, {"REGRAVALORLCTOCTB", "ENC"}});
        // The entry debits 3311 and not conta, because LCTOCTB is not in Tabelas and an account
        // still named there cannot be deleted. The link row below refers to this entry by its key.
        Inserir("LCTOCTB", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", k}, {"CODIGOESTAB", 1},
                            {"DATALCTOCTB", D(2024, 3, 31)}, {"CONTACTBDEB", Value(3311LL)}, {"VALORLCTOCTB", 5.0}});
        Inserir("PATTABELACTBLCTOCTB", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", k}, {"CODIGOBEM", k},
                                        {"CONTACTB", c}, {"SEQ", 1}, {"VALOR", 5.0}, {"PERIODO", D(2024, 3, 1)}});
    }
    // Counts by column, not by row, so a rule line naming the account in both columns counts
    // twice. After UsarEmTudo the sum is 12: ten of the eleven pairs find one row and
    // PATTABELACTBLCTO.CONTACTB finds two.
    long long Usos(std::int64_t conta) {
        long long n = 0;
        for (const auto& [t, c] : Tabelas)
            n += Contar(t, c + " = " + std::to_string(conta));
        return n;
    }
    // Sets the parameters, then runs the process, which fills the grid; the replacement itself
    // comes with Gravar. FProcesso keeps ownership, so the reference given back ends with the next
    // call or with TearDown.
    kestro::TnDMPowerParamTab& Processo(const std::string& grupo) {
        FProcesso = kestro::CriarProcessoNovo(Ctx(), "TOvexDPTrocarContaCtbPatrimonio");
        FProcesso->SetParam("pCodigoEmpresa", "1");
        FProcesso->SetParam("pGrupo", grupo);
        auto* tab = dynamic_cast<kestro::TnDMPowerParamTab*>(FProcesso.get());
        EXPECT_NE(tab, nullptr);
        EXPECT_TRUE(tab->ExecutarPeloFramework()) << Mensagens();
        return *tab;
    }
    // Gives a row as type, description and new account, with an empty text where no account is
    // proposed. The walk leaves the cursor at the end, so a caller has to position the data set
    // again.
    std::vector<std::string> Linhas(kestro::TnDMPowerParamTab& p) {
        std::vector<std::string> out;
        kestro::TnClientDataSet& ds = p.nClientDataSet();
        for (ds.First(); !ds.Eof(); ds.Next())
            out.push_back(ds.FieldByName("Tipo").AsString() + " " + ds.FieldByName("DescrConta").AsString() + " -> " +
                          (ds.FieldByName("ContaCtbNova").IsNull() ? std::string("") : ds.FieldByName("ContaCtbNova").AsString()));
        return out;
    }
    std::string Mensagens() const {
        std::string texto;
        FProcesso->GetMsgTree().Walk([&](const kestro::TnMsgNode& n, int) { texto += n.Texto() + "\n"; });
        return texto;
    }
    void TearDown() override {
        FProcesso.reset();
        BemFixture::TearDown();
    }
    kestro::TnPtr<kestro::TnDMPowerParam> FProcesso;
};

// The grid's Tipo is not TIPOCONTA: titles give 1, an account without asset rows 2 and one with
// them 3, which puts VEÍCULOS before MÁQUINAS although 1.1.02 follows 1.1.01. 2101 is proposed
// because its name matches without regard to case, and a proposal alone does not count as a
// change.
TEST_F(TrocaConta, ListaOGrupoInteiroEPropoeAContaDeMesmoNome) {
    UsarEmTudo(1101, 1);
    kestro::TnDMPowerParamTab& p = Processo("1");
    // Titles and accounts without assets first; group 10 is another group.
    EXPECT_EQ(Linhas(p), (std::vector<std::string>{"1 1   ATIVO -> ", "1 1.1   IMOBILIZADO -> ",
                                                   "2 1.1.02   VEÍCULOS -> ", "3 1.1.01   MÁQUINAS -> 2101"}));
    EXPECT_FALSE(p.TemAlteracao());
    kestro::TnClientDataSet& ds = p.nClientDataSet();
    EXPECT_THROW(ds.Append(), kestro::Exception);
    EXPECT_THROW(ds.Delete(), kestro::Exception);
    struct Caso {
        int Linha;
        long long Conta;
        std::string Erro;
    };
    // Linha counts from 1 in the order checked above. Row 3 is an account without assets, so even
    // the valid 2101 is refused; row 4 is 1101, which refuses in turn a title, an unknown account
    // and an account of its own group.
    const std::vector<Caso> casos = {
        {3, 2101, "Está conta não pode ser relacionada pois é uma conta título ou sem movimento!"},
        {4, 2, "A conta 2 é sintética: informe uma conta analítica!"},
        {4, 9999, "A conta 9999 não existe no plano de contas da empresa 1!"},
        {4, 1102, "A conta 1102 pertence ao grupo 1 que está sendo substituído!"},
    };
    for (const Caso& c : casos) {
        ds.First();
        for (int i = 1; i < c.Linha; ++i) ds.Next();
        ds.Edit();
        ds.FieldByName("ContaCtbNova").SetValue(Value(c.Conta));
        try {
            // SetValue stands outside the try, so the refusal has to come from Post; getting past
            // this call means the account was accepted.
            ds.Post();
            ADD_FAILURE() << c.Conta;
        } catch (const kestro::EnField& e) {
            EXPECT_EQ(e.what(), c.Erro);
        }
        // Drops the refused value, so the next case starts from an unedited row and the last
        // TemAlteracao finds nothing pending.
        ds.Cancel();
    }
    EXPECT_FALSE(p.TemAlteracao());
}

TEST_F(TrocaConta, TrocaEmTodasAsTabelasENenhumaContaVelhaFica) {
    UsarEmTudo(1101, 1);
    UsarEmTudo(1001, 2); // another group's account of the same name stays as it is
    const long long usosAntes = Usos(1101);
    ASSERT_EQ(usosAntes, 12);
    kestro::TnDMPowerParamTab& p = Processo("1");
    Ui.AnswerButton(kestro::ui::Botao::Nao); // keep the rest of the group
    ASSERT_TRUE(p.Gravar()) << Mensagens();
    EXPECT_EQ(Usos(1101), 0);
    // 2101 had no uses before, so an equal count shows that none was lost or doubled on the way.
    EXPECT_EQ(Usos(2101), usosAntes);
    EXPECT_EQ(Usos(1001), 12);
    EXPECT_EQ(Contar("PLANOESPEC", "CONTACTB = 1101"), 0);
    // The rule's lines stay with their rule.
    EXPECT_EQ(Contar("PATTABELACTBLCTO", "CONTACTB = 2101 and CONTACTBLCTO = 3311"), 1);
    const auto textos = Ui.Texts();
    ASSERT_EQ(textos.size(), 2u);
    // The rule lines follow their rule by the key's cascade, so they are not counted twice.
    EXPECT_EQ(textos[0], "Foram realizadas 11 alterações com sucesso!");
    EXPECT_EQ(textos[1], "Deseja excluir todas as contas do grupo 1?");
    // Six classifications began with 1 at the start: 1, 1.1, 1.1.01, 1.1.02, 10 and 10.1. Only
    // 1.1.01 has left, so five remain.
    EXPECT_EQ(Contar("PLANOESPEC", "CLASSIFCONTA starting with '1'"), 5);
}

TEST_F(TrocaConta, ContaAindaUsadaDesfazTudo) {
    UsarEmTudo(1101, 1);
    // A transfer's destination is history: it keeps the account, so the account cannot leave.
    Inserir("PATCONTROLEOPERACAO", {{"CODIGOCONTROLEOPERACAO", Value(1LL)}, {"DATAOPERACAO", D(2024, 4, 1)}});
    // The row hangs on operation 1 just above and on allocation 1, which UsarEmTudo made from its
    // key.
    Inserir("PATTRANSFBEMCONTACONTABIL", {{"CODIGOTRANSFBEMCONTACONTABIL", Value(1LL)},
                                          {"CODIGOCONTROLETRANSF", Value(1LL)},
                                          {"CODIGOBEMCONTACONTABIL", Value(1LL)}, {"CODIGOEMPRESA", 1},
                                          {"DATATRANSF", D(2024, 4, 1)}, {"CONTACTB", Value(1101LL)},
                                          {"QUANTIDADE", 1.0}, {"VALOR", 1.0}});
    kestro::TnDMPowerParamTab& p = Processo("1");
    // No answer is set here, because the question about the group comes only after a replacement
    // that succeeded.
    EXPECT_FALSE(p.Gravar());
    EXPECT_THAT(Mensagens(), HasSubstr("Houveram erros na operação, atualização cancelada.\r\nA conta 1101 ainda é "
                                       "utilizada em PATTRANSFBEMCONTACONTABIL"));
    // Nothing may be left half done: the twelve uses are on 1101, none is on 2101, and the old
    // account is still in the chart.
    EXPECT_EQ(Usos(1101), 12);
    EXPECT_EQ(Usos(2101), 0);
    EXPECT_EQ(Contar("PLANOESPEC", "CONTACTB = 1101"), 1);
}

TEST_F(TrocaConta, ExclusaoDoGrupoSoDepoisDaTrocaEComSuaPropriaFalha) {
    // The extra entry below debits 1102, an account of group 1 that carries no assets and so is
    // not replaced. It does not hinder the replacement of 1101 and only stops the deletion of the
    // group.
    UsarEmTudo(1101, 1);
    // Group 1's title is still named by an entry: the group cannot go, the replacement stays.
    Inserir("LCTOCTB", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", 99}, {"CODIGOESTAB", 1},
                        {"DATALCTOCTB", D(2024, 3, 31)}, {"CONTACTBDEB", Value(1102LL)}, {"VALORLCTOCTB", 5.0}});
    kestro::TnDMPowerParamTab& p = Processo("1");
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    // Gives false although the replacement is kept, since deleting the group is a second step with
    // its own failure. Classifications 1, 1.1, 1.1.02, 10 and 10.1 are still there, which makes
    // the five checked below.
    EXPECT_FALSE(p.Gravar());
    EXPECT_THAT(Mensagens(), HasSubstr("Houveram erros na operação, exclusão cancelada. Será necessário fazer a "
                                       "exclusão manual das contas.\r\nA conta 1102 ainda é utilizada em LCTOCTB"));
    EXPECT_EQ(Usos(1101), 0);
    EXPECT_EQ(Contar("PLANOESPEC", "CLASSIFCONTA starting with '1'"), 5);
    // Once the entry is gone the group goes, and only the group.
    Db().ExecutarSQLDireto("delete from LCTOCTB where CHAVELCTOCTB = 99");
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    // From here p refers to a process that no longer exists. The new run finds no account left to
    // replace, yet Gravar still goes on to the group.
    kestro::TnDMPowerParamTab& q = Processo("1");
    EXPECT_TRUE(q.Gravar()) << Mensagens();
    EXPECT_EQ(Contar("PLANOESPEC", "CLASSIFCONTA = '1' or CLASSIFCONTA starting with '1.'"), 0);
    EXPECT_EQ(Contar("PLANOESPEC", "CONTACTB in (10, 1001, 2, 2101)"), 4);
    // By now group 1 held 1, 1.1 and 1.1.02, hence the 3; back() takes the last text whatever was
    // shown before it.
    EXPECT_EQ(Ui.Texts().back(), "Foram excluídas 3 contas contábeis com sucesso!");
}

} // namespace
} // namespace ovex::test
