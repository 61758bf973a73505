// The legacy posting table copied from company 1, branch 1, to other branches and companies: which
// rows each destination gets, which destinations are refused and why, a destination that fails
// while it is written, the question that guards the run, the job mode and the cancel button.
#include "OvexPk/antigo/utilitarios/DuplicarContabilizacaoFixture.h"

#include "kestro/db/Database.h"
#include "kestro/process/JobRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace ovex::test {
namespace {

using kestro::ui::Botao;
using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;

// The row branch 2 of company 1 has before any run. Its 3312 differs from the 3311 of the source,
// so the value tells whether the row was kept or overwritten. The dash stands where the 1232 rows
// show 3612.
const char* const JaNaFilial2 = "1/2 1231 3312 1239 - 10 «Encargo [COMPET]»";
const char* const Refusal1232 = "    4 Conta 1232 encontra-se desativada no destino";

class DuplicarContabilizacaoBase : public DuplicarContabilizacaoFixture {
protected:
    // Runs the process over a set of defaults: source 1/1 and no overwriting. The entries in extra
    // replace a default of the same name or are added at the end. Without p the process is
    // obtained by name for this run; a test passes its own p to run the same object twice or to
    // prepare it beforehand.
    bool Duplicar(const Params& extra, kestro::TnDMPowerParam* p = nullptr) {
        FDuplicar = p ? p : &Processo("TOvexDPDuplicarContabilizacao");
        Params params{{"pCodigoEmpresaOri", "1"}, {"pCodigoEstabOri", "1"}, {"pAlterarDestino", "0"}};
        for (const auto& e : extra) {
            bool trocado = false;
            // A replaced value keeps its place in the list, so the source company still comes
            // before the source branch even when extra names them the other way round. Appending
            // instead would leave the same parameter in the list twice.
            for (auto& p2 : params)
                if (p2.first == e.first) p2.second = e.second, trocado = true;
            if (!trocado) params.push_back(e);
        }
        return Rodar(*FDuplicar, params);
    }
    // Set by Duplicar before the run, so that a test can read the message tree and the error state
    // afterwards. It is null until the first call.
    kestro::TnDMPowerParam* FDuplicar = nullptr;
};

struct CasoDuplicacao {
    const char* Nome;
    // Given on top of the defaults in Duplicar, so a case names only what it changes.
    Params Parametros;
    std::vector<std::string> Destinos; // the rows outside the source after the run
    std::vector<std::string> Arvore;   // the whole message tree
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const CasoDuplicacao& c, std::ostream* os) { *os << c.Nome; }

// The parameter interface is added here and not in the base, because the tests further down use
// the base with TEST_F and have no parameter.
class DuplicarContabilizacao : public DuplicarContabilizacaoBase, public testing::WithParamInterface<CasoDuplicacao> {};

// The trees are compared line by line and in order. Two spaces of indentation stand for one level,
// and an exclamation mark after the number shows on the company and branch lines above a refusal.
// The lambda at the end makes the case name the suffix of the test name, so names must be unique
// and use only ASCII letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, DuplicarContabilizacao,
    testing::Values(
        // The source branch is left out although company 1 is chosen; 1201 is no fixed-asset
        // account and goes nowhere; branch 2 keeps its own 1231.
        CasoDuplicacao{"so_insere",
                       {{"pCodigoEmpresaDest", "1"}},
                       {JaNaFilial2, "1/2 1232 3311 1239 3612 20 «Encargo [COMPET]»",
                        "1/3 1231 3311 1239 - 10 «Encargo [COMPET]»", "1/3 1232 3311 1239 3612 20 «Encargo [COMPET]»"},
                       {"5 0001 - Empresa 1", "  5 Filial Destino: 0002 Filial", "    4 Registros Inseridos: 1",
                        "    4 Registros Alterados: 0", "  5 Filial Destino: 0003 Loja", "    4 Registros Inseridos: 2",
                        "    4 Registros Alterados: 0", "5 Operação concluída!"}},
        CasoDuplicacao{"sobrescreve",
                       {{"pCodigoEmpresaDest", "1"}, {"pCodigoEstabDest", "2"}, {"pAlterarDestino", "1"}},
                       {"1/2 1231 3311 1239 - 10 «Encargo [COMPET]»", "1/2 1232 3311 1239 3612 20 «Encargo [COMPET]»"},
                       {"5 0001 - Empresa 1", "  5 Filial Destino: 0002 Filial", "    4 Registros Inseridos: 1",
                        "    4 Registros Alterados: 1", "5 Operação concluída!"}},
        // Nothing to insert and nothing to overwrite: the branch gets no count at all.
        CasoDuplicacao{"nada_a_gravar",
                       {{"pCodigoEmpresaDest", "1"}, {"pCodigoEstabDest", "2"}, {"pContaCtb", "1231"}},
                       {JaNaFilial2},
                       {"5 0001 - Empresa 1", "  5 Filial Destino: 0002 Filial", "5 Operação concluída!"}},
        CasoDuplicacao{"so_a_origem",
                       {{"pCodigoEmpresaDest", "1"}, {"pCodigoEstabDest", "1"}},
                       {JaNaFilial2},
                       {"0 Não foram encontradas empresas de destino. Processo cancelado.", "5 Operação concluída!"}},
        CasoDuplicacao{"conta_sem_tabela",
                       {{"pContaCtb", "1300-1400"}},
                       {JaNaFilial2},
                       {"0 Não foram encontradas nenhuma contabilização de origem com parâmetros informados. Processo "
                        "cancelado.",
                        "5 Operação concluída!"}},
        // Company 2 has no standard chart: what company 4's chart deactivates does not concern it.
        CasoDuplicacao{"sem_plano_padrao",
                       {{"pCodigoEmpresaDest", "2"}, {"pCodigoEstabDest", "1"}},
                       {JaNaFilial2, "2/1 1231 3311 1239 - 10 «Encargo [COMPET]»",
                        "2/1 1232 3311 1239 3612 20 «Encargo [COMPET]»"},
                       {"5 0002 - Empresa 2", "  5 Filial Destino: 0001 Única", "    4 Registros Inseridos: 2",
                        "    4 Registros Alterados: 0", "5 Operação concluída!"}},
        CasoDuplicacao{"sem_configuracao",
                       {{"pCodigoEmpresaDest", "3"}},
                       {JaNaFilial2},
                       {"5! 0003 - Empresa 3", "  5! Filial Destino: 0001 Sede",
                        "    0 Duplicação cancelada! Empresa sem configuração no módulo Patrimonial.",
                        "5 Operação concluída!"}},
        CasoDuplicacao{"conta_desativada",
                       {{"pCodigoEmpresaDest", "4"}},
                       {JaNaFilial2},
                       {"5! 0004 - Empresa 4", "  5! Filial Destino: 0001 Sede", Refusal1232,
                        "    0 Duplicação cancelada! Empresa possúi contas a serem duplicadas que no momento estão "
                        "desativadas.",
                        "5 Operação concluída!"}},
        // 1232 is there but outside the fixed assets; the loss account of its line is missing.
        CasoDuplicacao{"fora_do_plano",
                       {{"pCodigoEmpresaDest", "5"}},
                       {JaNaFilial2},
                       {"5! 0005 - Empresa 5", "  5! Filial Destino: 0001 Sede",
                        "    4 Conta 1232 não encontrada no plano específico",
                        "    4 Conta 3612 não encontrada no plano específico",
                        "    0 Duplicação cancelada! Não foram econtradas algumas contas no plano específico da empresa.",
                        "5 Operação concluída!"}},
        // Only 1231 is copied, and only its accounts are checked.
        CasoDuplicacao{"so_as_contas_escolhidas",
                       {{"pCodigoEmpresaDest", "5"}, {"pContaCtb", "1231"}},
                       {JaNaFilial2, "5/1 1231 3311 1239 - 10 «Encargo [COMPET]»"},
                       {"5 0005 - Empresa 5", "  5 Filial Destino: 0001 Sede", "    4 Registros Inseridos: 1",
                        "    4 Registros Alterados: 0", "5 Operação concluída!"}}),
    [](const testing::TestParamInfo<CasoDuplicacao>& info) { return std::string(info.param.Nome); });

