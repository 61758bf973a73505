/*
 * Puts the asset module's query designer on the menu and adapts the inherited designer in two
 * steps. AntesConfigurar hands it the module's own query builder, and DepoisConfigurar sets the
 * kind of action and loads the registers from TabelasConsultaPersonalizada. Both run the inherited
 * step first and then add to it.
 */
#include "consultas/OvexDPConfiguradorConsultaPersonalizada.h"

#include "consultas/OvexConstrutorConsultaPersonalizada.h"

#include "kestro/app/Action.h"
#include "kestro/app/ActionPowerInfo.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

TOvexDPConfiguradorConsultaPersonalizada::TOvexDPConfiguradorConsultaPersonalizada(kestro::app::Context& context)
    : TnDPConfiguradorConsultaPersonalizada(context) {}

void TOvexDPConfiguradorConsultaPersonalizada::GerarPrincAction(kestro::app::ActionList& list,
                                                                const kestro::app::ModuleSet& modules,
                                                                kestro::app::Context& context) {
    // Without the asset module neither the inherited entries nor this one are added.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    TnDPConfiguradorConsultaPersonalizada::GerarPrincAction(list, modules, context);
    kestro::app::TnAction& a = list.Add("TOvexDPConfiguradorConsultaPersonalizada");
    a.Category = CategoriaConsultas;
    a.Caption = "Gerador de Consultas";
    a.MenuIndex = 0;
    a.MenuSeparador = true;
}

void TOvexDPConfiguradorConsultaPersonalizada::AntesConfigurar(kestro::ui::FormModel& form) {
    TnDPConfiguradorConsultaPersonalizada::AntesConfigurar(form);
    // A factory is passed, not a builder, so each call makes a new one on the context it receives.
    SetConstrutor([](kestro::app::Context& c) { return std::make_unique<TOvexConstrutorConsultaPersonalizada>(c); });
}

void TOvexDPConfiguradorConsultaPersonalizada::DepoisConfigurar(kestro::ui::FormModel& form) {
    TnDPConfiguradorConsultaPersonalizada::DepoisConfigurar(form);
    SetTipoAction(kestro::app::ActionKindConsultaPersonalizada);
    // Every register goes under the single "Cadastro" heading, in list order.
    for (const TTabelaOferecida& t : TabelasConsultaPersonalizada()) AddTabela(t.Classe, t.Grupo, "Cadastro", t.Tabela);
    // Comes after the loop so that the bar is rebuilt with the registers just added.
    RebuildNavBar();
}

KESTRO_REGISTER_CLASS(TOvexDPConfiguradorConsultaPersonalizada, Process)

} // namespace ovex
