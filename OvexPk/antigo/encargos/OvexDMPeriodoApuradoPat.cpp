/*
 * Defines a register that shows the months already calculated and lets nobody change them through
 * the form. The definition loads every row of PERIODOAPURADOPAT with each field marked read-only,
 * and the module then closes the remaining ways to change data in two layers. DepoisConfigurar
 * switches the editing actions off, and the dataset handlers and ValidarDado throw one shared
 * message if a change is attempted all the same.
 */
#include "antigo/encargos/OvexDMPeriodoApuradoPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/data/RegisterForm.h"

namespace ovex {

using kestro::TnDataType;

namespace {

// One text for all four refusals, so the user reads the same reason whichever way the change was
// tried.
const char* const MsgSomenteLeitura = "Os períodos apurados são registrados e removidos pela apuração de encargos.";

// Company plus start date is the key, so a company has one row for a given start date.
// ChavePrimaria in the class repeats this key and the query's ORDER BY repeats RecordOrder; change
// them together.
kestro::TnFormDefinition DefPeriodoApuradoPat() {
    return {
        .CommandText = "Select t_t.CODIGOEMPRESA,t_t.DATAINICIAL,t_t.DATAFINAL,t_t.CODIGOUSUARIO,t_t.DATAHORAUSUARIO "
                       "from PERIODOAPURADOPAT t_t ORDER BY t_t.CodigoEmpresa,t_t.DataInicial",
        .TableName = "PERIODOAPURADOPAT",
        .KeyFields = "CODIGOEMPRESA;DATAINICIAL",
        .Caption = "Período Apurado",
        .RecordOrder = "CodigoEmpresa;DataInicial",
        .Selection = "CodigoEmpresa",
        .AutoInsert = false,
        .PodeAlterarChave = false,
        .Fields =
            {
                {.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Required = true, .Caption = "Empresa", .ReadOnly = true},
                {.Name = "DATAINICIAL", .Type = TnDataType::Date, .Required = true, .Caption = "Data Inicial", .Dictionary = "DICDATA", .ReadOnly = true},
                {.Name = "DATAFINAL", .Type = TnDataType::Date, .Required = true, .Caption = "Data Final", .Dictionary = "DICDATA", .ReadOnly = true},
                {.Name = "CODIGOUSUARIO", .Type = TnDataType::Integer16, .Required = true, .Caption = "Usuário", .ReadOnly = true},
                {.Name = "DATAHORAUSUARIO", .Type = TnDataType::DateTime, .Required = true, .Caption = "Data Hora", .ReadOnly = true},
            },
    };
}

} // namespace

TOvexDMPeriodoApuradoPat::TOvexDMPeriodoApuradoPat(kestro::app::Context& context)
    : TnDMClientDataSet(context, DefPeriodoApuradoPat()) {}

// The action is added only when the asset module is present; otherwise the list is left as it was.
void TOvexDMPeriodoApuradoPat::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                                kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDMPeriodoApuradoPat");
    a.Category = "Outros";
    a.Caption = "Período Apurado";
    a.CriarMenu = false;
}

// The base class configures the form first, and the four actions are switched off on the result.
void TOvexDMPeriodoApuradoPat::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    HabilitaDesabilitaActions({kestro::TnAcaoCadastro::Inserir, kestro::TnAcaoCadastro::Editar,
                               kestro::TnAcaoCadastro::Gravar, kestro::TnAcaoCadastro::Excluir},
                              false);
}

// The three Before handlers throw before the dataset changes state, so an insert, edit or delete
// started from code, without the form's actions, stops here too.
void TOvexDMPeriodoApuradoPat::nClientDataSetBeforeInsert(kestro::TnClientDataSet&) {
    throw kestro::Exception(MsgSomenteLeitura);
}
void TOvexDMPeriodoApuradoPat::nClientDataSetBeforeEdit(kestro::TnClientDataSet&) {
    throw kestro::Exception(MsgSomenteLeitura);
}
void TOvexDMPeriodoApuradoPat::nClientDataSetBeforeDelete(kestro::TnClientDataSet&) {
    throw kestro::Exception(MsgSomenteLeitura);
}
// Throws without looking at the data and without calling the base class: no record can be valid
// for saving here, so a new field needs no check of its own.
void TOvexDMPeriodoApuradoPat::ValidarDado() {
    throw kestro::Exception(MsgSomenteLeitura);
}

KESTRO_REGISTER_CLASS(TOvexDMPeriodoApuradoPat, Register)

} // namespace ovex
