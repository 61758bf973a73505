/*
 * Shows the write-offs of legacy items in a register that refuses every change. The refusal is
 * built in layers: the definition marks each field read-only, DepoisConfigurar disables the
 * editing actions of the form, and the data-set handlers and ValidarDado throw the same message if
 * a change is attempted by another path. Rows therefore only flow from the table to the screen. A
 * new way of changing data must get the same guard.
 */
#include "antigo/movimentos/OvexDMPatrimonioObjBaixa.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/data/RegisterForm.h"

namespace ovex {

using kestro::TnDataType;

// A const at namespace scope has internal linkage unless an earlier declaration says extern. The
// header's declaration does so, which lets other units use this text; keep the header included
// above and the definition outside the unnamed namespace.
const char* const MsgBaixaSomenteLeitura =
    "As baixas de itens são registradas pela baixa de itens e removidas pelo seu cancelamento; não podem ser "
    "incluídas, alteradas ou excluídas neste cadastro.";

namespace {

// Column names, key and order describe the stored write-off as a whole, user stamp and origin
// included, though those last ones are hidden. AutoInsert is off because an insert begun by the
// register itself would only end in the exception of nClientDataSetBeforeInsert.
kestro::TnFormDefinition DefPatrimonioObjBaixa() {
    // Takes the definition by value, sets ReadOnly on that copy and returns it. A field added to
    // the list must go through this helper too, or it would be the one column open to typing.
    auto campo = [](kestro::TnFieldDefinition f) {
        f.ReadOnly = true;
        return f;
    };
    // Company, item and SEQ form the key, and the rows are sorted by the same three columns, so
    // the write-offs of one item stand together in sequence. This differs from the pick list over
    // the same table, which sorts by date first.
    return {
        .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.CODIGOPATRIMONIOOBJCTB,t_t.CONTACTB,t_t.SEQ,"
                       "t_t.TIPOBAIXA,t_t.DATABAIXA,t_t.QUANTIDADE,t_t.VALORPATRIMONIO,t_t.QUANTIDADEBAIXA,"
                       "t_t.VALORBAIXA,t_t.SUMARIABAIXA,t_t.CODIGOUSUARIO,t_t.DATAHORAUSUARIO,t_t.ORIGEMDADO,t_t.BAIXA "
                       "from PATRIMONIOOBJBAIXA t_t ORDER BY t_t.CodigoEmpresa,t_t.CodigoPatrimonioObjCtb,t_t.Seq",
        .TableName = "PATRIMONIOOBJBAIXA",
        .KeyFields = "CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;SEQ",
        .Caption = "Patrimônio - Baixas",
        .RecordOrder = "CodigoEmpresa;CodigoPatrimonioObjCtb;Seq",
        .Selection = "CodigoEmpresa",
        .AutoInsert = false,
        .PodeAlterarChave = false,
        .Fields =
            {
                campo({.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Required = true, .Caption = "Empresa"}),
                campo({.Name = "CODIGOESTAB",
                       .Type = TnDataType::Integer16,
                       .Required = true,
                       .Caption = "Filial",
                       .LookupLink = "CODIGOEMPRESA;CODIGOESTAB"}),
                campo({.Name = "CODIGOPATRIMONIOOBJCTB",
                       .Type = TnDataType::Integer64,
                       .Size = 10,
                       .Required = true,
                       .Caption = "Item",
                       .Dictionary = "CODIGOPATRIMONIOOBJCTB"}),
                campo({.Name = "CONTACTB", .Type = TnDataType::Integer64, .Required = true, .Caption = "Conta Contábil"}),
                campo({.Name = "SEQ", .Type = TnDataType::Integer16, .Required = true, .Caption = "Sequência"}),
                campo({.Name = "TIPOBAIXA",
                       .Type = TnDataType::Integer16,
                       .Required = true,
                       .Caption = "Tipo da Baixa",
                       .Hint = "Informe o tipo da baixa",
                       .ComboItems = "Venda=1;Perda=2;Transferência=3;Aglutinação=4"}),
                campo({.Name = "DATABAIXA",
                       .Type = TnDataType::Date,
                       .Required = true,
                       .Caption = "Data Baixa",
                       .Hint = "Informe a data de ocorrência da baixa",
                       .Dictionary = "DICDATA"}),
                campo({.Name = "QUANTIDADE",
                       .Type = TnDataType::Integer32,
                       .Required = true,
                       .Caption = "Quantidade de Patrimônio",
                       .Hint = "Informe a quantidade de itens atual do patrimônio"}),
                campo({.Name = "VALORPATRIMONIO",
                       .Type = TnDataType::Float,
                       .Required = true,
                       .Caption = "Valor de Patrimônio",
                       .Hint = "Informe o valor atual de patrimônio (avaliação ou reavalição)",
                       .DisplayFormat = "#,##0.00",
                       .Decimals = 2}),
                campo({.Name = "QUANTIDADEBAIXA",
                       .Type = TnDataType::Integer32,
                       .Required = true,
                       .Caption = "Quantidade da Baixa",
                       .Hint = "Informe a quantidade de itens da baixa"}),
                campo({.Name = "VALORBAIXA",
                       .Type = TnDataType::Float,
                       .Required = true,
                       .Caption = "Valor da Baixa",
                       .Hint = "Informe o valor da baixa",
                       .DisplayFormat = "#,##0.00",
                       .Decimals = 2}),
                campo({.Name = "SUMARIABAIXA",
                       .Type = TnDataType::Text,
                       .Size = 100,
                       .Caption = "Sumária da Baixa",
                       .Hint = "Descreve a sumária da baixa"}),
                campo({.Name = "CODIGOUSUARIO",
                       .Type = TnDataType::Integer16,
                       .Required = true,
                       .Caption = "Usuário",
                       .Visible = false,
                       .Importar = false}),
                campo({.Name = "DATAHORAUSUARIO",
                       .Type = TnDataType::DateTime,
                       .Required = true,
                       .Caption = "Data Hora",
                       .Visible = false,
                       .Importar = false}),
                campo({.Name = "ORIGEMDADO", .Type = TnDataType::Integer16, .Required = true, .Caption = "Origem", .Visible = false}),
                campo({.Name = "BAIXA",
                       .Type = TnDataType::Integer16,
                       .Caption = "Baixa",
                       .ComboItems = "Total=1;Parcial=2",
                       .Visible = false}),
            },
    };
}

} // namespace

// The definition is complete before the base class is constructed, so nothing here has to be set
// up afterwards.
TOvexDMPatrimonioObjBaixa::TOvexDMPatrimonioObjBaixa(kestro::app::Context& context)
    : TnDMClientDataSet(context, DefPatrimonioObjBaixa()) {}

// Adds no action when the asset module is absent. The action is added under the class name, the
// same one registered at the end, so renaming the class means changing the text here too.
void TOvexDMPatrimonioObjBaixa::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                                 kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDMPatrimonioObjBaixa");
    a.Category = "02 Movimentos\\01 Patrimônio";
    a.Caption = "Patrimônio - Baixas";
    a.MenuIndex = 10;
    a.CriarMenu = false;
    // Nothing here can change a row, so there is nothing for rights to govern.
    a.SetControlaDireito(false);
    // Repeats what PegarVerificaSelecao returns in the header; a change to the required selection
    // has to be made in both places.
    a.VerificaSelecao = "CodigoEmpresa";
}

