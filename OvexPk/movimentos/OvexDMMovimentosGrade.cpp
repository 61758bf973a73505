/*
 * Defines three views that open movement tables for reading and refuse to write. Each view builds
 * its definition, passes it through SomenteLeitura, which locks the columns, and gives it to the
 * common base class. That base adds two further barriers: it disables the editing actions of the
 * form and throws from the data set events and the validation. The events matter for code that
 * opens a view without its form, where disabled buttons would stop nothing. A new view keeps these
 * rules by deriving from the same base and wrapping its definition in the same way.
 */
#include "movimentos/OvexDMMovimentosGrade.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"

namespace ovex {

using kestro::TnDataType;

namespace {

// Takes the definition by value, so the flag is set on this function's own copy, and returns it
// changed. Setting it in a loop means a column added later to one of the definitions is locked
// too, without a flag on its own line.
kestro::TnFormDefinition SomenteLeitura(kestro::TnFormDefinition def) {
    for (kestro::TnFieldDefinition& f : def.Fields) f.ReadOnly = true;
    return def;
}

// Shows the write-off rows as stored, one per allocation, without the adding up that the operation
// lookup does. An operation that wrote off two allocations is therefore two rows here, with the
// same CODIGOCONTROLEBAIXA. ComboItems pairs a label with the stored code, so a TIPOBAIXA of 3
// reads "Venda".
kestro::TnFormDefinition DefBaixa() {
    return {
        .CommandText = "Select t_t.CODIGOBAIXABEMCONTACONTABIL,t_t.CODIGOBEMCONTACONTABIL,t_t.DATABAIXA,"
                       "t_t.QUANTIDADE,t_t.VALOR,t_t.TIPOBAIXA,t_t.SUMARIABAIXA,t_t.CODIGOCONTROLEBAIXA "
                       "from PATBAIXABEMCONTACONTABIL t_t ORDER BY t_t.CODIGOBAIXABEMCONTACONTABIL",
        .TableName = "PATBAIXABEMCONTACONTABIL",
        .KeyFields = "CODIGOBAIXABEMCONTACONTABIL",
        .Caption = "Baixa de Bem por Conta Contábil",
        .RecordOrder = "CODIGOBAIXABEMCONTACONTABIL",
        .TipoObjeto = 1,
        .AutoInsert = false,
        .PodeAlterarChave = false,
        .LogChanges = false,
        .Fields =
            {
                {.Name = "CODIGOBAIXABEMCONTACONTABIL",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Código do Controle da Baixa"},
                {.Name = "CODIGOBEMCONTACONTABIL",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Código Bem por Conta Contábil",
                 .LookupLink = "CODIGOBEMCONTACONTABIL"},
                {.Name = "DATABAIXA",
                 .Type = TnDataType::Date,
                 .Required = true,
                 .Caption = "Data da Baixa",
                 .Dictionary = "DICDATA"},
                {.Name = "QUANTIDADE", .Type = TnDataType::Float, .Required = true, .Caption = "Quantidade "},
                {.Name = "VALOR",
                 .Type = TnDataType::Float,
                 .Required = true,
                 .Caption = "Valor da Baixa",
                 .DisplayFormat = "###,###,##0.00"},
                {.Name = "TIPOBAIXA",
                 .Type = TnDataType::Integer16,
                 .Required = true,
                 .Caption = "Tipo de Baixa",
                 .ComboItems = "Perda=2;Venda=3;Devolução=7"},
                {.Name = "SUMARIABAIXA",
                 .Type = TnDataType::Text,
                 .Size = 100,
                 .Required = true,
                 .Caption = "Sumária da Baixa"},
                {.Name = "CODIGOCONTROLEBAIXA",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Código do Controle da Baixa",
                 .LookupLink = "CODIGOCONTROLEBAIXA"},
            },
    };
}

// Reads the operation headers alone, with no join to the movement tables, so a header is listed
// whatever kind of movement it belongs to, and even when no movement row refers to it.
kestro::TnFormDefinition DefControle() {
    return {
        .CommandText = "Select t_t.CODIGOCONTROLEOPERACAO,t_t.DATAOPERACAO from PATCONTROLEOPERACAO t_t "
                       "ORDER BY t_t.CODIGOCONTROLEOPERACAO",
        .TableName = "PATCONTROLEOPERACAO",
        .KeyFields = "CODIGOCONTROLEOPERACAO",
        .Caption = "Controle Operação",
        .RecordOrder = "CODIGOCONTROLEOPERACAO",
        .TipoObjeto = 1,
        .AutoInsert = false,
        .PodeAlterarChave = false,
        .LogChanges = false,
        .Fields =
            {
                {.Name = "CODIGOCONTROLEOPERACAO",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Dictionary = "CODIGOCONTROLEOPERACAO"},
                {.Name = "DATAOPERACAO",
                 .Type = TnDataType::Date,
                 .Required = true,
                 .Caption = "Data da Operação",
                 .Dictionary = "DICDATA"},
            },
    };
}

// Reads PATBEM directly, with no filter in the query itself. The company is bound through
// Selection, and its column is hidden because it would repeat the selected company on each row.
kestro::TnFormDefinition DefDesmembrar() {
    return {
        .CommandText = "Select t_t.CODIGOBEM,t_t.CODIGOEMPRESA,t_t.NUMEROBEM,t_t.ADICAO,t_t.QUANTIDADE,t_t.VALOR,"
                       "t_t.DESCRISAO from PATBEM t_t ORDER BY t_t.CODIGOBEM",
        .TableName = "PATBEM",
        .KeyFields = "CODIGOBEM",
        .Caption = "Bens para Desmembramento",
        .RecordOrder = "CODIGOBEM",
        .Selection = "CodigoEmpresa",
        .TipoObjeto = 1,
        .AutoInsert = false,
        .PodeAlterarChave = false,
        .LogChanges = false,
        .Fields =
            {
                {.Name = "CODIGOBEM", .Type = TnDataType::Integer64, .Required = true, .Caption = "Código Bem"},
                {.Name = "CODIGOEMPRESA",
                 .Type = TnDataType::Integer16,
                 .Required = true,
                 .Dictionary = "CODIGOEMPRESA",
                 .Editor = kestro::TnEditor::Lookup,
                 .Visible = false,
                 .ConstraintMessage = "Código da empresa inválido!"},
                {.Name = "NUMEROBEM", .Type = TnDataType::Integer64, .Caption = "Número"},
                {.Name = "ADICAO", .Type = TnDataType::Integer16, .Caption = "Adição"},
                {.Name = "QUANTIDADE", .Type = TnDataType::Float, .Required = true, .Caption = "Quantidade"},
                {.Name = "VALOR",
                 .Type = TnDataType::Float,
                 .Required = true,
                 .Caption = "Valor",
                 .DisplayFormat = "###,###,##0.00"},
                {.Name = "DESCRISAO",
                 .Type = TnDataType::Text,
                 .Size = 300,
                 .Required = true,
                 .Caption = "Descrição"},
            },
    };
}

// Applies what the three views have in common, including the access-right control and the absence
// of a menu entry. It returns a reference to the action inside the list, so a caller can go on
// filling it, as the split view does with its index and selection.
kestro::app::TnAction& Acao(kestro::app::ActionList& list, const char* classe, const char* categoria,
                            const char* caption) {
    kestro::app::TnAction& a = list.Add(classe);
    a.Category = categoria;
    a.Caption = caption;
    a.CriarMenu = false;
    a.SetControlaDireito(true);
    return a;
}

} // namespace

// Disables the actions after the base class has configured the form, so that the base setup cannot
// switch them on again afterwards. This covers the buttons only; the event handlers below stop
// changes that do not come through them.
void TOvexDMMovimentoSomenteLeitura::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    HabilitaDesabilitaActions({kestro::TnAcaoCadastro::Inserir, kestro::TnAcaoCadastro::Editar,
                               kestro::TnAcaoCadastro::Gravar, kestro::TnAcaoCadastro::Excluir},
                              false);
}
// Throwing before the insert starts keeps the data set from entering insert state, so the caller
// gets the message at once and no half-filled row is left behind. The edit and delete handlers
// work the same way.
void TOvexDMMovimentoSomenteLeitura::nClientDataSetBeforeInsert(kestro::TnClientDataSet&) {
    throw kestro::Exception(MsgSomenteLeitura);
}
void TOvexDMMovimentoSomenteLeitura::nClientDataSetBeforeEdit(kestro::TnClientDataSet&) {
    throw kestro::Exception(MsgSomenteLeitura);
}
void TOvexDMMovimentoSomenteLeitura::nClientDataSetBeforeDelete(kestro::TnClientDataSet&) {
    throw kestro::Exception(MsgSomenteLeitura);
}
// Last barrier: it throws without looking at the data, so whatever reaches validation is refused.
// A derived class that overrides it would drop this protection.
void TOvexDMMovimentoSomenteLeitura::ValidarDado() { throw kestro::Exception(MsgSomenteLeitura); }

TOvexDMPatBaixaBemContaContabil::TOvexDMPatBaixaBemContaContabil(kestro::app::Context& context)
    : TOvexDMMovimentoSomenteLeitura(context, SomenteLeitura(DefBaixa())) {}

void TOvexDMPatBaixaBemContaContabil::GerarPrincAction(kestro::app::ActionList& list,
                                                       const kestro::app::ModuleSet& modules,
                                                       kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    Acao(list, "TOvexDMPatBaixaBemContaContabil", "Consultas", "Baixa de Bem por Conta Contábil");
}

TOvexDMPatControleOperacao::TOvexDMPatControleOperacao(kestro::app::Context& context)
    : TOvexDMMovimentoSomenteLeitura(context, SomenteLeitura(DefControle())) {}

void TOvexDMPatControleOperacao::GerarPrincAction(kestro::app::ActionList& list,
                                                  const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    Acao(list, "TOvexDMPatControleOperacao", "Cadastros", "Controle Operação");
}

// The split view is wrapped like the other two: despite its name, it changes no asset and only
// shows the rows.
TOvexDMDesmembrarBem::TOvexDMDesmembrarBem(kestro::app::Context& context)
    : TOvexDMMovimentoSomenteLeitura(context, SomenteLeitura(DefDesmembrar())) {}

void TOvexDMDesmembrarBem::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                            kestro::app::Context&) {
    // One action whether the installation has the fiscal module, the asset module or both.
    if (!modules.Contains(kestro::app::ModuloFiscal) && !modules.Contains(kestro::app::ModuloPatrimonio)) return;
    // Acao already set the category, the caption and the rights control; only what is particular
    // to this view follows.
    kestro::app::TnAction& a =
        Acao(list, "TOvexDMDesmembrarBem", "Utilitários\\108 Desmembramento", "Pela Quantidade");
    a.MenuIndex = 10;
    // The same selection name appears in the definition's Selection and in PegarVerificaSelecao.
    // The three should change together, so that the action and the view keep asking for the same
    // company.
    a.VerificaSelecao = "CodigoEmpresa";
}

KESTRO_REGISTER_CLASS(TOvexDMPatBaixaBemContaContabil, Register)
KESTRO_REGISTER_CLASS(TOvexDMPatControleOperacao, Register)
KESTRO_REGISTER_CLASS(TOvexDMDesmembrarBem, Register)

} // namespace ovex
