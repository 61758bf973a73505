/*
 * Maintains the kinds of additional value and the amounts that fiscal documents hold for them. One
 * definition function serves both the register and the lookup of kinds, varying with its argument,
 * while a second describes the document rows, which point at a kind through that lookup. The link
 * between the two tables is guarded from both ends: a kind in use cannot be deleted, and a
 * document row cannot be saved with a kind that does not exist.
 */
#include "OvexDMVALORADICIONAL.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

namespace ovex {

using kestro::TnDataType;

namespace {

// With tipo 1 the definition belongs to the register, names the lookup class as its partner and
// logs changes. With tipo 2 it belongs to the lookup, names the register instead and does not log.
// The constructors pass the same number that PegarTipoObjeto returns in their class.
kestro::TnFormDefinition DefValor(int tipo) {
    return {
        .CommandText = "Select t_t.CODIGOVALORADICIONAL,t_t.DESCRICAO from VALORADICIONAL t_t ORDER BY "
                       "t_t.CODIGOVALORADICIONAL",
        .TableName = "VALORADICIONAL",
        .KeyFields = "CODIGOVALORADICIONAL",
        .Caption = "Tabela Valores Adicionais",
        .RecordOrder = "CODIGOVALORADICIONAL",
        .LibrarySuffix = "PB",
        .LookupClass = tipo == 1 ? "TOvexDCVALORADICIONAL" : "",
        .RegisterClass = tipo == 2 ? "TOvexDMVALORADICIONAL" : "",
        .TipoObjeto = tipo,
        .LogChanges = tipo == 1,
        .Fields =
            {
                {.Name = "CODIGOVALORADICIONAL",
                 .Type = TnDataType::Integer16,
                 .Required = true,
                 .Caption = "Código"},
                {.Name = "DESCRICAO",
                 .Type = TnDataType::Text,
                 .Size = 100,
                 .Required = true,
                 .Caption = "Descrição"},
            },
    };
}

// The key joins document and kind, so a document holds a kind at most once: document 10 can have
// rows for kinds 1 and 2, but not two rows for kind 1.
kestro::TnFormDefinition DefDocumento() {
    return {
        .CommandText =
            "Select t_t.CODIGODOCUMENTOFISCAL,t_t.CODIGOVALORADICIONAL,t_t.VALOR from "
            "DOCUMENTOVALORADICIONAL t_t ORDER BY t_t.CODIGODOCUMENTOFISCAL,t_t.CODIGOVALORADICIONAL",
        .TableName = "DOCUMENTOVALORADICIONAL",
        .KeyFields = "CODIGODOCUMENTOFISCAL;CODIGOVALORADICIONAL",
        .Caption = "Valores Adicionais",
        .RecordOrder = "CODIGODOCUMENTOFISCAL;CODIGOVALORADICIONAL",
        .Selection = "CODIGODOCUMENTOFISCAL",
        .LibrarySuffix = "PB",
        .PodeAlterarChave = false,
        .Fields =
            {
                {.Name = "CODIGODOCUMENTOFISCAL",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Código do Documento",
                 .Visible = false},
                // A kind must be chosen; it is never numbered here.
                {.Name = "CODIGOVALORADICIONAL",
                 .Type = TnDataType::Integer16,
                 .Required = true,
                 .Caption = "Valor Adicional",
                 .LookupClass = "TOvexDCVALORADICIONAL",
                 .LookupLink = "CODIGOVALORADICIONAL"},
                {.Name = "VALOR",
                 .Type = TnDataType::Float,
                 .Required = true,
                 .Caption = "Valor ",
                 .Dictionary = "DICVALOR"},
            },
    };
}

} // namespace

TOvexDMVALORADICIONAL::TOvexDMVALORADICIONAL(kestro::app::Context& context)
    : TnDMClientDataSet(context, DefValor(1)) {}

void TOvexDMVALORADICIONAL::GerarPrincAction(kestro::app::ActionList& list,
                                             const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // The register of kinds needs the asset module. The lookup and the document values below are
    // also offered when only the fiscal module is present.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDMVALORADICIONAL");
    a.Category = "01 Cadastros\\50 Documento Fiscal";
    a.Caption = "Tabela Valores Adicionais";
    a.MenuIndex = 10;
}

void TOvexDMVALORADICIONAL::nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) {
    // The inherited handling runs before the usage check, so this override adds a condition and
    // replaces none.
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    // One document row with this kind is enough to refuse. The exception is raised before the row
    // is removed, so the kind stays in the table and no document is left pointing at a missing
    // one.
    if (GetContext().Db().PegarTemRegistro("DOCUMENTOVALORADICIONAL", "CODIGOVALORADICIONAL",
                                           "CODIGOVALORADICIONAL = :C",
                                           {{"C", ds.FieldByName("CODIGOVALORADICIONAL").Value()}}))
        throw kestro::Exception(
            "Este valor adicional é utilizado em documentos fiscais e não pode ser excluído!");
}

