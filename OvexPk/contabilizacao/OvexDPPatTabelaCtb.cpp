/*
 * Copies the posting lines of one accounting table over those of another. Executar asks first if
 * the target already has lines, then lets the posting service do the copy inside one transaction.
 * On teardown the open screens of the lines are refreshed, whatever the outcome was.
 */
#include "contabilizacao/OvexDPPatTabelaCtb.h"

#include "pack/contabilizacao/ServicoContabilizacao.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"
#include "kestro/ui/UserInterface.h"

namespace ovex {

using kestro::TnParamKind;

void TOvexDPPatTabelaCtb::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                           kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPPatTabelaCtb");
    a.Category = "01 Cadastros\\02 Contabilização";
    a.Caption = "Duplicar Configurações Tabela Contábil Patrimonial";
    a.MenuIndex = 45;
    a.CriarMenu = false;
}

void TOvexDPPatTabelaCtb::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa,
                .Dictionary = "CODIGOEMPRESA", .Required = true});
    // This is the target of the copy, while the table parameter below is its source; both are
    // account numbers, as a table is identified by its account.
    p.AddParam({.Alias = "pCodigoContaCtb", .Caption = "Conta Ctb", .Kind = TnParamKind::Inteiro, .Dictionary = "CONTACTB",
                .Required = true});
    p.AddParam({.Alias = "pCodigoTabelaOrigem", .Caption = "Tabela Origem", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOTABCTBPAT", .Required = true, .Hint = "Informe a Tabela de origem."});
}

void TOvexDPPatTabelaCtb::DataModuleCreate() {
    SetMsgTreeExibir(true);
    SetMsgExibir(true);
    SetNaoCriarTrans(true);
}

// Also runs when Executar stopped early or failed; a cloud session skips the refresh.
void TOvexDPPatTabelaCtb::DataModuleDestroy() {
    if (GetContext().GetGlobals().EhCloud()) return;
    GetContext().AtualizarDM("TOvexDMPATTABELACTBLCTO", "", 0);
    GetContext().AtualizarDM("TOvexDCPATTABELACTBLCTO", "", 0);
}

void TOvexDPPatTabelaCtb::Executar() {
    TnDMPowerParam::Executar();
    kestro::app::Context& ctx = GetContext();
    const int empresa = int(ParamInteiro("pCodigoEmpresa"));
    const double origem = double(ParamInteiro("pCodigoTabelaOrigem"));
    const double destino = double(ParamInteiro("pCodigoContaCtb"));
    // The question is only needed when there is something to lose: a target without lines goes
    // straight on. The cast back to an integer is exact for accounts up to 2 to the power of 53.
    if (ctx.Db().PegarTemRegistro("PATTABELACTBLCTO", "SEQ", "CODIGOEMPRESA = :E and CONTACTB = :C",
                                  {{"E", empresa}, {"C", std::int64_t(destino)}})) {
        kestro::ui::UserInterface* ui = ctx.UI();
        const int resposta =
            ui ? ui->nMessageDlg("A tabela contábil já possui detalhamento de lançamentos, os mesmos serão substituídos, "
                                 "confirma duplicação?",
                                 kestro::ui::TipoDlg::Aviso, {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao})
               : 0;
        // Declining is no error: the run ends without a message and without a change.
        if (resposta != 0) return;
    }
    // Source 0 or a table copied onto itself ends quietly, before any transaction is opened.
    if (origem == 0 || origem == destino) return;
    auto servico = pack::TOvexFactoryContabilizacao::NovoServicoContabilizacao(ctx);
    try {
        kestro::db::TransactionGuard transacao(ctx.Db());
        servico->DuplicarLancamentosTabela(empresa, origem, destino);
        transacao.Commit();
    } catch (const std::exception& e) {
        // The caller gets the failure as one exception with its cause in the text, and the success
        // message below is never reached.
        throw kestro::Exception(std::string("Erro ao duplicar configurações: ") + e.what());
    }
    MsgTree(kestro::ntMsgConfirmacao, "Operação concluída!");
}

KESTRO_REGISTER_CLASS(TOvexDPPatTabelaCtb, Process)

} // namespace ovex
