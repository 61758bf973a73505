/*
 * Defines the lookup over the lines of the accounting tables. The query and the field definitions
 * both leave out the history code and the lot, the latter by filtering the list that
 * CamposPatTabelaCtbLcto supplies.
 */
#include "contabilizacao/OvexDCPATTABELACTBLCTO.h"

#include "contabilizacao/OvexTabelaCtbCampos.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Text.h"

namespace ovex {

namespace {

[[maybe_unused]] std::vector<kestro::TnFieldDefinition> CamposLookup() {
    std::vector<kestro::TnFieldDefinition> campos;
    // The two names skipped here are also absent from the CommandText, so no field is declared for
    // a column the query does not fetch. Bringing one back means changing both places.
    for (auto& c : CamposPatTabelaCtbLcto())
        if (!kestro::SameText(c.Name, "CODIGOHISTCTB") && !kestro::SameText(c.Name, "LOTE")) campos.push_back(c);
    return campos;
}

kestro::TnFormDefinition DefinicaoRegistro() {
    return {
        .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CONTACTB,t_t.SEQ,t_t.CODIGOESTAB,t_t.TIPOLANCAMENTO,t_t.NATUREZA,t_t.CONTACTBLCTO,t_t.COMPLHISTCTB,t_t.REGRAVALORLCTOCTB from PATTABELACTBLCTO t_t ORDER BY t_t.CODIGOEMPRESA,t_t.CONTACTB,t_t.SEQ",
        .TableName = "PATTABELACTBLCTO",
        .KeyFields = "CODIGOEMPRESA;CONTACTB;SEQ",
        .Caption = "Tabela Contábil Patrimonial - Lançamento Contáil",
        .RecordOrder = "CODIGOEMPRESA;CONTACTB;SEQ",
        .Selection = "CODIGOEMPRESA",
        .RegisterClass = "TOvexDMPATTABELACTBLCTO",
        .TipoObjeto = 2,
        .PodeAlterarChave = false,
        .LogChanges = false,
        .Fields = CamposLookup(),
    };
}

} // namespace

TOvexDCPATTABELACTBLCTO::TOvexDCPATTABELACTBLCTO(kestro::app::Context& context) : TnDMClientDataSet(context, DefinicaoRegistro()) {}

void TOvexDCPATTABELACTBLCTO::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                      kestro::app::Context&) {
    // The action exists only where the asset module is present.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDCPATTABELACTBLCTO");
    a.Category = "01 Cadastros\\02 Contabilização";
    a.Caption = "Tabela Contábil Patrimonial - Lançamento Contábil";
    a.MenuIndex = 10;
    a.CriarMenu = false;
}

KESTRO_REGISTER_CLASS(TOvexDCPATTABELACTBLCTO, Lookup)

} // namespace ovex
