/*
 * Shows the PIS and COFINS credit instalments of one asset, lets the two tax-situation codes be
 * corrected, and rebuilds the instalments from a chosen month. The form definition decides what
 * the grid shows and what can be edited; saving a row passes through ValidarDado, which checks the
 * codes and then whether the row's period is posted. Recalculation takes another path: it asks for
 * a month, looks for later postings, regenerates inside a transaction and reloads the grid. Both
 * paths use EmpresaDoBem to find the company whose postings count.
 */
#include "OvexDMPATCREDITODACON.h"

#include "pack/creditos/CstPisCofins.h"
#include "pack/creditos/OvexServicosDACON.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"
#include "kestro/process/FrmDlgScrollBox.h"
#include "kestro/ui/UserInterface.h"

namespace ovex {

using kestro::Date;
using kestro::EnField;
using kestro::TnDataType;
using kestro::Value;

namespace {

// KeyFields here and ChavePrimaria in the class spell out the same three columns, so a change to
// the key has to be made in both places.
kestro::TnFormDefinition Def() {
    // Whatever passes through fixo comes out required and read-only. The two CST fields are left
    // outside it and set Required themselves, which makes them the only editable columns of the
    // form.
    auto fixo = [](kestro::TnFieldDefinition f) {
        f.Required = true;
        f.ReadOnly = true;
        return f;
    };
    return {
        .CommandText =
            "Select t_t.CODIGOBEM,t_t.CODIGOESTAB, t_t.PARCELA,t_t.PERIODO,t_t.QUOTAMENSAL,t_t.VALORPIS,"
            "t_t.VALORCOFINS,t_t.CDSITUATRIBUTPIS,t_t.CDSITUATRIBUTCOFINS from PATCREDITODACON t_t ORDER "
            "BY t_t.CODIGOBEM,t_t.PARCELA",
        .TableName = "PATCREDITODACON",
        .KeyFields = "CODIGOBEM;PARCELA;CODIGOESTAB",
        .Caption = "Créditos Dacon",
        .RecordOrder = "CODIGOBEM;PARCELA",
        .Selection = "CODIGOBEM",
        .LibrarySuffix = "Pb",
        .OnLine = true,
        .AutoInsert = false,
        .PodeAlterarChave = false,
        .Fields =
            {
                fixo({.Name = "CODIGOBEM",
                      .Type = TnDataType::Integer64,
                      .Caption = "Chave do Lançamento",
                      .Visible = false}),
                fixo({.Name = "CODIGOESTAB", .Type = TnDataType::Integer16, .Size = 8, .Caption = "Filial"}),
                fixo({.Name = "PARCELA",
                      .Type = TnDataType::Integer16,
                      .Caption = "Número Parcela",
                      .Hint = "Número da parcela dos créditos"}),
                fixo({.Name = "PERIODO",
                      .Type = TnDataType::Date,
                      .Caption = "Período",
                      .Hint = "Período ao qual a parcela dos créditos refere-se",
                      .Dictionary = "DICDATAMESANO"}),
                fixo({.Name = "QUOTAMENSAL",
                      .Type = TnDataType::Float,
                      .Caption = "Base Cálculo",
                      .Hint = "Quota mensal do valor usado para cálculo dos créditos PIS e COFNS",
                      .Dictionary = "DICVALOR"}),
                fixo({.Name = "VALORPIS",
                      .Type = TnDataType::Float,
                      .Caption = "Crédito PIS",
                      .Hint = "Valor do crédito relativo ao imposto PIS",
                      .Dictionary = "DICVALOR"}),
                fixo({.Name = "VALORCOFINS",
                      .Type = TnDataType::Float,
                      .Caption = "Crédito COFINS",
                      .Hint = "Valor do crédito relativo ao imposto COFINS",
                      .Dictionary = "DICVALOR"}),
                {.Name = "CDSITUATRIBUTPIS",
                 .Type = TnDataType::Integer16,
                 .Required = true,
                 .Caption = "CST PIS",
                 .Hint = "Informe o código da situação tributária do bem para PIS",
                 .Dictionary = "CSTPISCOFINSENT"},
                {.Name = "CDSITUATRIBUTCOFINS",
                 .Type = TnDataType::Integer16,
                 .Required = true,
                 .Caption = "CST COFINS",
                 .Hint = "Informe o código da situação tributária do bem para COFINS",
                 .Dictionary = "CSTPISCOFINSENT"},
            },
    };
}

} // namespace

TOvexDMPATCREDITODACON::TOvexDMPATCREDITODACON(kestro::app::Context& context)
    : TnDMClientDataSet(context, Def()) {}

// Adds one action for each of the two modules that is present: with both there are two entries for
// the same class, with neither there are none. Only the fiscal entry gets an image.
void TOvexDMPATCREDITODACON::GerarPrincAction(kestro::app::ActionList& list,
                                              const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    for (int modulo : {kestro::app::ModuloPatrimonio, kestro::app::ModuloFiscal}) {
        if (!modules.Contains(modulo)) continue;
        kestro::app::TnAction& a = list.Add("TOvexDMPATCREDITODACON");
        a.Category = "01 Cadastros\\Bem";
        a.Caption = "Créditos Dacon";
        a.MenuIndex = 50;
        a.CriarMenu = false;
        a.VerificaSelecao = "CODIGOBEM";
        if (modulo == kestro::app::ModuloFiscal) a.ImageIndex = 232;
    }
}

void TOvexDMPATCREDITODACON::DataModuleCreate() {
    SetAutoInsert(false);
}

void TOvexDMPATCREDITODACON::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    // The callback captures this, so the button must not be pressed after this module has been
    // destroyed.
    form.CriarToolButton("Recalcular Créditos", "Recalcular os créditos a partir de uma data", 126,
                         {"actRecalcularCreditos", [this] { RecalcularCreditos(); }}, "Ctrl+R");
    // Instalments come from the regeneration, so adding and removing them by hand is switched off
    // in the form.
    if (PodeConfigurarVisual()) {
        ConfigurarActionForm(kestro::TnAcaoCadastro::Inserir, false);
        ConfigurarActionForm(kestro::TnAcaoCadastro::Excluir, false);
    }
    FTituloGrupoSeparador = "Detalhamento dos Créditos";
}

