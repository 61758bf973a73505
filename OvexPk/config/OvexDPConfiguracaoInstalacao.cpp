/*
 * Lets the user switch one installation-wide yes/no setting, read with pack::EhVantrel and written
 * with pack::SetEhVantrel. GerarPrincAction puts the entry in the menu, CriarParametros builds a
 * panel preset with the current setting, and Executar writes the answer only when it differs. The
 * class keeps no copy of the setting: the panel and the run each read it from the context.
 */
#include "config/OvexDPConfiguracaoInstalacao.h"

#include "pack/config/ConfiguracaoPacote.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/db/Database.h"
#include "kestro/process/MsgTree.h"

namespace ovex {

using kestro::TnParamKind;

TOvexDPConfiguracaoInstalacao::TOvexDPConfiguracaoInstalacao(kestro::app::Context& context)
    : TnDMPowerParam(context) {}

void TOvexDPConfiguracaoInstalacao::GerarPrincAction(kestro::app::ActionList& list,
                                                     const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // Without the assets module in the set, no action is added and the process has no menu entry
    // from here.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConfiguracaoInstalacao");
    a.Category = "15 Utilitários\\02 Instalação";
    a.Caption = "Configuração da Instalação";
    a.MenuIndex = 10;
}

void TOvexDPConfiguracaoInstalacao::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Configuração da Instalação");
    // The panel starts from what the database holds, so running it unchanged changes nothing.
    kestro::db::Database* db = GetContext().Database();
    // The order of the tests matters: the pointer comes before Connected, and both before the
    // setting is read. With no open database the panel starts at "0".
    const bool ligado = db && db->Connected() && pack::EhVantrel(GetContext());
    p.AddParam({.Alias = "pInstalacaoCliente", .Caption = "Instalação do cliente Vantrel",
                .Kind = TnParamKind::SimNao, .Dictionary = "DICSIMNAO", .Default = ligado ? "1" : "0",
                .Required = true,
                .Hint = "Sim liga as funções do cliente: a importação das suas movimentações, o arquivo de "
                        "integração anual, as configurações de área e o seu arquivo de contabilização"});
}

void TOvexDPConfiguracaoInstalacao::DataModuleCreate() {
    SetMsgTreeExibir(true);
}

void TOvexDPConfiguracaoInstalacao::Executar() {
    TnDMPowerParam::Executar();
    // Executar finds the answer by this alias, so it must match the one in CriarParametros; a
    // value other than 1 counts as No.
    const bool ligar = ParamInteiro("pInstalacaoCliente") == 1;
    const bool antes = pack::EhVantrel(GetContext());
    // The setting is read again here because the panel's default was taken when the panel was
    // built. Answering 1 while it is already on ends with a message and no write.
    if (ligar == antes) {
        MsgTree(kestro::ntMsgInformacao, ligar ? "A instalação já é a do cliente Vantrel. Nada foi alterado."
                                               : "A instalação já não é a do cliente Vantrel. Nada foi alterado.");
        return;
    }
    pack::SetEhVantrel(GetContext(), ligar);
    MsgTree(kestro::ntMsgConfirmacao, ligar ? "A instalação passou a ser a do cliente Vantrel."
                                            : "A instalação deixou de ser a do cliente Vantrel.");
    // The menu is built when the program opens; an action that comes or goes shows after that.
    MsgTree(kestro::ntMsgInformacao, "Feche e abra o programa de novo para que o menu mostre a mudança.");
}

KESTRO_REGISTER_CLASS(TOvexDPConfiguracaoInstalacao, Process)

} // namespace ovex
