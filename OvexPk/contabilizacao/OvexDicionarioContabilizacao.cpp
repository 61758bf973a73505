// The dictionary entries of the posting rules: the rule tables a process picks, and the value rule
// of a table's line.
#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/data/DataDictionary.h"

namespace {

constexpr const char* Dono = "OvexPkContabilizacao";

void Registrar(kestro::app::Context& context) {
    using kestro::TnDataType;
    kestro::TnDataDictionary& d = context.Singleton<kestro::TnDataDictionary>();
    // A rule table is named by its asset account, within the company.
    d.RegistrarDicionario({.Name = "CODIGOTABCTBPAT",
                           .Type = TnDataType::Integer64,
                           .Caption = "Tabela Contábil",
                           .LookupClass = "TOvexDCPATTABELACTB",
                           .LookupLink = "CODIGOEMPRESA;CONTACTB",
                           .TabelaCadastro = "PATTABELACTB",
                           .ColunaCadastro = "CONTACTB",
                           .PorEmpresa = true},
                          Dono);
    d.RegistrarDicionario({.Name = "REGRACALCULOPAT",
                           .Type = TnDataType::Text,
                           .Size = 100,
                           .Caption = "Regra Valor Lançamento",
                           .Editor = kestro::TnEditor::Texto},
                          Dono);
}

} // namespace

KESTRO_PLUGIN_HOOK(
    DicionarioContabilizacao, [](kestro::app::Context& context) { Registrar(context); },
    [](kestro::app::Context& context) { context.Singleton<kestro::TnDataDictionary>().RemoverDicionarios(Dono); })
