/*
 * Maintains EMPRESA with its ESTAB rows beneath it. Definicao gives the base data set the
 * description of the table, and DataModuleCreate then attaches the branches as a detail.
 * GerarPrincAction is static, so the action that names this class can be listed before any
 * instance exists.
 */
#include "nGornDMEmpresa.h"

#include "SuiteAcoes.h"

#include "kestro/app/PluginUnit.h"

namespace ovex::suite {

kestro::TnFormDefinition TnGornDMEmpresa::Definicao() {
    using kestro::TnDataType;
    // NOMEEMPRESA is Required here but not in nGornDCEmpresa, which describes the same two columns
    // for lookup.
    return {
        .CommandText =
            "select t_t.CODIGOEMPRESA, t_t.NOMEEMPRESA from EMPRESA t_t order by t_t.CODIGOEMPRESA",
        .TableName = "EMPRESA",
        .KeyFields = "CODIGOEMPRESA",
        .Caption = "Empresas",
        .RecordOrder = "CodigoEmpresa",
        .LookupClass = "nGornDCEmpresa",
        .PodeAlterarChave = false,
        .Fields =
            {
                {.Name = "CODIGOEMPRESA",
                 .Type = TnDataType::Integer32,
                 .Size = 4,
                 .Required = true,
                 .Caption = "Empresa"},
                {.Name = "NOMEEMPRESA",
                 .Type = TnDataType::Text,
                 .Size = 100,
                 .Required = true,
                 .Caption = "Nome"},
            },
    };
}

TnGornDMEmpresa::TnGornDMEmpresa(kestro::app::Context& context) : TnDMClientDataSet(context, Definicao()) {}

void TnGornDMEmpresa::DataModuleCreate() {
    // CODIGOEMPRESA is the whole key of EMPRESA and the first part of ESTAB's, so one company can
    // have many branches. The detail class is given as a string and must match the name registered
    // in nGornDMEstab.cpp.
    CriarDetalhe("TnGornDMEstab", "CODIGOEMPRESA", "Filiais");
}

void TnGornDMEmpresa::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                       kestro::app::Context&) {
    AcaoCadastro(list, modules, "TnGornDMEmpresa", "Empresas", "Empresas e Filiais", 1);
}

KESTRO_REGISTER_CLASS(TnGornDMEmpresa, Register)

} // namespace ovex::suite
