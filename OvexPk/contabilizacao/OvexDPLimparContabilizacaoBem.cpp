/*
 * Deletes posted accounting entries branch by branch and reopens the periods they belonged to.
 * ValidarDado loads company and dates into the fields and checks them; Executar works from those
 * fields, so validation has to come first. After the confirmation, one delete statement is reused
 * for each branch, next to the posting service's own cleaning. A branch with a reason against it
 * is skipped with a message, while an exception cancels the whole run, since the commit comes
 * after the last branch.
 */
#include "contabilizacao/OvexDPLimparContabilizacaoBem.h"

#include "pack/encargos/OvexServicos.h"
#include "pack/config/DMControleEstab.h"
#include "pack/periodos/ControleContabilizacaoPat.h"
#include "pack/contabilizacao/ControleUsuario.h"
#include "pack/contabilizacao/ServicoContabilizacao.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/db/Database.h"
#include "kestro/db/Statement.h"
#include "kestro/db/Transaction.h"
#include "kestro/process/ListaEmpresaEstab.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

namespace ovex {

using kestro::Date;
using kestro::TnParamKind;

void TOvexDPLimparContabilizacaoBem::GerarPrincAction(kestro::app::ActionList& list,
                                                      const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPLimparContabilizacaoBem");
    a.Category = "01 Movimentos\\25 Contabilização";
    a.Caption = "Limpar";
    a.MenuIndex = 2;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPLimparContabilizacaoBem::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Limpar Contabilização dos Bens");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Order = 0});
    p.AddParam({.Alias = "pCompetInicial", .Caption = "Competência Inicial", .Kind = TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO", .Required = true, .Order = 1});
    p.AddParam({.Alias = "pCompetFinal", .Caption = "Competência Final", .Kind = TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO", .Required = true, .Order = 2});
    // Takes several branches and may stay empty; the text goes as it is to the list built in
    // Executar.
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Filial", .Kind = TnParamKind::Estab, .Multiple = true, .Order = 3});
}

void TOvexDPLimparContabilizacaoBem::DataModuleCreate() {
    SetMsgTreeExibir(true);
    SetNaoCriarTrans(true); // one transaction of its own for the whole run
}

// Widens the two months to whole ones: 03/2024 to 05/2024 becomes March 1 to May 31. An empty date
// stays empty, so that ValidarDado can tell it apart and name the right parameter.
void TOvexDPLimparContabilizacaoBem::CarregarDatas() {
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    const Date inicial = ParamData("pCompetInicial");
    const Date final_ = ParamData("pCompetFinal");
    FDataInicial = inicial == Date() ? Date() : kestro::StartOfTheMonth(inicial);
    FDataFinal = final_ == Date() ? Date() : kestro::EndOfTheMonth(final_);
}

void TOvexDPLimparContabilizacaoBem::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    CarregarDatas();
    if (FDataInicial == Date()) throw kestro::EnParam("pCompetInicial", "Competência inicial inválida.");
    if (FDataFinal == Date()) throw kestro::EnParam("pCompetFinal", "Competência final inválida.");
    // Company 0 skips the lookup; any other code must be in the company table.
    if (FCodigoEmpresa != 0 && !GetContext().Db().PegarTemRegistro("EMPRESA", "CODIGOEMPRESA", "CODIGOEMPRESA = :E",
                                                                    {{"E", FCodigoEmpresa}}))
        throw kestro::EnParam("pCodigoEmpresa", fmt::format("Empresa {} não cadastrada.", FCodigoEmpresa));
    pack::TnControleContabilizacaoPat& periodos = pack::ControleContabilizacaoPat(GetContext());
    periodos.SetCodigoEmpresa(FCodigoEmpresa);
    // Cleaning has to reach the last posted period, so no posted month is left after a gap. With
    // postings up to April 30, a range ending March 31 is refused and one ending April 30 passes.
    if (FDataFinal < periodos.DataUltimaContabilizacao(0))
        throw kestro::Exception("Não é possível limpar a contabilização pois existem períodos contabilizados após o "
                                "período final informado!");
    if (FDataFinal < FDataInicial)
        throw kestro::EnParam("pCompetInicial", "Competência inicial não pode ser maior que a competência final!");
}

// The text starts with "and" because it is appended to a where clause, and the outer parentheses
// keep the "or" terms together: without them, any letter after the first would match entries of
// other companies, branches and dates.
std::string TOvexDPLimparContabilizacaoBem::MontarFiltroOrigem() {
    std::vector<std::string> condicoes;
    // In a LIKE pattern each underscore stands for exactly one character, so "PAT" and eight of
    // them fill eleven places before the letter.
    for (char letra : std::string("BEPVTAGDR"))
        condicoes.push_back(fmt::format("(CHAVEORIGEM like 'PAT________{}%')", letra));
    return " and (" + kestro::Join(condicoes, " or ") + ")";
}

void TOvexDPLimparContabilizacaoBem::Executar() {
    TnDMPowerParam::Executar();
    kestro::app::Context& ctx = GetContext();
    kestro::ui::UserInterface* ui = ctx.UI();
    // An answer of 0 goes on and anything else aborts. Without a user interface there is nobody to
    // ask, and the answer counts as 0.
    const int resposta =
        ui ? ui->nMessageDlg("ATENÇÃO: Antes de executar esta rotina, certifique-se de ter efetuado uma ou mais cópias "
                             "de segurança da base de dados.\nDeseja realmente efetuar a limpeza da contabilização para "
                             "estas empresas/filiais?",
                             kestro::ui::TipoDlg::Confirmacao, {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao})
           : 0;
    if (resposta != 0) {
        MsgTree(kestro::ntMsgErro, "Processo cancelado pelo usuário.");
        throw kestro::EAbort();
    }
    std::unique_ptr<kestro::TnClientDataSet> empEstab =
        kestro::CriarListaEmpresaEstab(ctx.Db(), std::to_string(FCodigoEmpresa), kestro::Trim(Param("pCodigoEstab")));
    TempoInicio();
    // Removes the progress display however the method ends, also on the early return for an empty
    // list.
    struct Fim {
        TOvexDPLimparContabilizacaoBem& P;
        ~Fim() { P.ProgressoDestruir(); }
    } fim{*this};
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.SetTextoTotal("Limpando contabilização...");
    progresso.MostrarSimples();
    progresso.MostrarInfinito();
    auto servico = pack::TOvexFactoryContabilizacao::NovoServicoContabilizacao(ctx);
    if (empEstab->IsEmpty()) {
        MsgTree(kestro::ntMsgAviso, "Nenhuma Empresa/Filial encontrada.");
        return;
    }
    kestro::db::Database& db = ctx.Db();
    try {
        // The guard lives inside the try block, so it is already destroyed when the handler below
        // reports the failure.
        kestro::db::TransactionGuard transacao(db);
        kestro::db::Statement excluir(db, "delete from LCTOCTB where CODIGOEMPRESA = :pCodigoEmpresa  and CODIGOESTAB = "
                                          ":pCodigoEstab  and DATALCTOCTB between :pDataInicial and :pDataFinal " +
                                              MontarFiltroOrigem());
        // Company and dates hold for the whole run; only the branch parameter changes inside the
        // loop.
        excluir.SetParams({{"pCodigoEmpresa", FCodigoEmpresa}, {"pDataInicial", FDataInicial}, {"pDataFinal", FDataFinal}});
        pack::TnControleContabilizacaoPat& periodos = pack::ControleContabilizacaoPat(ctx);
        periodos.SetCodigoEmpresa(FCodigoEmpresa);
        for (empEstab->First(); !empEstab->Eof(); empEstab->Next()) {
            const int estab = int(empEstab->FieldByName("Codigoestab").AsInteger());
            MsgTree(kestro::ntMsgInformacao, kestro::CriarTextoItemEstab(*empEstab, true));
            // A reason stops this branch alone: its entries and period records stay, and the loop
            // goes on with the next one.
            if (const std::string motivo = pack::MotivoFilialNaoLimpa(ctx, FCodigoEmpresa, estab, FDataInicial, FDataFinal);
                !motivo.empty()) {
                MsgTree(kestro::ntMsgErro, motivo);
                continue;
            }
            excluir.SetParam("pCodigoEstab", estab);
            // Adds the rows of the direct delete to those the service reports, so 12 and 3 show as
            // 15. C++ leaves open which of the two runs first, so neither may come to depend on
            // the other.
            const long long contagem = excluir.Execute() +
                                       servico->LimparContabilizacao(FCodigoEmpresa, estab, FDataInicial, FDataFinal);
            MsgTree(kestro::ntMsgInformacao, fmt::format("Excluídos {} lançamentos contábeis.", contagem));
            // Goes together with the deletion above: a branch left with its period records would
            // still count as posted although its entries are gone.
            periodos.ExcluirContabilizacoesPeriodo(FCodigoEmpresa, estab, FDataInicial, FDataFinal);
        }
        // Runs once for the company, after all branches and before the commit, so a failure here
        // also undoes the deletions.
        pack::TOvexServicos::AtualizarTotalmenteDepreciados(ctx, FCodigoEmpresa, FDataInicial);
        transacao.Commit();
    } catch (const std::exception& e) {
        MsgTree(kestro::ntMsgErro, std::string("Limpeza cancelada! Não foi possível excluir os lançamentos contábeis no "
                                               "banco de dados (Tabela: LCTOCTB).\n") + e.what());
        // The cause is already in the message tree, so the caller gets an abort instead of a
        // second error text.
        throw kestro::EAbort();
    }
    MsgTree(kestro::ntMsgConfirmacao, "Limpeza concluída.");
    MsgTree(kestro::ntMsgAviso, "Tempo decorrido: " + TempoFinal());
}

KESTRO_REGISTER_CLASS(TOvexDPLimparContabilizacaoBem, Process)

} // namespace ovex
