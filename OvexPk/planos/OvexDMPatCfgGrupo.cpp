/*
 * Supplies the form for the group masks that each company keeps in PATCFGGRUPO, the table the
 * group tree names as its mask source. Def describes the table and its hidden company key, and the
 * constructor hands the result to TnDMMascarasGrupo, which brings the mask behaviour. The menu
 * entry is added only when the module set contains ModuloPatrimonio.
 */
#include "planos/OvexDMPatCfgGrupo.h"

#include "kestro/app/PluginUnit.h"

namespace ovex {

namespace {

kestro::TnFormDefinition Def() {
    kestro::TnFormDefinition def{
        .CommandText = "Select t_t.CODIGOEMPRESA,t_t.MASCGRUPO1,t_t.MASCGRUPO2,t_t.MASCGRUPO3,t_t.MASCGRUPO4,"
                       "t_t.MASCGRUPO5,t_t.MASCGRUPO6,t_t.MASCGRUPO7,t_t.MASCGRUPO8,t_t.MASCGRUPO9 from "
                       "PATCFGGRUPO t_t ORDER BY t_t.CodigoEmpresa",
        .TableName = "PATCFGGRUPO",
        .KeyFields = "CODIGOEMPRESA",
        .Caption = "Configuração de Grupo/Família",
        .RecordOrder = "CodigoEmpresa",
        .Selection = "CodigoEmpresa",
        .PodeAlterarChave = false,
        .Fields = {{.Name = "CODIGOEMPRESA",
                    .Type = kestro::TnDataType::Integer16,
                    .Size = 4,
                    .Required = true,
                    .Caption = "Empresa",
                    .Visible = false}},
    };
    // Fields lists just the key although the select also reads nine MASCGRUPO columns, so def must
    // pass through this call before it is returned.
    pack::AdicionarCamposMascaras(def, "Grupo ", "");
    return def;
}

} // namespace

TOvexDMPatCfgGrupo::TOvexDMPatCfgGrupo(kestro::app::Context& context) : TnDMMascarasGrupo(context, Def()) {}

void TOvexDMPatCfgGrupo::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                          kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDMPatCfgGrupo");
    a.Category = "01 Cadastros\\30 Grupos";
    a.Caption = "Configuração";
    a.MenuIndex = 10;
    a.CriarHTTP = true;
    a.VerificaSelecao = "CodigoEmpresa";
}

KESTRO_REGISTER_CLASS(TOvexDMPatCfgGrupo, Register)

} // namespace ovex
