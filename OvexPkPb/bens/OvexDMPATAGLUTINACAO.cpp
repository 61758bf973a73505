/*
 * Defines a lookup over PATAGLUTINACAO, the links between merged assets. The constructor passes
 * the definition to the base class, and the action is built by the shared helper AcaoTabelaBem
 * instead of being filled in here.
 */
#include "OvexDMPATAGLUTINACAO.h"
#include "OvexTabelaBem.h"

#include "kestro/app/PluginUnit.h"

namespace ovex {

using kestro::TnDataType;

namespace {

// Each row joins one absorbing asset, CODIGOBEM, to one absorbed asset, CODIGOBEMAGLUTINADO.
// Merging assets 11 and 12 into 10 therefore takes two rows, both with CODIGOBEM 10. All four
// columns are required, so a link cannot lack its date.
kestro::TnFormDefinition Def() {
    return {
        .CommandText =
            "Select t_t.CODIGOAGLUTINACAO,t_t.CODIGOBEM,t_t.CODIGOBEMAGLUTINADO,t_t.DATAAGLUTINACAO from "
            "PATAGLUTINACAO t_t ORDER BY t_t.CODIGOAGLUTINACAO",
        .TableName = "PATAGLUTINACAO",
        .KeyFields = "CODIGOAGLUTINACAO",
        .Caption = "Aglutinação",
        .LibrarySuffix = "Pb",
        .TipoObjeto = 2,
        .PodeAlterarChave = false,
        .LogChanges = false,
        .Fields =
            {
                {.Name = "CODIGOAGLUTINACAO",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Código da Aglutinação"},
                {.Name = "CODIGOBEM",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Chave do Lançamento Aglutinador"},
                {.Name = "CODIGOBEMAGLUTINADO",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Chave do Lançamento Aglutinado"},
                {.Name = "DATAAGLUTINACAO",
                 .Type = TnDataType::Date,
                 .Required = true,
                 .Caption = "Data da Aglutinação"},
            },
    };
}

} // namespace

TOvexDMPATAGLUTINACAO::TOvexDMPATAGLUTINACAO(kestro::app::Context& context)
    : TnDMClientDataSet(context, Def()) {}

void TOvexDMPATAGLUTINACAO::GerarPrincAction(kestro::app::ActionList& list,
                                             const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // Only the asset module gets this action. The class name is passed as text and has to match
    // the class registered at the end of the file.
    if (modules.Contains(kestro::app::ModuloPatrimonio))
        AcaoTabelaBem(list, "TOvexDMPATAGLUTINACAO", "Aglutinação", "30 Movimentação", 10);
}

KESTRO_REGISTER_CLASS(TOvexDMPATAGLUTINACAO, Lookup)

} // namespace ovex