// The company recorded on the asset comes first. The session's company is the fallback when the
// lookup gives null, as for an asset code that has no row, and 0 is the last resort when that
// variable does not hold a number.
int TOvexDMPATCREDITODACON::EmpresaDoBem(std::int64_t codigoBem) {
    const Value empresa =
        GetContext().Db().PegarValorCampo("PATBEM", "CODIGOEMPRESA", "CODIGOBEM = :B", {{"B", codigoBem}});
    if (!empresa.IsNull()) return int(empresa.AsInteger());
    return int(kestro::StrToIntDef(GetContext().GetGlobals().ExternalVar("gCodigoEmpresa"), 0));
}

// Only the codes change here; an instalment of a posted month is declared and stays as it is.
void TOvexDMPATCREDITODACON::ValidarDado() {
    // The base checks run first, so the tests below work on a row that has already passed them.
    TnDMClientDataSet::ValidarDado();
    kestro::TnClientDataSet& ds = nClientDataSet();
    // PIS is tested before COFINS and the first bad code ends the validation, with the error tied
    // to its own column.
    for (const char* campo : {"CDSITUATRIBUTPIS", "CDSITUATRIBUTCOFINS"})
        if (!pack::CstPisCofinsEntradaValido(ds.FieldByName(campo).AsInteger()))
            throw EnField(campo, "Código de situação tributária inválido para a entrada de bens!");
    const std::int64_t bem = ds.FieldByName("CODIGOBEM").AsInteger();
    // The error is attached to the PIS code whichever code was changed, because the period itself
    // is read-only and cannot be corrected by the person.
    if (pack::ControleContabilizacaoPat(GetContext())
            .PeriodoContabilizado(EmpresaDoBem(bem), int(ds.FieldByName("CODIGOESTAB").AsInteger()),
                                  ds.FieldByName("PERIODO").AsDate()))
        throw EnField("CDSITUATRIBUTPIS", "Não é possível alterar parcelas de períodos já contabilizados!");
}

// An empty result has two causes: there is no user interface to ask with, or the dialog was not
// accepted. The caller treats both as a request to do nothing.
std::optional<Date> TOvexDMPATCREDITODACON::nInputQueryData() {
    kestro::ui::UserInterface* ui = GetContext().UI();
    if (!ui) return std::nullopt;
    kestro::TnFrmDlgScrollBox dialogo("Informe a data inicial para recálculo", ui);
    dialogo.AddParam({.Alias = "pData",
                      .Caption = "Período Inicial para Recálculo",
                      .Kind = kestro::TnParamKind::MesAno,
                      .Dictionary = "DICDATAMESANO",
                      .Required = true,
                      .Hint = "Informe a data inicial para recálculo"});
    dialogo.DisplayParamsMake();
    if (!ui->ShowModal(dialogo)) return std::nullopt;
    // Cuts the answer down to the first day, so 17 March becomes 1 March and both the posting
    // check and the regeneration cover the whole month.
    return kestro::StartOfTheMonth(dialogo.GetParams().Param("pData").AsDate());
}

void TOvexDMPATCREDITODACON::RecalcularCreditos() {
    const auto data = nInputQueryData();
    if (!data) return;
    kestro::TnClientDataSet& ds = nClientDataSet();
    // The current row names the asset. With a closed or empty grid the code stays 0 and the page's
    // selection is used instead, so an asset that has no instalments yet can still be
    // recalculated.
    std::int64_t bem = ds.Active() && !ds.IsEmpty() ? ds.FieldByName("CODIGOBEM").AsInteger() : 0;
    if (bem == 0) bem = ValorSelecao("CODIGOBEM").AsInteger();
    // Commit is reached only when the posting check and the regeneration both succeed; an
    // exception from either leaves this scope before it.
    kestro::db::TransactionGuard transacao(GetContext().Db());
    pack::TnControleContabilizacaoPat& controle = pack::ControleContabilizacaoPat(GetContext());
    // The company is set on the control object before the question is asked, since the query below
    // does not receive it as an argument.
    controle.SetCodigoEmpresa(EmpresaDoBem(bem));
    // ValidarDado asks about the row's month alone. This check looks onward from the date, because
    // the regeneration replaces instalments from that month forward.
    if (controle.PossuiContabilizacaoAposData(0, *data))
        throw kestro::Exception("Operação cancelada, existem períodos apurados após o período informado!");
    pack::TOvexServicosDACON::RegerarCreditosDaconBem(GetContext(), bem, *data);
    transacao.Commit();
    // Reloading comes after the commit, so the grid shows the instalments as stored.
    Recarregar();
    if (kestro::ui::UserInterface* ui = GetContext().UI()) ui->nShowMessage("Recálculo concluído");
}

KESTRO_REGISTER_CLASS(TOvexDMPATCREDITODACON, Register)

} // namespace ovex