// The run succeeds in every case, refused destinations included: a refusal is reported in the tree
// and shows as missing rows, not as a false result. Both lists are compared in full, so an extra
// row or an extra message fails the case just as a missing one does.
TEST_P(DuplicarContabilizacao, CopiaERecusa) {
    const CasoDuplicacao& c = GetParam();
    FUi.AnswerButton(Botao::Sim);
    ASSERT_TRUE(Duplicar(c.Parametros)) << testing::PrintToString(Arvore(*FDuplicar));
    EXPECT_THAT(Destinos(), ElementsAreArray(c.Destinos));
    EXPECT_THAT(Arvore(*FDuplicar), ElementsAreArray(c.Arvore));
}

// Every check runs, so a destination lists every reason; the branches refused for their company
// are each listed under it while the other companies are written.
TEST_F(DuplicarContabilizacaoBase, TodasAsRecusasDeCadaFilial) {
    // Company 4 already has account 1232 deactivated in its chart. Taking away its configuration
    // as well gives it two separate reasons to be refused.
    Db().ExecutarSQLDireto("delete from CFGEMPRESAPAT where CODIGOEMPRESA = 4");
    // A second branch for company 4, to show that the reasons are repeated under each branch and
    // not given once for the company.
    Inserir("ESTAB", {{"CODIGOEMPRESA", 4}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Anexo"}});
    FUi.AnswerButton(Botao::Sim);
    // The two ranges are combined, and pairs that do not exist are left out. Companies 2 to 4 with
    // branches 1 to 2 give 2/1, 2/2, 3/1, 4/1 and 4/2, as company 3 has only branch 1.
    ASSERT_TRUE(Duplicar({{"pCodigoEmpresaDest", "2-4"}, {"pCodigoEstabDest", "1-2"}}));
    // What each branch of company 4 must list, in this order: the missing configuration, then the
    // deactivated account followed by the line that closes that check.
    const std::vector<std::string> recusa{
        "    0 Duplicação cancelada! Empresa sem configuração no módulo Patrimonial.", Refusal1232,
        "    0 Duplicação cancelada! Empresa possúi contas a serem duplicadas que no momento estão desativadas."};
    std::vector<std::string> esperado{"5 0002 - Empresa 2",
                                      "  5 Filial Destino: 0001 Única",
                                      "    4 Registros Inseridos: 2",
                                      "    4 Registros Alterados: 0",
                                      "  5 Filial Destino: 0002 Depósito",
                                      "    4 Registros Inseridos: 2",
                                      "    4 Registros Alterados: 0",
                                      "5! 0003 - Empresa 3",
                                      "  5! Filial Destino: 0001 Sede",
                                      "    0 Duplicação cancelada! Empresa sem configuração no módulo Patrimonial.",
                                      "5! 0004 - Empresa 4",
                                      "  5! Filial Destino: 0001 Sede"};
    esperado.insert(esperado.end(), recusa.begin(), recusa.end());
    esperado.push_back("  5! Filial Destino: 0002 Anexo");
    esperado.insert(esperado.end(), recusa.begin(), recusa.end());
    esperado.push_back("5 Operação concluída!");
    EXPECT_THAT(Arvore(*FDuplicar), ElementsAreArray(esperado));
    // Two branches with two accounts each. The refusals of companies 3 and 4 take nothing away
    // from company 2.
    EXPECT_EQ(Db().PegarValorCampo("TABELACTBPAT", "count(*)", "CODIGOEMPRESA = 2").AsInteger(), 4);
    EXPECT_EQ(Db().PegarValorCampo("TABELACTBPAT", "count(*)", "CODIGOEMPRESA in (3, 4)").AsInteger(), 0);
}

// A branch that fails while it is written is left as it was, said so as an error, and the others
// keep what they got.
TEST_F(DuplicarContabilizacaoBase, FalhaNumaFilialNaoTocaNelaNemNasOutras) {
    // Gives branch 2/2 a row of its own, so that with overwriting on it has an update to undo when
    // the insert of 1232 fails. The 3312 marks the row as the original.
    Linha(2, 2, 1231, 3312);
    Db().ExecutarDDL("CREATE EXCEPTION E_FALHA_TESTE 'falha na gravação'");
    // Fails one single insert, account 1232 in branch 2/2. The update of 1231 in the same branch
    // and the inserts in other branches go through.
    Db().ExecutarDDL("CREATE TRIGGER T_FALHA_TESTE FOR TABELACTBPAT BEFORE INSERT AS BEGIN IF (NEW.CODIGOEMPRESA = 2 "
                     "AND NEW.CODIGOESTAB = 2 AND NEW.CONTACTB = 1232) THEN EXCEPTION E_FALHA_TESTE; END");
    // Statements prepared before the trigger was created are dropped, so the run prepares its
    // inserts with the trigger in place.
    Db().ClearStatementCache();
    FUi.AnswerButton(Botao::Sim);
    EXPECT_TRUE(Duplicar({{"pCodigoEmpresaDest", "1-2"}, {"pAlterarDestino", "1"}}));
    // The two results are separate: the run goes to its end and returns true, while the error
    // state records that a branch failed.
    EXPECT_TRUE(FDuplicar->TemErro());
    EXPECT_THAT(Destinos(), ElementsAre("1/2 1231 3311 1239 - 10 «Encargo [COMPET]»",
                                        "1/2 1232 3311 1239 3612 20 «Encargo [COMPET]»",
                                        "1/3 1231 3311 1239 - 10 «Encargo [COMPET]»",
                                        "1/3 1232 3311 1239 3612 20 «Encargo [COMPET]»",
                                        "2/1 1231 3311 1239 - 10 «Encargo [COMPET]»",
                                        "2/1 1232 3311 1239 3612 20 «Encargo [COMPET]»",
                                        // overwritten before the failure, and undone with it
                                        "2/2 1231 3312 1239 - 10 «Encargo [COMPET]»"));
    const std::vector<std::string> arvore = Arvore(*FDuplicar);
    const auto filial = std::find(arvore.begin(), arvore.end(), "  5! Filial Destino: 0002 Depósito");
    ASSERT_NE(filial, arvore.end()) << testing::PrintToString(arvore);
    // The failure text is read from the line right after the branch, so that line has to exist
    // before it is indexed.
    ASSERT_NE(filial + 1, arvore.end());
    EXPECT_THAT(filial[1], HasSubstr("0 Duplicação cancelada! Não foi possível duplicar as contas contábeis no banco de "
                                     "dados (Tabela: TABELACTBPAT).\r\n"));
    // The text of the database exception follows the general message, so the person sees the cause
    // as well.
    EXPECT_THAT(filial[1], HasSubstr("falha na gravação"));
    EXPECT_THAT(arvore, Contains("5! 0002 - Empresa 2"));
    // Branch 1/2 is not among these, since it had 1231 already and reports one inserted and one
    // altered. Branch 2/2 has no count to show, because its writing was undone.
    EXPECT_EQ(std::count(arvore.begin(), arvore.end(), "    4 Registros Inseridos: 2"), 2); // 1/3 and 2/1
}

TEST_F(DuplicarContabilizacaoBase, PerguntaEJob) {
    FUi.AnswerButton(Botao::Nao);
    // Declining is not an error: the run returns true, leaves the tree empty without even the
    // closing line, and writes nothing.
    EXPECT_TRUE(Duplicar({}));
    EXPECT_THAT(FUi.Texts().back(), HasSubstr("Você está prestes a duplicar as contabilizações entre os "
                                              "estabelecimentos."));
    EXPECT_THAT(Arvore(*FDuplicar), testing::IsEmpty());
    EXPECT_THAT(Destinos(), ElementsAre(JaNaFilial2));

    // The destination branches are those of the destination companies, not of the source's.
    EXPECT_FALSE(Duplicar({{"pCodigoEmpresaDest", "3"}, {"pCodigoEstabDest", "7"}}));
    // Company 3 has no branch 7, so the parameter itself is refused and the run returns false,
    // unlike a destination that is refused during the run. The message quotes the caption of the
    // parameter.
    EXPECT_THAT(Arvore(*FDuplicar), Contains(HasSubstr("\"Filial Destino\"")));
    EXPECT_FALSE(Duplicar({{"pCodigoEstabOri", "3"}, {"pCodigoEmpresaOri", "2"}}));
    // Branch 3 exists in company 1 but not in company 2, so the source branch is checked against
    // the source company given in the same call.
    EXPECT_THAT(Arvore(*FDuplicar), Contains(HasSubstr("\"Filial Origem\"")));
    // Branch 5 exists in company 2 and not in company 1, the source. Accepting it as a destination
    // shows which company the check looks at. It also raises company 2 to three branches, which
    // the count at the end of the job run depends on.
    Inserir("ESTAB", {{"CODIGOEMPRESA", 2}, {"CODIGOESTAB", 5}, {"APELIDOESTAB", "Porto"}});
    FUi.AnswerButton(Botao::Sim);
    EXPECT_TRUE(Duplicar({{"pCodigoEmpresaDest", "2"}, {"pCodigoEstabDest", "5"}}));
    EXPECT_EQ(Db().PegarValorCampo("TABELACTBPAT", "count(*)", "CODIGOEMPRESA = 2 and CODIGOESTAB = 5").AsInteger(), 2);
    // Clears what the run above wrote, so that the job below starts with branch 2's own row as the
    // only one outside the source.
    Db().ExecutarSQLDireto("delete from TABELACTBPAT where CODIGOEMPRESA = 2");

    std::ostringstream ajuda, erroAjuda;
    EXPECT_EQ(kestro::ImprimirParametrosJob(Ctx(), "TOvexDPDuplicarContabilizacao", ajuda, erroAjuda), 0);
    // The confirmation appears in the help of the job, where it is the only way to answer the
    // question beforehand.
    EXPECT_THAT(ajuda.str(), HasSubstr("pConfirmar"));
    EXPECT_THAT(ajuda.str(), HasSubstr("Deseja alterar existentes"));

    // With no interface in the context there is nobody to answer, which is the situation of a
    // scheduled job.
    Ctx().SetUI(nullptr);
    const Params args{{"pCodigoEmpresaOri", "1"}, {"pCodigoEstabOri", "1"}, {"pCodigoEmpresaDest", "2"}};
    std::ostringstream out, err;
    // Without the confirmation the job stops at the question with exit code 1. The question is
    // looked for in both streams together, so the test does not depend on which of them carries
    // it.
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPDuplicarContabilizacao", args, out, err), 1);
    EXPECT_THAT(out.str() + err.str(), HasSubstr("Deseja realmente continuar?"));
    EXPECT_THAT(Destinos(), ElementsAre(JaNaFilial2));
    // The same arguments plus the confirmation, so the answer is the only difference between the
    // job that stops and the one that writes.
    Params sim = args;
    sim.push_back({"pConfirmar", "Sim"});
    std::ostringstream out2, err2;
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPDuplicarContabilizacao", sim, out2, err2), 0) << out2.str() << err2.str();
    EXPECT_THAT(out2.str(), HasSubstr("Registros Inseridos: 2"));
    // Branches 1, 2 and 5 with accounts 1231 and 1232 each: 3 times 2 is 6.
    EXPECT_EQ(Db().PegarValorCampo("TABELACTBPAT", "count(*)", "CODIGOEMPRESA = 2").AsInteger(), 6); // three branches
    // Puts back the scripted interface that was taken out of the context for the job runs.
    Ctx().SetUI(&FUi);
}

// A second run with another source checks that source's accounts.
TEST_F(DuplicarContabilizacaoBase, OutraOrigemOutrasContas) {
    // Makes branch 2/1 a usable source with account 1232 alone, which is an account company 5
    // cannot receive.
    Linha(2, 1, 1232, 3311);
    // The same object serves both runs, because the test is about what the first run might leave
    // behind in it.
    kestro::TnDMPowerParam& p = Processo("TOvexDPDuplicarContabilizacao");
    FUi.AnswerButton(Botao::Sim);
    ASSERT_TRUE(Duplicar({{"pCodigoEmpresaDest", "5"}, {"pContaCtb", "1231"}}, &p));
    EXPECT_THAT(Arvore(p), Contains("    4 Registros Inseridos: 1"));
    FUi.AnswerButton(Botao::Sim);
    // Only the source company changes from the defaults, so the source is 2/1. No account filter
    // is given this time, so it is the source's own rows that decide what is checked.
    ASSERT_TRUE(Duplicar({{"pCodigoEmpresaOri", "2"}, {"pCodigoEmpresaDest", "5"}}, &p));
    // The first run checked 1231, which company 5 accepts. If its accounts were still in use, this
    // run would pass and the missing 1232 would go unnoticed.
    EXPECT_THAT(Arvore(p), Contains("    4 Conta 1232 não encontrada no plano específico"));
    // The first run did report an insertion, so this also requires the tree to start again with
    // each run.
    EXPECT_THAT(Arvore(p), Not(Contains(HasSubstr("Registros Inseridos"))));
    // The one row is the 1231 written by the first run.
    EXPECT_EQ(Db().PegarValorCampo("TABELACTBPAT", "count(*)", "CODIGOEMPRESA = 5").AsInteger(), 1);
}

// The cancel button is answered, and takes effect once the branch under way is written.
TEST_F(DuplicarContabilizacaoBase, CancelarDepoisDaFilialEmAndamento) {
    // Obtained before the run and passed to it, since the observer has to be in place when the
    // progress starts to move.
    kestro::TnDMPowerParam& p = Processo("TOvexDPDuplicarContabilizacao");
    bool pedido = false;
    p.SetProgressoObserver([&](const kestro::TnFraProgresso& progresso) {
        // Waits for the first moment when the partial position has moved while the total is still
        // zero, that is, while the first branch is under way. The flag keeps later notifications
        // from asking again.
        if (pedido || progresso.PosicaoParcial() == 0 || progresso.PosicaoTotal() != 0) return;
        // Set before the request, so that a notification raised by the request itself would return
        // at once.
        pedido = true;
        p.GetProgresso().SolicitarCancelamento();
    });
    // Two answers are needed, taken in order: the first for the question that guards the run, the
    // second for the question about cancelling.
    FUi.AnswerButton(Botao::Sim);
    FUi.AnswerButton(Botao::Sim);
    ASSERT_TRUE(Duplicar({{"pCodigoEmpresaDest", "1-2"}}, &p));
    EXPECT_TRUE(pedido);
    EXPECT_EQ(FUi.Texts().back(), "Deseja realmente cancelar a duplicação?");
    // Branch 2 is finished and gets its counts before the cancellation is reported. Branch 3 and
    // company 2 never appear, and the closing line is still written.
    EXPECT_THAT(Arvore(p), ElementsAre("5 0001 - Empresa 1", "  5 Filial Destino: 0002 Filial",
                                       "    4 Registros Inseridos: 1", "    4 Registros Alterados: 0",
                                       "0 Operação cancelada pelo usuário!", "5 Operação concluída!"));
    // Branch 2's own 1231 and the 1232 inserted before the run stopped.
    EXPECT_EQ(Destinos().size(), 2u);
}

} // namespace
} // namespace ovex::test
