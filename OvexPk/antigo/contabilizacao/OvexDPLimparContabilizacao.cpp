/*
 * Deletes the accounting entries already posted for one company, over a range of months, for the
 * chosen kinds and branches. CriarParametros lays out the form, ValidarDado turns the answers into
 * the company, date and letter fields, and Executar works from those fields, so validation has to
 * come first. Once the backup question is answered with yes, the branches are checked and cleared
 * one after the other inside a single transaction. A branch that may not be cleared is reported
 * and skipped, while an exception ends the whole run before the commit.
 */
#include "OvexPk/antigo/contabilizacao/OvexDPLimparContabilizacao.h"

#include "pack/antigo/LimpezaContabilizacaoPat.h"
#include "pack/config/DMControleEstab.h"
#include "pack/contabilizacao/ControleUsuario.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"
#include "kestro/process/ListaEmpresaEstab.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

namespace ovex {

using kestro::Date;
using kestro::TnParamKind;

void TOvexDPLimparContabilizacao::GerarPrincAction(kestro::app::ActionList& list,
                                                   const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // Without this module the list is left untouched, so the menu offers no such entry.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPLimparContabilizacao");
    a.Category = "999 Antigo Patrimonial\\02 Movimentos\\20 Contabilização\\";
    a.Caption = "Limpar";
    a.MenuIndex = 2;
    a.VerificaSelecao = PegarVerificaSelecao();
}

void TOvexDPLimparContabilizacao::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Limpar Contabilização dos Encargos");
    // The aliases are the keys by which ValidarDado and Executar read the answers, so a renamed
    // alias must change there too. The company is not marked Required; ValidarDado refuses code 0
    // instead.
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Order = 0});
    p.AddParam({.Alias = "pCompetInicial", .Caption = "Competência Inicial", .Kind = TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO", .Required = true, .Order = 1});
    p.AddParam({.Alias = "pCompetFinal", .Caption = "Competência Final", .Kind = TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO", .Required = true, .Order = 2});
    p.AddParam({.Alias = "pExcluir", .Caption = "Limpar", .Kind = TnParamKind::CheckList,
                .Items = "Reavaliações=R;Encargos=E;Vendas=V;Perdas=P;", .Required = true, .Order = 5});
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Filial", .Kind = TnParamKind::Estab, .Multiple = true,
                .Required = true, .Order = 6});
    CriarParamConfirmar();
}

void TOvexDPLimparContabilizacao::DataModuleCreate() {
    SetMsgTreeExibir(true);
    SetNaoCriarTrans(true); // one transaction of its own for every branch
}

void TOvexDPLimparContabilizacao::DepoisConfigurar(kestro::ui::FormModel& form) {
    SetMsgExibir(true);
    TnDMPowerParam::DepoisConfigurar(form);
}

void TOvexDPLimparContabilizacao::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    if (FCodigoEmpresa == 0) throw kestro::EnParam("pCodigoEmpresa", "Informe a empresa.");
    // Both ends are widened to whole months: March to March becomes 1 March to 31 March, which
    // passes the order check below and covers entries of the last day.
    FCompetInicial = kestro::StartOfTheMonth(ParamData("pCompetInicial"));
    FCompetFinal = kestro::EndOfTheMonth(ParamData("pCompetFinal"));
    if (FCompetFinal < FCompetInicial)
        throw kestro::EnParam("pCompetInicial", "Competência inicial não pode ser maior que a competência final!");
    // Only the four kinds reach the statement, and never none: an empty choice would be every entry.
    try {
        FLetras = pack::LetrasOrigemPat(kestro::Join(npqPowerParam().Param("pExcluir").AsList(), ";"));
    } catch (const kestro::EnParam&) {
        // An error already tied to a parameter goes up unchanged. The handler after it ties the
        // other library errors to pExcluir, so the message points at the list of kinds; this order
        // of handlers keeps the first sort from being wrapped again.
        throw;
    } catch (const kestro::Exception& e) {
        throw kestro::EnParam("pExcluir", e.Message());
    }
}