TOvexDCVALORADICIONAL::TOvexDCVALORADICIONAL(kestro::app::Context& context)
    : TnDMClientDataSet(context, DefValor(2)) {}

void TOvexDCVALORADICIONAL::GerarPrincAction(kestro::app::ActionList& list,
                                             const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // Either module is enough, and having both still gives a single action because the list is
    // extended once, outside any loop.
    if (!modules.Contains(kestro::app::ModuloPatrimonio) && !modules.Contains(kestro::app::ModuloFiscal))
        return;
    kestro::app::TnAction& a = list.Add("TOvexDCVALORADICIONAL");
    a.Category = "01 Cadastros";
    a.Caption = "Tabela Valores Adicionais";
    a.MenuIndex = 10;
    a.CriarMenu = false;
}

TOvexDMDOCUMENTOVALORADICIONAL::TOvexDMDOCUMENTOVALORADICIONAL(kestro::app::Context& context)
    : TnDMClientDataSet(context, DefDocumento()) {}

void TOvexDMDOCUMENTOVALORADICIONAL::GerarPrincAction(kestro::app::ActionList& list,
                                                      const kestro::app::ModuleSet& modules,
                                                      kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio) && !modules.Contains(kestro::app::ModuloFiscal))
        return;
    kestro::app::TnAction& a = list.Add("TOvexDMDOCUMENTOVALORADICIONAL");
    a.Category = "01 Cadastros\\50 DocumentoFiscal";
    a.Caption = "Valores Adicionais";
    a.MenuIndex = 10;
    a.CriarMenu = false;
    // The document code is also named by Selection in DefDocumento and by PegarVerificaSelecao in
    // the class; the three have to stay in step.
    a.VerificaSelecao = "CODIGODOCUMENTOFISCAL";
}

void TOvexDMDOCUMENTOVALORADICIONAL::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    // TituloGrupoSeparador returns an empty text until this point, so the title must not be read
    // before the form is configured.
    FTituloGrupoSeparador = "Detalhamento de Valores do Documento";
}

void TOvexDMDOCUMENTOVALORADICIONAL::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    kestro::TnClientDataSet& ds = nClientDataSet();
    // The lookup only helps to choose a kind. The table is asked again on saving, since the code
    // may be unknown or its kind may have been deleted after it was chosen.
    if (!GetContext().Db().PegarTemRegistro("VALORADICIONAL", "CODIGOVALORADICIONAL",
                                            "CODIGOVALORADICIONAL = :C",
                                            {{"C", ds.FieldByName("CODIGOVALORADICIONAL").Value()}}))
        throw kestro::EnField("CODIGOVALORADICIONAL", "Valor adicional não cadastrado!");
}

// DefValor and DefDocumento refer to these classes by text, so the compiler will not notice a
// rename; the strings have to be changed by hand along with the class.
KESTRO_REGISTER_CLASS(TOvexDMVALORADICIONAL, Register)
KESTRO_REGISTER_CLASS(TOvexDCVALORADICIONAL, Lookup)
KESTRO_REGISTER_CLASS(TOvexDMDOCUMENTOVALORADICIONAL, Register)

} // namespace ovex
