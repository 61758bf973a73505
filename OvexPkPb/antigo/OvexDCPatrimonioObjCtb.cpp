/*
 * Defines a lookup over PATRIMONIOOBJCTB joined to its header PATRIMONIOOBJ, with the field list
 * taken from CamposPatrimonioObjCtb and adapted for display. CamposDC feeds the definition, which
 * the constructor passes to the base class. AntesConfigurar then sets the filter that tells
 * inactive items apart, and GerarPrincAction offers the lookup under each module present.
 */
#include "OvexDCPatrimonioObjCtb.h"

#include "OvexDMPatrimonioObjCtb.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Text.h"
#include "kestro/data/RegisterForm.h"

namespace ovex {

namespace {

// The outer list sets the order of the columns, whatever order the source has them in. Each match
// becomes optional and read-only, as a lookup does not edit. A name that the source does not
// contain is left out without an error.
std::vector<kestro::TnFieldDefinition> CamposDC() {
    std::vector<kestro::TnFieldDefinition> campos;
    for (const char* nome : {"CODIGOEMPRESA", "CODIGOPATRIMONIOOBJ", "CODIGOPATRIMONIOOBJCTB", "DESCRPATRIMONIO",
                             "CODIGOESTAB", "CONTACTB", "DATALCTOPAT", "NUMERONF", "QUANTIDADE", "VALORPATRIMONIO",
                             "CONTACTBENCARGO", "BAIXADO"})
        for (kestro::TnFieldDefinition& f : CamposPatrimonioObjCtb())
            if (kestro::SameText(f.Name, nome)) {
                f.Required = false;
                f.ReadOnly = true;
                if (kestro::SameText(nome, "BAIXADO")) f.Visible = true;
                if (kestro::SameText(nome, "DESCRPATRIMONIO")) {
                    // Must agree with the varchar(70) cast in the query: a description of 200
                    // characters arrives as its first 70.
                    f.Size = 70;
                    f.Editor = kestro::TnEditor::Auto;
                }
                campos.push_back(std::move(f));
                // The definition has just been moved from, so the search has to end here.
                break;
            }
    return campos;
}

// The inner join leaves out items without a header. Description and DATALCTOPAT come from the
// header, the other columns from the item. Both tables have CODIGOEMPRESA, which is why the sort
// columns carry the POC prefix.
kestro::TnFormDefinition DefDCPatrimonioObjCtb() {
    return {
        .CommandText = "select POC.CODIGOEMPRESA, POC.CODIGOPATRIMONIOOBJ, POC.CODIGOPATRIMONIOOBJCTB, "
                       "cast(substring(PO.DESCRPATRIMONIO from 1 for 70) as varchar(70)) as DESCRPATRIMONIO, "
                       "POC.CODIGOESTAB, POC.CONTACTB, PO.DATALCTOPAT, POC.NUMERONF, POC.QUANTIDADE, "
                       "POC.VALORPATRIMONIO, POC.CONTACTBENCARGO, POC.BAIXADO from PATRIMONIOOBJCTB POC join "
                       "PATRIMONIOOBJ PO on POC.CODIGOEMPRESA = PO.CODIGOEMPRESA and POC.CODIGOPATRIMONIOOBJ = "
                       "PO.CODIGOPATRIMONIOOBJ ORDER BY POC.CodigoEmpresa, POC.CodigoPatrimonioObjCtb",
        .TableName = "PATRIMONIOOBJCTB",
        .KeyFields = "CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB",
        .Caption = "Item",
        .RecordOrder = "POC.CodigoEmpresa, POC.CodigoPatrimonioObjCtb",
        .Selection = "CodigoEmpresa",
        .LibrarySuffix = "Pb",
        .RegisterClass = "OvexDMPatrimonioObjCtb",
        .TipoObjeto = 2,
        .LogChanges = false,
        .Fields = CamposDC(),
    };
}

} // namespace

TOvexDCPatrimonioObjCtb::TOvexDCPatrimonioObjCtb(kestro::app::Context& context)
    : TnDMClientDataSet(context, DefDCPatrimonioObjCtb()) {}

// Each module adds its own action under the same name, so with both present the lookup is offered
// in two places.
void TOvexDCPatrimonioObjCtb::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                               kestro::app::Context&) {
    if (modules.Contains(kestro::app::ModuloPatrimonio)) {
        kestro::app::TnAction& a = list.Add("TOvexDCPatrimonioObjCtb");
        a.Category = "Antigo Patrimonial\\02 Movimentos\\01 Item\\00 Consultas";
        a.Caption = "Item";
        a.MenuIndex = 1;
        a.CriarMenu = false;
        a.VerificaSelecao = "CodigoEmpresa";
    }
    if (modules.Contains(kestro::app::ModuloFiscal)) {
        kestro::app::TnAction& a = list.Add("TOvexDCPatrimonioObjCtb");
        a.Category = "Antigo Patrimonial\\02 Movimentos\\20 Saídas\\01 Baixar Item\\00 Consulta Item";
        a.Caption = "Item";
        a.MenuIndex = 1;
        a.CriarMenu = false;
        a.SetControlaDireito(false);
        a.VerificaSelecao = "CodigoEmpresa";
    }
}

void TOvexDCPatrimonioObjCtb::AntesConfigurar(kestro::TnFrmCadastro& form) {
    TnDMClientDataSet::AntesConfigurar(form);
    // Written-off items are listed apart as inactive.
    kestro::TnFrmConGridInativo& inativos = form.GridInativo();
    inativos.SetTipo(2);
    // BAIXADO has to stay in the query and in CamposDC, since this filter compares it with "1": an
    // item holding 1 counts as inactive.
    inativos.SetCampoString("BAIXADO");
    inativos.SetFiltroString("1");
}

KESTRO_REGISTER_CLASS(TOvexDCPatrimonioObjCtb, Lookup)

} // namespace ovex
