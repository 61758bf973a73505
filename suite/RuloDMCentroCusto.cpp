/*
 * Describes the CENTROCUSTO table as a data set definition and offers it as a menu entry. The
 * constructor passes the definition to the base class, which receives everything specific to this
 * register that way. The cost-centre lookup starts from the same Definicao, so an edit to the
 * query, key or fields affects both classes.
 */
#include "RuloDMCentroCusto.h"

#include "SuiteAcoes.h"

#include "kestro/app/PluginUnit.h"

namespace ovex::suite {

// A cost centre is identified by company and code together, so the same code may exist in two
// companies. RecordOrder repeats the query's "order by" and should change with it. Designated
// initialisers must follow the order in which the struct declares its members.
kestro::TnFormDefinition TRuloDMCentroCusto::Definicao() {
    using kestro::TnDataType;
    return {
        .CommandText = "select t_t.CODIGOEMPRESA, t_t.CODIGOCENTROCUSTO, t_t.CLASSIFCENTROCUSTO, "
                       "t_t.DESCRCENTROCUSTO, t_t.TIPOCENTROCUSTO from CENTROCUSTO t_t "
                       "order by t_t.CODIGOEMPRESA, t_t.CLASSIFCENTROCUSTO",
        .TableName = "CENTROCUSTO",
        .KeyFields = "CODIGOEMPRESA;CODIGOCENTROCUSTO",
        .Caption = "Centros de Custo",
        .RecordOrder = "CodigoEmpresa;ClassifCentroCusto",
        .Selection = "CodigoEmpresa",
        .PodeAlterarChave = false,
        .Fields =
            {
                {.Name = "CODIGOEMPRESA",
                 .Type = TnDataType::Integer32,
                 .Size = 4,
                 .Required = true,
                 .Caption = "Empresa"},
                {.Name = "CODIGOCENTROCUSTO",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Centro de Custo"},
                {.Name = "CLASSIFCENTROCUSTO",
                 .Type = TnDataType::Text,
                 .Size = 30,
                 .Required = true,
                 .Caption = "Classificação"},
                {.Name = "DESCRCENTROCUSTO",
                 .Type = TnDataType::Text,
                 .Size = 50,
                 .Required = true,
                 .Caption = "Descrição"},
                {.Name = "TIPOCENTROCUSTO",
                 .Type = TnDataType::Integer16,
                 .Required = true,
                 .Default = 2,
                 .Caption = "Tipo",
                 .ComboItems = "Sintético=1;Analítico=2"},
            },
    };
}

// Definicao has to be static: it runs to produce the base constructor's argument, before this
// object's base exists.
TRuloDMCentroCusto::TRuloDMCentroCusto(kestro::app::Context& context)
    : TnDMClientDataSet(context, Definicao()) {}

void TRuloDMCentroCusto::GerarPrincAction(kestro::app::ActionList& list,
                                          const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // Adds nothing where the asset module is absent. Index 1 goes with the 2 that the mask
    // configuration uses in the same category.
    AcaoCadastro(list, modules, "TRuloDMCentroCusto", "Centro de Custos", "Centros de Custo", 1);
}

KESTRO_REGISTER_CLASS(TRuloDMCentroCusto, Register)

} // namespace ovex::suite
