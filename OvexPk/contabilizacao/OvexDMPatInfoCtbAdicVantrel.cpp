/*
 * Maintains, for each company and physical location, the three ledger accounts that receive the
 * location's charges. Definicao describes the table and its fields to the base class, and
 * ValidarDado checks on saving that each account filled in exists in the chart of the same
 * company. The menu action is offered under narrower conditions than the class itself, which is
 * registered regardless of them.
 */
#include "contabilizacao/OvexDMPatInfoCtbAdicVantrel.h"

#include "pack/config/ConfiguracaoPacote.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"

namespace ovex {

using kestro::TnDataType;
using kestro::TnFieldDefinition;

namespace {

// Builds one of the three account fields, which differ in name, caption and hint alone. The name
// also completes the lookup link: CONTACTBENCFISCAL gives "CODIGOEMPRESA;CONTACTBENCFISCAL", so
// the search is bound to the record's company and fills this very field.
TnFieldDefinition Conta(const char* name, const char* caption, const char* hint) {
    return {.Name = name,
            .Type = TnDataType::Integer64,
            .Required = true,
            .Caption = caption,
            .Hint = hint,
            .Dictionary = "CONTACTB",
            .LookupClass = "RuloDCPlanoEspec",
            .LookupLink = std::string("CODIGOEMPRESA;") + name};
}

} // namespace

// Static because the constructor passes the result to the base class, at a time when this object's
// own part does not exist yet. The key is the pair of company and location, so a location has at
// most one record in a company, and neither part can be changed afterwards.
kestro::TnFormDefinition TOvexDMPatInfoCtbAdicVantrel::Definicao() {
    return {
        .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOLOCALFISICO,t_t.CONTACTBENCFISCAL,"
                       "t_t.CONTACTBENCSOCIETARIO,t_t.CONTACTBENCJUSTO from PATINFOCTBADICVANTREL t_t "
                       "ORDER BY t_t.CodigoEmpresa,t_t.CodigoLocalFisico",
        .TableName = "PATINFOCTBADICVANTREL",
        .KeyFields = "CODIGOEMPRESA;CODIGOLOCALFISICO",
        .Caption = "Configurações de Área",
        .RecordOrder = "CodigoEmpresa;CodigoLocalFisico",
        .Selection = "CodigoEmpresa",
        .TipoObjeto = 1,
        .PodeAlterarChave = false,
        .Fields =
            {
                {.Name = "CODIGOEMPRESA",
                 .Type = TnDataType::Integer16,
                 .Required = true,
                 .Caption = "Codigo Empresa",
                 .Dictionary = "CODIGOEMPRESA",
                 .Visible = false},
                {.Name = "CODIGOLOCALFISICO",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Codigo Local Físico",
                 .Dictionary = "CODIGOLOCALFISICO",
                 .LookupClass = "TOvexDCLocalFisico",
                 .LookupLink = "CODIGOEMPRESA;CODIGOLOCALFISICO"},
                Conta("CONTACTBENCFISCAL", "Conta para Encargos Fiscais",
                      "Informe em qual conta contábil os lançamentos contábeis de encargo Fiscal irão ser gerados"),
                Conta("CONTACTBENCSOCIETARIO", "Conta para Encargos Societários",
                      "Informe em qual conta contábil os lançamentos contábeis de encargo societário irão ser "
                      "gerados"),
                Conta("CONTACTBENCJUSTO", "Conta para Encargos Justos",
                      "Informe em qual conta contábil os lançamentos contábeis de encargo justo irão ser gerados"),
            },
    };
}

TOvexDMPatInfoCtbAdicVantrel::TOvexDMPatInfoCtbAdicVantrel(kestro::app::Context& context)
    : TnDMClientDataSet(context, Definicao()) {}

// The database is tested before EhVantrel is asked, so a context without a connection gets no
// action and the question is not put to it.
void TOvexDMPatInfoCtbAdicVantrel::GerarPrincAction(kestro::app::ActionList& list,
                                                    const kestro::app::ModuleSet& modules,
                                                    kestro::app::Context& context) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    // Only the customer's installation posts charges per area; elsewhere the class stays
    // reachable by name but has no action.
    if (!context.Database() || !pack::EhVantrel(context)) return;
    kestro::app::TnAction& a = list.Add("TOvexDMPatInfoCtbAdicVantrel");
    a.Category = "Cadastros\\Contabilização";
    a.Caption = "Configurações de Área";
    a.MenuIndex = 100;
    a.MenuSeparador = true;
    a.VerificaSelecao = "CodigoEmpresa";
}

// The base checks run first. The account check then stops at the first account it cannot find and
// ties the error to that field.
void TOvexDMPatInfoCtbAdicVantrel::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    // The charges of the area are posted into these accounts: each must be in the company's chart.
    kestro::TnClientDataSet& ds = nClientDataSet();
    for (const char* campo : {"CONTACTBENCFISCAL", "CONTACTBENCSOCIETARIO", "CONTACTBENCJUSTO"}) {
        // An empty account is not looked up; that it must be filled is stated by Required in the
        // field definition.
        if (ds.FieldByName(campo).IsNull()) continue;
        // Company and account have to match together: an account 1500 that exists in company 1
        // alone is refused in a record of company 2.
        if (!GetContext().Db().PegarTemRegistro(
                "PLANOESPEC", "CONTACTB", "CODIGOEMPRESA = :CODIGOEMPRESA and CONTACTB = :CONTACTB",
                {{"CODIGOEMPRESA", ds.FieldByName("CODIGOEMPRESA").Value()},
                 {"CONTACTB", ds.FieldByName(campo).Value()}}))
            throw kestro::EnField(campo, "Conta contábil não cadastrada no plano de contas da empresa!");
    }
}

KESTRO_REGISTER_CLASS(TOvexDMPatInfoCtbAdicVantrel, Register)

} // namespace ovex
