/*
 * Undoes a merge, starting from the asset that the merge created. ValidarDado makes sure that the
 * key is that of an asset of the chosen company and that it came from a merge. Executar asks for
 * confirmation and leaves the work to TOvexServicosAglutinacao, inside a transaction that it opens
 * and closes itself. The outcome, good or bad, is reported in the message tree.
 */
#include "movimentos/OvexDPCancelarAglutinacaoBem.h"

#include "pack/bens/ServicosBem.h"
#include "pack/movimentos/ServicosAglutinacao.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/ui/UserInterface.h"

namespace ovex {

using kestro::TnParamKind;

void TOvexDPCancelarAglutinacaoBem::GerarPrincAction(kestro::app::ActionList& list,
                                                     const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPCancelarAglutinacaoBem");
    a.Category = "01 Movimentos\\06 Aglutinações\\";
    a.Caption = "Cancelar Aglutinação Bens";
    a.MenuIndex = 30;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPCancelarAglutinacaoBem::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Cancelar Aglutinação Bens");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa,
                .Dictionary = "CODIGOEMPRESA", .Required = true, .Order = 0});
    // The key wanted is that of the resulting asset, not of one that was merged into it. The
    // lookup gets the company from pCodigoEmpresa, but ValidarDado checks the key again whatever
    // its source.
    p.AddParam({.Alias = "pCodigoBem", .Caption = "Chave do Lançamento", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOBEM", .LookupClass = "TOvexDCPatBemAglutinado",
                .LookupParams = "CODIGOEMPRESA=pCodigoEmpresa", .Required = true,
                .Hint = "Informe o código do bem Aglutinado", .Order = 1});
}

void TOvexDPCancelarAglutinacaoBem::DataModuleCreate() {
    SetNaoCriarTrans(true);
    SetMsgTreeExibir(true);
}

// A key of zero or less is refused before any query, with the same message as an asset of another
// company. The origin is tested last, so that message is given only for an asset that passed the
// ownership check.
void TOvexDPCancelarAglutinacaoBem::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const std::int64_t bem = ParamInteiro("pCodigoBem");
    if (bem <= 0) throw kestro::Exception(pack::MsgBemNaoPertenceEmpresa);
    pack::TOvexServicosBem(GetContext()).VerificaSeBemPertenceEmpresa(bem, int(ParamInteiro("pCodigoEmpresa")));
    if (!pack::TOvexServicosBem(GetContext()).BemOriginadoAglutinacao(bem))
        throw kestro::Exception("O bem informado não foi originado de uma aglutinação!");
}

// Cancelling at the question returns before the progress display and the transaction exist, so
// there is nothing to clean up on that path. With no user interface the question is skipped and
// the cancellation runs.
void TOvexDPCancelarAglutinacaoBem::Executar() {
    TnDMPowerParam::Executar();
    kestro::ui::UserInterface* ui = GetContext().UI();
    if (ui && ui->nMessageDlg("Tem certeza que deseja cancelar a Aglutinação do bem?", kestro::ui::TipoDlg::Confirmacao,
                              {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao}) != 0) {
        MsgTree(kestro::ntMsgErro, "Cancelado pelo Usuário!");
        return;
    }
    kestro::db::Database& db = GetContext().Db();
    GetProgresso().MostrarSimples();
    GetProgresso().SetTextoTotal("Cancelando aglutinação bens, aguarde...");
    db.StartTransaction(1, true, false);
    try {
        pack::TOvexServicosAglutinacao(GetContext())
            .CancelarAglutinacao(int(ParamInteiro("pCodigoEmpresa")), ParamInteiro("pCodigoBem"));
        db.Commit(1);
        // The refreshes come after the commit, so windows that read again find the restored
        // assets.
        GetContext().AtualizarDM("TOvexDMPATBEM", "", 0);
        GetContext().AtualizarDM("TOvexDCPATBEM", "", 0);
        pack::AtualizarJanelasMovimentoBem(GetContext());
        MsgTree(kestro::ntMsgConfirmacao, "Cancelamento efetuado com sucesso");
    } catch (const std::exception& e) {
        db.RollBack(1);
        // The exception stops here and its text goes to the message tree; the caller sees a normal
        // return.
        MsgTree(kestro::ntMsgErro, std::string("Problema ao cancelar aglutinação! Mensagem original: ") + e.what());
    }
    // Reached after success and after a reported failure alike, so the progress display does not
    // stay open.
    ProgressoDestruir();
}

KESTRO_REGISTER_CLASS(TOvexDPCancelarAglutinacaoBem, Process)

} // namespace ovex