void TOvexDPLimparContabilizacao::Executar() {
    TnDMPowerParam::Executar();
    kestro::app::Context& ctx = GetContext();
    kestro::ui::UserInterface* ui = ctx.UI();
    // Result 0 stands for Sim, the first button. Another answer, or a run with no user interface
    // to ask through, cancels before anything is read or deleted.
    if (!ui || ui->nMessageDlg("ATENÇÃO: Antes de executar esta rotina, certifique-se de ter efetuado uma ou mais "
                               "cópias de segurança da base de dados.\nDeseja realmente efetuar a limpeza da "
                               "contabilização para estas empresas/filiais?",
                               kestro::ui::TipoDlg::Confirmacao, {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao},
                               1) != 0) {
        MsgTree(kestro::ntMsgErro, "Processo cancelado pelo usuário.");
        throw kestro::EAbort();
    }
    std::unique_ptr<kestro::TnClientDataSet> empEstab =
        kestro::CriarListaEmpresaEstab(ctx.Db(), std::to_string(FCodigoEmpresa), kestro::Trim(Param("pCodigoEstab")));
    // The clock starts after the question, so the time spent waiting for the answer is not part of
    // the reported duration.
    TempoInicio();
    // The destructor removes the progress display on every way out from here: the early return,
    // the normal end and the exceptions.
    struct Fim {
        TOvexDPLimparContabilizacao& P;
        ~Fim() { P.ProgressoDestruir(); }
    } fim{*this};
    if (empEstab->IsEmpty()) {
        MsgTree(kestro::ntMsgAviso, "Nenhuma Empresa/Filial encontrada.");
        return;
    }
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.SetEhCircular(true);
    progresso.MostrarTexto("Limpando contabilização...");
    progresso.ConfigurarProgressoTotal(empEstab->RecordCount());
    kestro::db::Database& db = ctx.Db();
    try {
        // One guard spans all the branches, so a failure in the third branch also leaves the
        // deletions of the first two uncommitted.
        kestro::db::TransactionGuard transacao(db);
        for (empEstab->First(); !empEstab->Eof(); empEstab->Next()) {
            const int estab = int(empEstab->FieldByName("Codigoestab").AsInteger());
            MsgTree(kestro::ntMsgInformacao, kestro::CriarTextoItemEstab(*empEstab, true));
            progresso.IncProgressoTotal();
            // A non-empty reason means this branch must keep its entries. The loop goes on, so the
            // other branches are still cleared and committed. The check has to precede the
            // deletion, and it uses the same period.
            if (const std::string motivo = pack::MotivoFilialNaoLimpa(ctx, FCodigoEmpresa, estab, FCompetInicial, FCompetFinal);
                !motivo.empty()) {
                MsgTree(kestro::ntMsgErro, motivo);
                continue;
            }
            const long long excluidos =
                pack::ExcluirLancamentosPat(db, FCodigoEmpresa, estab, FCompetInicial, FCompetFinal, FLetras);
            MsgTree(kestro::ntMsgInformacao, fmt::format("Excluídos {} lançamentos contábeis.", excluidos));
        }
        transacao.Commit();
    } catch (const kestro::EAbort&) {
        // An abort passes through as it is, without the database error message of the next
        // handler.
        throw;
    } catch (const std::exception& e) {
        MsgTree(kestro::ntMsgErro, std::string("Limpeza cancelada! Não foi possível excluir os lançamentos contábeis "
                                               "no banco de dados (Tabela: LCTOCTB).\n") +
                                       e.what());
        // The cause has just been written to the message tree, so the caller receives only the
        // abort.
        throw kestro::EAbort();
    }
    MsgTree(kestro::ntMsgConfirmacao, "Limpeza concluída.");
    MsgTree(kestro::ntMsgAviso, "Tempo decorrido: " + TempoFinal());
}

KESTRO_REGISTER_CLASS(TOvexDPLimparContabilizacao, Process)

} // namespace ovex
