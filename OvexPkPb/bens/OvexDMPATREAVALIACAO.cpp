/*
 * Describes the PATREAVALIACAO table to the data framework: Def() holds the select and the fields,
 * the constructor hands them to the base class, and the class is registered for use by name.
 * GerarPrincAction adds an action without menu entry through AcaoTabelaBem when the asset module
 * is present.
 */
#include "OvexDMPATREAVALIACAO.h"
#include "OvexTabelaBem.h"

#include "kestro/app/PluginUnit.h"

namespace ovex {

using kestro::TnDataType;

namespace {

kestro::TnFormDefinition Def() {
    // The ORDER BY puts the changes of one CODIGOCFGBEM together, oldest date first, so the order
    // comes from the database and no client index is set in this class. VALORANTIGO and VALORNOVO
    // keep both sides of a change, and neither has a default.
    return {
        .CommandText = "Select t_t.CODIGOREAVALIACAO,t_t.CODIGOCFGBEM,t_t.DATA,t_t.VALORANTIGO,t_t.VALORNOVO,"
                       "t_t.VALORRESIDUALENCARGO from PATREAVALIACAO t_t ORDER BY t_t.CODIGOCFGBEM,t_t.DATA",
        .TableName = "PATREAVALIACAO",
        .KeyFields = "CODIGOREAVALIACAO",
        .Caption = "Alteração Valor Residual",
        .LibrarySuffix = "Pb",
        .TipoObjeto = 2,
        .PodeAlterarChave = false,
        .LogChanges = false,
        .Fields =
            {
                {.Name = "CODIGOREAVALIACAO",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Código Reavaliação"},
                {.Name = "CODIGOCFGBEM",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Codigo Configuração Bem"},
                {.Name = "DATA",
                 .Type = TnDataType::Date,
                 .Required = true,
                 .Caption = "Data da Reavaliação"},
                {.Name = "VALORANTIGO",
                 .Type = TnDataType::Float,
                 .Required = true,
                 .Caption = "Valor Antigo"},
                {.Name = "VALORNOVO", .Type = TnDataType::Float, .Required = true, .Caption = "Valor Novo"},
                {.Name = "VALORRESIDUALENCARGO",
                 .Type = TnDataType::Float,
                 .Required = true,
                 .Caption = "Valor Residual Encargo"},
            },
    };
}

} // namespace

TOvexDMPATREAVALIACAO::TOvexDMPATREAVALIACAO(kestro::app::Context& context)
    : TnDMClientDataSet(context, Def()) {}

void TOvexDMPATREAVALIACAO::GerarPrincAction(kestro::app::ActionList& list,
                                             const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // The class name given here must match the one registered below, since the action runs by
    // name.
    if (modules.Contains(kestro::app::ModuloPatrimonio))
        AcaoTabelaBem(list, "TOvexDMPATREAVALIACAO", "Alteração Valor Residual", "01 Cadastros\\Consultas",
                      0);
}

KESTRO_REGISTER_CLASS(TOvexDMPATREAVALIACAO, Lookup)

} // namespace ovex