// The base class configures the form first and the four actions are disabled last, so its setup
// cannot leave one of them enabled. This concerns only what the user can click; the handlers below
// stop changes that do not come from these buttons.
void TOvexDMPatrimonioObjBaixa::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    HabilitaDesabilitaActions({kestro::TnAcaoCadastro::Inserir, kestro::TnAcaoCadastro::Editar,
                               kestro::TnAcaoCadastro::Gravar, kestro::TnAcaoCadastro::Excluir},
                              false);
}

// Throwing before the insert starts leaves the data set without a half-made row that would need
// cancelling.
void TOvexDMPatrimonioObjBaixa::nClientDataSetBeforeInsert(kestro::TnClientDataSet&) {
    throw kestro::Exception(MsgBaixaSomenteLeitura);
}

// Stops the edit before a field can change. The read-only fields alone would not do, as code can
// try to open an edit as well as a user.
void TOvexDMPatrimonioObjBaixa::nClientDataSetBeforeEdit(kestro::TnClientDataSet&) {
    throw kestro::Exception(MsgBaixaSomenteLeitura);
}

// A deleted row would give the item back quantity and value without the rest of a cancellation, so
// the deletion is refused before it begins.
void TOvexDMPatrimonioObjBaixa::nClientDataSetBeforeDelete(kestro::TnClientDataSet&) {
    throw kestro::Exception(MsgBaixaSomenteLeitura);
}

// Throws without looking at the row, so even correct data is refused. It is the last guard, for a
// path that reaches validation without passing through the insert or edit handlers.
void TOvexDMPatrimonioObjBaixa::ValidarDado() {
    // Import mode included: no row reaches the table through this register.
    throw kestro::Exception(MsgBaixaSomenteLeitura);
}

KESTRO_REGISTER_CLASS(TOvexDMPatrimonioObjBaixa, Register)

} // namespace ovex
