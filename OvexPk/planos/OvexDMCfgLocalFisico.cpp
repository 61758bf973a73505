/*
 * Keeps the location-tree masks of a company in CFGLOCALFISICO, with an editing form and a lookup
 * form built from one shared definition. The editor leans on TnDMMascarasGrupo and adds two rules
 * of its own: a mask field is locked while LOCALFISICO holds the root of its group, and a save
 * needs a company that uses physical locations. The lookup class adds no rules and just takes the
 * lookup variant of the definition.
 */
#include "planos/OvexDMCfgLocalFisico.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"

namespace ovex {

using kestro::TnDataSetState;

// One flag yields both variants. False gives object type 1 with change logging and a hidden
// company field; true gives type 2 without logging and with the company visible. Each variant
// names the other's class, in LookupClass or RegisterClass, with the leading T left off.
kestro::TnFormDefinition TOvexDMCfgLocalFisico::Definicao(bool lookup) {
    kestro::TnFormDefinition def{
        .CommandText = "Select t_t.CODIGOEMPRESA,t_t.MASCGRUPO1,t_t.MASCGRUPO2,t_t.MASCGRUPO3,t_t.MASCGRUPO4,"
                       "t_t.MASCGRUPO5,t_t.MASCGRUPO6,t_t.MASCGRUPO7,t_t.MASCGRUPO8,t_t.MASCGRUPO9 from "
                       "CFGLOCALFISICO t_t ORDER BY t_t.CodigoEmpresa",
        .TableName = "CFGLOCALFISICO",
        .KeyFields = "CODIGOEMPRESA",
        .Caption = "Configuração de Locais Físicos",
        .RecordOrder = "CodigoEmpresa",
        .Selection = "CodigoEmpresa",
        .LookupClass = lookup ? "" : "OvexDCCfgLocalFisico",
        .RegisterClass = lookup ? "OvexDMCfgLocalFisico" : "",
        .TipoObjeto = lookup ? 2 : 1,
        .PodeAlterarChave = false,
        .LogChanges = !lookup,
        .Fields = {{.Name = "CODIGOEMPRESA",
                    .Type = kestro::TnDataType::Integer16,
                    .Size = 4,
                    .Required = true,
                    .Caption = "Empresa",
                    .Visible = lookup}},
    };
    // Fields holds just the company key up to here, so the loop that clears the value expressions
    // must follow this call to reach the mask fields too.
    pack::AdicionarCamposMascaras(def, "Classificação do Grupo ", "Informe a máscara do grupo ");
    if (lookup)
        for (kestro::TnFieldDefinition& f : def.Fields) f.ValueExpression.clear();
    return def;
}

TOvexDMCfgLocalFisico::TOvexDMCfgLocalFisico(kestro::app::Context& context)
    : TnDMMascarasGrupo(context, Definicao(false)) {}

void TOvexDMCfgLocalFisico::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                             kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDMCfgLocalFisico");
    a.Category = "01 Cadastros\\05 Local Físico";
    a.Caption = "Configuração de Locais Físicos";
    a.MenuIndex = 2;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDMCfgLocalFisico::nClientDataSetBeforeOpen(kestro::TnClientDataSet& ds) {
    TnDMMascarasGrupo::nClientDataSetBeforeOpen(ds);
    EdVisibleField("CODIGOEMPRESA", false);
}

// The nine mask fields are set only on a call with a null sender, one that concerns no single
// field. On a new, empty or keyless record all nine are enabled without a query. Otherwise group n
// is free only if the company has no LOCALFISICO row classified exactly n: with a row "3" present,
// MASCGRUPO3 is locked, while MASCGRUPO4 stays open if there is no "4".
void TOvexDMCfgLocalFisico::ConfigurarCampo(kestro::TnField* sender) {
    TnDMMascarasGrupo::ConfigurarCampo(sender);
    if (sender) return;
    kestro::TnClientDataSet& ds = nClientDataSet();
    const bool novo = ds.State() == TnDataSetState::Insert || ds.IsEmpty() || ds.FieldByName("CODIGOEMPRESA").IsNull();
    // Once a group's root exists its classifications depend on the mask: only the re-mask
    // process may change it then.
    for (int n = 1; n <= 9; ++n) {
        bool livre = novo;
        if (!novo)
            livre = !GetContext().Db().PegarTemRegistro(
                "LOCALFISICO", "CODIGOLOCALFISICO", "CODIGOEMPRESA = :CODIGOEMPRESA and CLASSIFLOCALFISICO = :CLASSIF",
                {{"CODIGOEMPRESA", ds.FieldByName("CODIGOEMPRESA").Value()}, {"CLASSIF", std::to_string(n)}});
        EdEnabledField("MASCGRUPO" + std::to_string(n), livre);
    }
}

// The company check comes before the base validation, so a company without physical locations gets
// that message, tied to MASCGRUPO1, ahead of the base's own checks.
void TOvexDMCfgLocalFisico::ValidarDado() {
    kestro::TnClientDataSet& ds = nClientDataSet();
    const int empresa = int(ds.FieldByName("CODIGOEMPRESA").AsInteger());
    if (!pack::EmpresaUsaLocalFisico(GetContext().Db(), empresa))
        throw kestro::EnField("MASCGRUPO1", pack::MsgEmpresaNaoUsaLocalFisico);
    TnDMMascarasGrupo::ValidarDado();
}

TOvexDCCfgLocalFisico::TOvexDCCfgLocalFisico(kestro::app::Context& context)
    : TnDMClientDataSet(context, TOvexDMCfgLocalFisico::Definicao(true)) {}

void TOvexDCCfgLocalFisico::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                             kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDCCfgLocalFisico");
    a.Category = "01 Cadastros\\00 Consultas";
    a.Caption = "Configuração de Locais Físicos";
    a.MenuIndex = 1;
    a.CriarMenu = false;
    a.VerificaSelecao = "CodigoEmpresa";
}

KESTRO_REGISTER_CLASS(TOvexDMCfgLocalFisico, Register)
KESTRO_REGISTER_CLASS(TOvexDCCfgLocalFisico, Lookup)

} // namespace ovex
