// The form definition of the company configuration and its menu actions, as data.
#include "OvexDMCfgEmpresaPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"

namespace ovex {

using kestro::TnDataType;

// Describes the company configuration register to the framework purely as data and puts its
// entries in the action list. The definition pairs one select with a description of each column it
// returns, and the rules between fields are expression strings held beside the field they govern,
// so no code here runs when a value changes. A column added to the select needs its field entry
// too, and the reverse. The action part is static and works from the module set alone, so menus
// can be built before an instance of the register exists. Both parts share no state and may be
// called in either order.
kestro::TnFormDefinition TOvexDMCfgEmpresaPat::Definicao() {
    // The start date of cost centre use follows its switch: with UTILCENTROCUSTO at 1 it is
    // enabled and required, and with 0 both of those fail while the clear expression holds, so no
    // date stays behind. Physical locations work the same way. The first day of the fiscal year is
    // open while it is empty or while the external function finds nothing for the company; once it
    // is filled and the function answers true, both terms of the OR are false and it locks.
    // Required fields without a Default, such as USACONTROLEGRUPO and TIPOCONTABILIZACAO, must get
    // a value before a new row can be saved.
    return {
        .CommandText =
            "Select t_t.DEPRECIACAORETROATIVA,t_t.CODIGOEMPRESA,t_t.DATAINICIALEXERC,t_t.DATAFINALEXERC,"
            "t_t.USANUMERACAOAUTO,t_t.USACONTROLECHAPEIRA,t_t.USACONTROLEGARANTIA,t_t.USACONTROLEGRUPO,"
            "t_t.UTILCENTROCUSTO,t_t.INICIOUTILCENTROCUSTO,t_t.UTILIZARATEIOGERENCIAL,t_t.UTILLOCALFISICO,"
            "t_t.INICIOUTILLOCALFISICO,t_t.DATAINICIALLCTOUSU,t_t.DATAFINALLCTOUSU,t_t.TIPOCONTABILIZACAO,"
            "t_t.TIPOCONTABILIZACAODACON,t_t.CONTROLEENCARGO from CFGEMPRESAPAT t_t ORDER BY "
            "T_T.CODIGOEMPRESA",
        .TableName = "CFGEMPRESAPAT",
        .KeyFields = "CODIGOEMPRESA",
        .Caption = "Configurações do Kalvara",
        .RecordOrder = "CodigoEmpresa",
        .Attributes = "*",
        .LibrarySuffix = "PbCfg",
        .TipoObjeto = 1,
        .PodeAlterarChave = false,
        .Fields =
            {
                // The label comes from the dictionary entry of the company code.
                {.Name = "CODIGOEMPRESA",
                 .Type = TnDataType::Integer16,
                 .Size = 4,
                 .Required = true,
                 .LookupClass = "nGornDCEmpresa",
                 .LookupLink = "CODIGOEMPRESA"},
                {.Name = "DATAINICIALEXERC",
                 .Type = TnDataType::Date,
                 .Required = true,
                 .Caption = "Data Inicial do Exercício Social",
                 .Hint = "Data Inicial do Exercício Social da Empresa",
                 .EnabledExpression =
                     "OR([ NOT( EXTERNO( \"PATRIMONIOOBJCTBTEMREGISTRO\" , [ CODIGOEMPRESA ] )), "
                     "VAZIO (DATAINICIALEXERC) ])"},
                {.Name = "DATAFINALEXERC",
                 .Type = TnDataType::Date,
                 .Required = true,
                 .Caption = "Data Final do Exercício Social",
                 .Hint = "Data Final do Exercício Social da Empresa"},
                {.Name = "USANUMERACAOAUTO",
                 .Type = TnDataType::FixedText,
                 .Size = 1,
                 .Required = true,
                 .Default = "0",
                 .Caption = "Utiliza Numeração automatica de itens",
                 .Hint = "Informe SIM para o sistema, a cada inclusão de itens, sugerir o próximo código "
                         "disponível.",
                 .ComboItems = "Sim=1;Não=0"},
                {.Name = "USACONTROLECHAPEIRA",
                 .Type = TnDataType::FixedText,
                 .Size = 1,
                 .Required = true,
                 .Default = "0",
                 .Caption = "Controla Numeração de Chapeira",
                 .Dictionary = "DICSIMNAO"},
                {.Name = "USACONTROLEGARANTIA",
                 .Type = TnDataType::FixedText,
                 .Size = 1,
                 .Required = true,
                 .Default = "0",
                 .Caption = "Utiliza Controle de Garantia",
                 .Hint = "Informe SIM para que o sistema emita relatórios de acompanhamento da data de "
                         "garantia dos itens.",
                 .ComboItems = "Sim=1;Não=0"},
                {.Name = "USACONTROLEGRUPO",
                 .Type = TnDataType::FixedText,
                 .Size = 1,
                 .Required = true,
                 .Caption = "Utiliza Grupos",
                 .Hint = "Informe SIM para que o sistema permita detalhamentos por Grupo",
                 .Dictionary = "DICSIMNAO"},
                {.Name = "DEPRECIACAORETROATIVA",
                 .Type = TnDataType::Text,
                 .Size = 1,
                 .Default = "0",
                 .Caption = "Depreciação com Data Retroativa",
                 .Hint = "Informe sim para permitir depreciar os bens com  data inicial da depreciação antes "
                         "de sua aquisição",
                 .Dictionary = "DICSIMNAO"},
                {.Name = "UTILCENTROCUSTO",
                 .Type = TnDataType::Text,
                 .Size = 1,
                 .Required = true,
                 .Default = "0",
                 .Caption = "Utiliza Centro de Custo",
                 .Hint = "Empresa utiliza controle por centros de custo, informe \"Sim\" caso contrário "
                         "informe \"Não\"",
                 .ComboItems = "Sim=1;Não=0"},
                {.Name = "INICIOUTILCENTROCUSTO",
                 .Type = TnDataType::Date,
                 .Caption = "Data Inicial Centro de Custo",
                 .Hint = "Data inicial da utilização do centro de custo",
                 .EnabledExpression = "IGUAL ( UTILCENTROCUSTO , 1 )",
                 .RequiredExpression = "IGUAL ( UTILCENTROCUSTO , 1 )",
                 .ClearExpression = "DIFERENTE( UTILCENTROCUSTO , 1 )"},
                {.Name = "UTILIZARATEIOGERENCIAL",
                 .Type = TnDataType::FixedText,
                 .Size = 1,
                 .Required = true,
                 .Caption = "Utiliza Rateio Gerencial",
                 .Hint =
                     "Informe se a empresa utilizar o rateio gerencial ao gerar os lançamentos contábeis.",
                 .Dictionary = "DICSIMNAO",
                 .EnabledExpression = "IGUAL ( UTILCENTROCUSTO , \"1\" )"},
                {.Name = "UTILLOCALFISICO",
                 .Type = TnDataType::Text,
                 .Size = 1,
                 .Required = true,
                 .Default = "0",
                 .Caption = "Utiliza Local Físico",
                 .Hint = "Empresa utiliza local físico, informe \"Sim\" caso contrário informe \"Não\"",
                 .ComboItems = "Sim=1;Não=0"},
                {.Name = "INICIOUTILLOCALFISICO",
                 .Type = TnDataType::Date,
                 .Caption = "Data Inicial Local Fisíco",
                 .Hint = "Data inicial da utilização do local fisíco",
                 .EnabledExpression = "IGUAL ( UTILLOCALFISICO , 1 )",
                 .RequiredExpression = "IGUAL ( UTILLOCALFISICO , 1 )",
                 .ClearExpression = "DIFERENTE( UTILLOCALFISICO , 1 )"},
                {.Name = "DATAINICIALLCTOUSU",
                 .Type = TnDataType::Date,
                 .Caption = "Data Inicial para Lançamentos do usuário",
                 .Hint = "Data Inicial do período disponível para lançamentos",
                 .Visible = false,
                 .Importar = false},
                {.Name = "DATAFINALLCTOUSU",
                 .Type = TnDataType::Date,
                 .Caption = "Data Final para Lançamentos do usuário",
                 .Hint = "Data Final do período disponível para lançamentos",
                 .Visible = false,
                 .Importar = false},
                {.Name = "TIPOCONTABILIZACAO",
                 .Type = TnDataType::Integer16,
                 .Required = true,
                 .Caption = "Contabilizar Encargos",
                 .Hint = "Informe a forma de contabilização dos encargos",
                 .ComboItems = "Conta Contábil=1;Item=2"},
                {.Name = "TIPOCONTABILIZACAODACON",
                 .Type = TnDataType::Integer16,
                 .Required = true,
                 .Default = 2,
                 .Caption = "Contabilizar DACON",
                 .Hint = "Informe a forma de contabilização dos créditos DACON",
                 .ComboItems = "Não Contabilizar=0;Conta Contábil=1;Item=2"},
                {.Name = "CONTROLEENCARGO",
                 .Type = TnDataType::FixedText,
                 .Size = 1,
                 .Required = true,
                 .Default = "1",
                 .Caption = "Controle Encargo",
                 .Hint = "Selecione a maneira como a empresa controla a depreciação do item",
                 .ComboItems = "Considerar Data Aquisição=1;Considerar Valor Residual=2"},
            },
    };
}

// Adds one action per module found in the set: none when neither is there, two when both are. The
// two actions carry the same class name and so lead to the same register; only their presentation
// differs. The context parameter is left unnamed because nothing here depends on the running
// session.
void TOvexDMCfgEmpresaPat::GerarPrincAction(kestro::app::ActionList& list,
                                            const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // The return type is written out because a lambda would otherwise deduce a plain TnAction and
    // hand back a copy, and the captions and indexes set below would never reach the list. Each
    // block finishes with its reference before the next Add, so nothing relies on the list keeping
    // its elements in place as it grows.
    const auto nova = [&list]() -> kestro::app::TnAction& {
        kestro::app::TnAction& a = list.Add("TOvexDMCfgEmpresaPat");
        a.Category = "10 Configurações";
        a.ImageIndex = 101;
        a.VerificaSelecao = ""; // the class needs no selection before it opens
        return a;
    };
    // The two module tests are independent, not an if and else, because one program may hold both
    // modules and then needs both actions.
    if (modules.Contains(kestro::app::ModuloPatrimonio)) {
        // What is set from here on belongs to this module alone; the values common to both actions
        // were already filled by the lambda.
        kestro::app::TnAction& a = nova();
        a.Caption = "Configuração da Empresa";
        a.MenuIndex = 1;
        // Only this action gets the shortcut, so with both modules loaded the key combination
        // still points to a single action.
        a.ShortCut = "Shift+Ctrl+F12";
        // Set for the asset module alone; the other action keeps whatever value a new TnAction
        // starts with.
        a.CriarHTTP = true;
    }
    // This test comes second, so with both modules present the asset action is added to the list
    // first.
    if (modules.Contains(kestro::app::ModuloPessoas)) {
        // The people module reaches the register by name only.
        kestro::app::TnAction& a = nova();
        a.Caption = "Patrimonial";
        a.MenuIndex = 20;
        // This must be switched off explicitly here, while the asset block leaves the flag
        // untouched and relies on its initial value.
        a.CriarMenu = false;
    }
}

} // namespace ovex
