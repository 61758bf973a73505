/*
 * Runs the allocation rows of one asset from entry to storage. Field-entry handlers suggest the
 * date, quantity and value still open, and ValidarDado then checks the row and compares the
 * running totals with the asset's own. The dataset events refuse edits, posts and deletions that
 * movements or posted periods forbid, and the provider event regenerates what was calculated from
 * the allocation. The handlers and checks share FValorLancado and FQuantidadeLancada, which are
 * only as fresh as the last CarregarInfoLancamentoBem. That call must therefore come before a
 * comparison that has to count the row being typed.
 */
#include "OvexDMPATBEMCONTACONTABIL.h"

#include "pack/contabilizacao/ControleUsuario.h"
#include "pack/bens/RegeneracaoBem.h"
#include "pack/bens/ServicosBem.h"
#include "pack/config/UtilCFGPat.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/SharedSelection.h"
#include "kestro/db/Database.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

#include <cmath>

namespace ovex {

using kestro::EnField;
using kestro::TnClientDataSet;
using kestro::TnDataSetState;
using kestro::TnDataType;
using kestro::TnField;
using kestro::Value;

// The list follows the column order of the select in DefPatBemContaContabil, so a new column has
// to be added in both places. Cost centre and physical location are not marked required here
// because that depends on the company; HabilitarCampos decides it at run time. VALORSOCIETARIO is
// optional too, since ValidarDado fills it.
std::vector<kestro::TnFieldDefinition> CamposPatBemContaContabil() {
    return {
        {.Name = "CODIGOBEMCONTACONTABIL",
         .Type = TnDataType::Integer64,
         .Required = true,
         .Caption = "Código Bem por Conta Contábil",
         .Visible = false,
         .ReadOnly = true},
        {.Name = "CODIGOORIGEM",
         .Type = TnDataType::Integer64,
         .Caption = "Código Conta Contabil Origem",
         .Visible = false},
        {.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Required = true, .Caption = "Empresa"},
        {.Name = "CODIGOBEM",
         .Type = TnDataType::Integer64,
         .Required = true,
         .Caption = "Chave do Lançamento",
         .Visible = false},
        {.Name = "CODIGOESTAB",
         .Type = TnDataType::Integer16,
         .Required = true,
         .Caption = "Filial",
         .LookupLink = "CODIGOEMPRESA;CODIGOESTAB"},
        {.Name = "CONTACTB",
         .Type = TnDataType::Integer64,
         .Required = true,
         .Caption = "Conta Contábil",
         .LookupClass = "RuloDCPlanoEspec",
         .LookupLink = "CODIGOEMPRESA;CONTACTB"},
        {.Name = "CODIGOCENTROCUSTO",
         .Type = TnDataType::Integer64,
         .Caption = "Centro de Custo",
         .LookupLink = "CODIGOEMPRESA;CODIGOCENTROCUSTO"},
        {.Name = "CODIGOLOCALFISICO",
         .Type = TnDataType::Integer64,
         .Caption = "Local Físico",
         .LookupLink = "CODIGOEMPRESA;CODIGOLOCALFISICO"},
        {.Name = "DATAINICIAL",
         .Type = TnDataType::Date,
         .Required = true,
         .Caption = "Data Inicial",
         .Hint = "Informe a data inicial em que o bem passará para a conta contábil",
         .Dictionary = "DICDATA"},
        {.Name = "DATAFINAL", .Type = TnDataType::Date, .Caption = "Data Final", .Dictionary = "DICDATA"},
        {.Name = "QUANTIDADE",
         .Type = TnDataType::Float,
         .Required = true,
         .Caption = " Quantidade",
         .Hint = "Informe a quantidade do bem pertencente a conta contábil",
         .DisplayFormat = "#0",
         .Decimals = 0},
        {.Name = "VALOR",
         .Type = TnDataType::Float,
         .Required = true,
         .Caption = " Valor",
         .Hint = "Informe o valor do bem pertencente a conta contábil",
         .Dictionary = "DICVALOR",
         .DisplayFormat = "###,###,###.00",
         .Decimals = 2},
        {.Name = "VALORSOCIETARIO",
         .Type = TnDataType::Float,
         .Caption = "Valor Societário a Depreciar",
         .DisplayFormat = "###,###,###.00",
         .Decimals = 2},
    };
}

namespace {

// The selection is company plus asset, so the page works on the rows of one asset at a time. The
// row's own key is CODIGOBEMCONTACONTABIL alone, and it cannot be altered.
kestro::TnFormDefinition DefPatBemContaContabil() {
    return {
        .CommandText =
            "Select t_t.CODIGOBEMCONTACONTABIL,t_t.CODIGOORIGEM,t_t.CODIGOEMPRESA,t_t.CODIGOBEM,"
            "t_t.CODIGOESTAB,t_t.CONTACTB,t_t.CODIGOCENTROCUSTO,t_t.CODIGOLOCALFISICO,t_t.DATAINICIAL,"
            "t_t.DATAFINAL,t_t.QUANTIDADE,t_t.VALOR,t_t.VALORSOCIETARIO from PATBEMCONTACONTABIL t_t "
            "ORDER BY t_t.CODIGOBEM,t_t.CODIGOBEMCONTACONTABIL",
        .TableName = "PATBEMCONTACONTABIL",
        .KeyFields = "CODIGOBEMCONTACONTABIL",
        .Caption = "Conta Contabil",
        .RecordOrder = "CODIGOBEM;CODIGOBEMCONTACONTABIL",
        .Selection = "CODIGOEMPRESA;CODIGOBEM",
        .LibrarySuffix = "Pb",
        .LookupClass = "TOvexDCPATBEMCONTACONTABIL",
        .OnLine = true,
        .PodeAlterarChave = false,
        .Fields = CamposPatBemContaContabil(),
    };
}

const char* const MsgMovimentacao =
    "Não é possível alterar as informações pois o bem possui movimentações após a data inicial da alocação.";
const char* const MsgAutomatica =
    "Não é permitido alterar as informações de alocações geradas automaticamente!";
const char* const MsgContabilizado =
    "Não é permitido alterar a alocação pois existem períodos contabilizados!";

// Zero counts as empty, so a code stored as 0 is treated like a null one.
bool Vazio(const TnField& f) {
    return f.IsNull() || f.AsInteger() == 0;
}

} // namespace

// The base class receives the whole definition by value, while the totals start at zero until
// CarregarInfoLancamentoBem first runs.
TOvexDMPATBEMCONTACONTABIL::TOvexDMPATBEMCONTACONTABIL(kestro::app::Context& context)
    : TOvexDMPatBemDetalhe(context, DefPatBemContaContabil()) {}

void TOvexDMPATBEMCONTACONTABIL::GerarPrincAction(kestro::app::ActionList& list,
                                                  const kestro::app::ModuleSet& modules,
                                                  kestro::app::Context&) {
    // Each loaded module gets its own action for the same class: two when both are present, none
    // when neither is.
    for (int modulo : {kestro::app::ModuloPatrimonio, kestro::app::ModuloFiscal}) {
        if (!modules.Contains(modulo)) continue;
        kestro::app::TnAction& a = list.Add("TOvexDMPATBEMCONTACONTABIL");
        a.Category = "01 Cadastros\\Bem";
        a.Caption = "Conta Contabil";
        a.MenuIndex = 5;
        // Kept out of the menu, although the action itself is still registered with its category
        // and index.
        a.CriarMenu = false;
    }
}

std::string TOvexDMPATBEMCONTACONTABIL::PegarVerificaSelecao() const {
    // In the cloud installation only the company has to be selected beforehand; elsewhere the
    // asset must be selected as well. Bem() copes with both, because it looks at the page and the
    // row before the selection.
    return GetContext().GetGlobals().EhCloud() ? "CODIGOEMPRESA" : "CODIGOEMPRESA;CODIGOBEM";
}

void TOvexDMPATBEMCONTACONTABIL::DataModuleCreate() {
    // An empty page must not open a new row by itself; a row begins only when one is asked for.
    SetAutoInsert(false);
    // Suggestions on entering a field, only while the field is empty.
    SetOnEnter("DATAINICIAL", [this](TnField& f) {
        // A default-constructed Date stands for "no acquisition date known", and then nothing is
        // suggested.
        if (IsSugerir(f.FieldName()) && DataAquisicao() != kestro::Date()) f.SetValue(Value(DataAquisicao()));
    });
    SetOnEnter("QUANTIDADE", [this](TnField& f) {
        // Suggests the units not yet allocated: for an asset of 10 units with 6 already placed, 4.
        // A quantity of zero means the asset's data gives nothing to divide, so the field is left
        // empty.
        if (IsSugerir(f.FieldName()) && Quantidade() != 0)
            f.SetValue(double(Quantidade() - FQuantidadeLancada));
    });
    SetOnEnter("VALOR", [this](TnField& f) {
        // Takes the share of the asset's value that matches the row's quantity: 4 units of an
        // asset worth 1000.00 for 10 units give 4 * 100.00 = 400.00. The quantity must therefore
        // be filled first, and the test on Quantidade() also keeps the division from having a zero
        // divisor.
        if (IsSugerir(f.FieldName()) && Valor() != 0 && Quantidade() != 0)
            f.SetValue(nClientDataSet().FieldByName("QUANTIDADE").AsFloat() * (Valor() / Quantidade()));
    });
}

void TOvexDMPATBEMCONTACONTABIL::AntesConfigurar(kestro::TnFrmCadastro& form) {
    TOvexDMPatBemDetalhe::AntesConfigurar(form);
    FTituloGrupoSeparador = "Detalhamento de Conta Contábil";
}

void TOvexDMPATBEMCONTACONTABIL::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TOvexDMPatBemDetalhe::DepoisConfigurar(form);
    // Deletion is switched off on the page's own form; nClientDataSetBeforeDelete still guards
    // deletions that arrive by another way.
    ConfigurarActionForm(kestro::TnAcaoCadastro::Excluir, false);
    HabilitarCampos();
}

void TOvexDMPATBEMCONTACONTABIL::ConfigurarCampo(kestro::TnField* sender) {
    // A page opened inside the asset register has no form of its own: its rules hold anyway.
    if (!sender) HabilitarCampos();
}

// Sets which fields may be typed and which must be filled, from the company's asset configuration.
// DATAFINAL and VALORSOCIETARIO stay closed to typing whatever the company uses.
void TOvexDMPATBEMCONTACONTABIL::HabilitarCampos() {
    pack::TnUtilCFGPat& controle = pack::ControlePat(GetContext());
    const int empresa = int(kestro::StrToIntDef(GetContext().GetGlobals().ExternalVar("gCodigoEmpresa"), 0));
    // The configuration flags read below belong to the controller's company, so it has to be
    // switched before they are read. A missing or non-numeric gCodigoEmpresa becomes company 0.
    if (controle.GetCodigoEmpresa() != empresa) controle.SetCodigoEmpresa(empresa);
    EdEnabledField("DATAFINAL", false);
    EdEnabledField("VALORSOCIETARIO", false);
    EdEnabledField("CODIGOCENTROCUSTO", controle.UtilizaCentroCusto());
    // Enabled and required go together: a company that uses cost centres must inform one, and one
    // that does not can neither type it nor be stopped for its absence. The physical location
    // follows the same rule.
    EdRequiredField("CODIGOCENTROCUSTO", controle.UtilizaCentroCusto());
    EdEnabledField("CODIGOLOCALFISICO", controle.UtilizaLocalFisico());
    EdRequiredField("CODIGOLOCALFISICO", controle.UtilizaLocalFisico());
}

// Finds the asset in a fixed order: the code the page was given, then the current row, then the
// selection. A code of 0 on the page means that none was given.
std::int64_t TOvexDMPATBEMCONTACONTABIL::Bem() {
    if (CodigoBem() != 0) return CodigoBem();
    const TnField& f = nClientDataSet().FieldByName("CODIGOBEM");
    if (nClientDataSet().Active() && !f.IsNull()) return f.AsInteger();
    return ValorSelecao("CODIGOBEM").AsInteger();
}

void TOvexDMPATBEMCONTACONTABIL::CarregarInfoLancamentoBem() {
    TOvexDMPatBemDetalhe::CarregarInfoLancamentoBem();
    const std::int64_t codigo = Bem();
    // The acquisition date used in the query below comes from this header, so it must be loaded
    // first.
    CarregarCabecalhoBem(codigo);
    // Only the rows entered on the acquisition date: rows that movements opened later are parts of
    // the same units and value.
    const kestro::Values soma = GetContext().Db().PegarValoresCampo(
        "PATBEMCONTACONTABIL", "coalesce(sum(Valor), 0), coalesce(sum(Quantidade), 0)",
        "CODIGOBEM = :CODIGOBEM and DATAINICIAL = :DATA",
        {{"CODIGOBEM", Value(static_cast<long long>(codigo))}, {"DATA", Value(DataAquisicao())}});
    // The coalesce in the query turns the null sum of an asset without rows into 0, so both values
    // can be read directly.
    double valor = soma[0].AsFloat();
    double quantidade = soma[1].AsFloat();
    TnClientDataSet& ds = nClientDataSet();
    // The stored sums do not yet reflect the row being typed, so its values are added. For an edit
    // the old values, already in the sums, are taken out: with 1000.00 stored and a row going from
    // 400.00 to 500.00, the total is 1000 + 500 - 400 = 1100.00.
    if (ds.State() == TnDataSetState::Insert || ds.State() == TnDataSetState::Edit) {
        valor += ds.FieldByName("VALOR").AsFloat();
        quantidade += ds.FieldByName("QUANTIDADE").AsFloat();
        if (ds.State() == TnDataSetState::Edit) {
            valor -= ds.FieldByName("VALOR").OldValue().AsFloat();
            quantidade -= ds.FieldByName("QUANTIDADE").OldValue().AsFloat();
        }
    }
    FValorLancado = valor;
    // Rounded rather than truncated, because a floating sum such as 6.9999999 means 7 units and a
    // plain cast would give 6.
    FQuantidadeLancada = int(std::llround(quantidade));
}

// Compares whole cents, so that binary remainders of the floating sums do not count as a
// difference. For example, 999.99 against 1000.00 becomes 99999 against 100000 and gives -1.
// Quantities take no part in the comparison.
int TOvexDMPATBEMCONTACONTABIL::CompararTotais() const {
    const long long lancado = kestro::EmCentavos(FValorLancado);
    const long long bem = kestro::EmCentavos(Valor());
    return lancado < bem ? -1 : (lancado > bem ? 1 : 0);
}

// Goes on without a question during an import, when the totals agree, or when there is no user
// interface to ask through. Otherwise the wording depends on whether the total is below or above
// the asset's value, and only the dialog result 0 lets the caller continue.
bool TOvexDMPATBEMCONTACONTABIL::ConfirmarTotais() {
    const int comparacao = CompararTotais();
    if (Importacao() || comparacao == 0) return true;
    kestro::ui::UserInterface* ui = GetContext().UI();
    if (!ui) return true;
    const char* texto = comparacao < 0
                            ? "O valores lançados são menores que o valor total do Bem! Confirma valores?"
                            : "O valores lançados são maiores que o valor total do Bem! Confirma valores?";
    return ui->nMessageDlg(texto, kestro::ui::TipoDlg::Confirmacao,
                           {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao}) == 0;
}

bool TOvexDMPATBEMCONTACONTABIL::PodeFecharCadastro() {
    // Uses the totals as last loaded and asks nothing, unlike onCloseQueryEvent, which reloads
    // them and may accept a difference.
    return CompararTotais() == 0;
}

bool TOvexDMPATBEMCONTACONTABIL::onCloseQueryEvent() {
    // Closes when the totals match the asset or the person confirms them as they are.
    CarregarInfoLancamentoBem();
    return ConfirmarTotais();
}

std::string TOvexDMPATBEMCONTACONTABIL::PegarJsonConfigExtra() {
    pack::TnUtilCFGPat& controle = pack::ControlePat(GetContext());
    // The doubled braces are fmt's escape for literal ones, so the result reads like
    // {"UtilizaCentroCusto":true,"UtilizaLocalFisico":false}. The flags are those of the company
    // currently set in the controller.
    return fmt::format("{{\"UtilizaCentroCusto\":{},\"UtilizaLocalFisico\":{}}}",
                       controle.UtilizaCentroCusto() ? "true" : "false",
                       controle.UtilizaLocalFisico() ? "true" : "false");
}

// Accepts only a code whose type column is filled and is not "1". Here campo names both the field
// of the row and the code column of the table, so the two must be spelled alike. It goes into the
// SQL text itself, while the values travel as parameters, so callers should pass fixed names.
void TOvexDMPATBEMCONTACONTABIL::ValidarAnalitico(const char* campo, const char* tabela, const char* coluna,
                                                  const char* mensagem) {
    TnClientDataSet& ds = nClientDataSet();
    const TnField& f = ds.FieldByName(campo);
    // An empty field passes, since requiring it is the job of the field rules and not of this
    // check.
    if (f.IsNull()) return;
    Value tipo = EdFindValueDataSetLookup(campo, coluna);
    if (tipo.IsNull()) // the lookup lives in another module: ask its table
        tipo = GetContext().Db().PegarValorCampo(
            tabela, coluna, fmt::format("CODIGOEMPRESA = :CODIGOEMPRESA and {} = :CODIGO", campo),
            {{"CODIGOEMPRESA", ds.FieldByName("CODIGOEMPRESA").Value()}, {"CODIGO", f.Value()}});
    // A code found neither in the lookup nor in the table still has a null type here and is
    // refused with the same message.
    if (tipo.IsNull() || kestro::Trim(tipo.AsString()) == "1") throw EnField(campo, mensagem);
}

void TOvexDMPATBEMCONTACONTABIL::ValidarDado() {
    TOvexDMPatBemDetalhe::ValidarDado();
    TnClientDataSet& ds = nClientDataSet();
    if (!Importacao()) pack::ControleUsuario(GetContext()).ValidarAcaoUsuarioPat(ds, "DATAINICIAL");
    // Compared in cents, so zero and negative values are refused.
    if (kestro::EmCentavos(ds.FieldByName("VALOR").AsFloat()) <= 0)
        throw EnField("VALOR", "Valor do item deve ser maior que zero.");
    // Reloads the header so that the date is compared with the asset as it is stored now. When the
    // asset has no acquisition date the comparison is skipped.
    CarregarCabecalhoBem(Bem());
    if (DataAquisicao() != kestro::Date() && ds.FieldByName("DATAINICIAL").AsDate() != DataAquisicao())
        throw kestro::Exception("A data inicial deve ser igual a data de aquisição do Bem!");
    // The field is closed to typing, so this is where it receives its value, copied from VALOR.
    if (IsSugerir("VALORSOCIETARIO"))
        ds.FieldByName("VALORSOCIETARIO").SetValue(ds.FieldByName("VALOR").Value());
    ValidarAnalitico("CONTACTB", "PLANOESPEC", "TIPOCONTA",
                     "Conta contábil inválida!\n\rA conta contábil informada deve ser do tipo analítica!");
    ValidarAnalitico("CODIGOCENTROCUSTO", "CENTROCUSTO", "TIPOCENTROCUSTO",
                     "Centro de custo inválido!\n\rO centro de custo informado deve ser do tipo analítico!");
    ValidarAnalitico("CODIGOLOCALFISICO", "LOCALFISICO", "TIPOLOCALFISICO",
                     "Local inválido!\n\rO local informado deve ser do tipo analítico!");
    // Comes after the field checks, so the totals question is only put for a row that is otherwise
    // acceptable, and the totals include that row.
    CarregarInfoLancamentoBem();
    // "Não" leaves the row in edit without a word; the person goes back to the branch.
    if (!ConfirmarTotais()) kestro::Abort();
}

bool TOvexDMPATBEMCONTACONTABIL::JapossuiCFG(std::int64_t codigoBem) {
    return GetContext().Db().PegarTemRegistro("PATCFGBEM", "CODIGOCFGBEM", "CODIGOBEM = :CODIGOBEM",
                                              {{"CODIGOBEM", Value(static_cast<long long>(codigoBem))}});
}

// Tells whether posted periods exist for the branch and start date of the row, before or after the
// change. A null branch or date, or one that cannot be read as a date, counts as not posted.
bool TOvexDMPATBEMCONTACONTABIL::PossuiContabilizacao() {
    TnClientDataSet& ds = nClientDataSet();
    const pack::TnControleContabilizacaoPat& controle = pack::ControleContabilizacaoPat(GetContext());
    const int empresa = int(ds.FieldByName("CODIGOEMPRESA").AsInteger());
    auto postado = [&](const Value& estab, const Value& inicio) {
        kestro::Date data;
        return !estab.IsNull() && !inicio.IsNull() && inicio.TryAsDate(data) &&
               controle.PossuiContabilizacaoAposData(empresa, int(estab.AsInteger()), data);
    };
    // Moving a row out of a posted branch changes that branch's posted charges too.
    if (ds.State() != TnDataSetState::Insert &&
        postado(ds.FieldByName("CODIGOESTAB").OldValue(), ds.FieldByName("DATAINICIAL").OldValue()))
        return true;
    return postado(ds.FieldByName("CODIGOESTAB").Value(), ds.FieldByName("DATAINICIAL").Value());
}

void TOvexDMPATBEMCONTACONTABIL::ValidarMovimentacao() {
    // Any movement counts: the allocation is what the movement moved.
    if (pack::TOvexServicosBem(GetContext()).PossuiMovimentoAposData(Bem(), kestro::Date()))
        throw kestro::Exception(MsgMovimentacao);
    // A filled CODIGOORIGEM marks an allocation generated from another one, which cannot be
    // changed by hand.
    if (!Vazio(nClientDataSet().FieldByName("CODIGOORIGEM"))) throw kestro::Exception(MsgAutomatica);
}

void TOvexDMPATBEMCONTACONTABIL::nClientDataSetBeforeEdit(TnClientDataSet& ds) {
    TOvexDMPatBemDetalhe::nClientDataSetBeforeEdit(ds);
    // Checked when the edit opens, so the refusal comes before anything is typed.
    ValidarMovimentacao();
}

void TOvexDMPATBEMCONTACONTABIL::nClientDataSetBeforePost(TnClientDataSet& ds) {
    TOvexDMPatBemDetalhe::nClientDataSetBeforePost(ds);
    // A new row regenerates the charges from the acquisition date as an edit does, so posted
    // periods guard it as well.
    if (JapossuiCFG(Bem()) && PossuiContabilizacao()) throw kestro::Exception(MsgContabilizado);
}

void TOvexDMPATBEMCONTACONTABIL::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    TOvexDMPatBemDetalhe::nClientDataSetBeforeDelete(ds);
    // Deleting meets the same two barriers as changing: first movements and automatic origin, then
    // posted periods.
    ValidarMovimentacao();
    if (JapossuiCFG(Bem()) && PossuiContabilizacao()) throw kestro::Exception(MsgContabilizado);
}

bool TOvexDMPATBEMCONTACONTABIL::PossuiCfgCredito(std::int64_t codigoBem) {
    kestro::db::Database& db = GetContext().Db();
    return db.PegarTemRegistro("PATCFGDACON", "CODIGOBEM", "CODIGOBEM = :B",
                               {{"B", kestro::Value(static_cast<long long>(codigoBem))}});
}

void TOvexDMPATBEMCONTACONTABIL::nDataSetProviderAfterUpdateRecord(kestro::TnDelta& delta) {
    TOvexDMPatBemDetalhe::nDataSetProviderAfterUpdateRecord(delta);
    // In the row's own transaction: the row and both regenerations are kept together or not at all.
    const std::int64_t codigo = delta.FieldValue("CODIGOBEM").AsInteger();
    // Regeneration starts at the row's own start date, which ValidarDado ties to the acquisition
    // date when the asset has one.
    const kestro::Date inicio = delta.FieldValue("DATAINICIAL").AsDate();
    pack::TnRegeneracaoBem& regeneracao = pack::RegeneracaoBem(GetContext());
    // Charges and credits depend on separate configurations, so an asset may need both, one or
    // neither of these calls.
    if (JapossuiCFG(codigo)) regeneracao.RegerarEncargos(codigo, inicio);
    if (PossuiCfgCredito(codigo)) regeneracao.RegerarCreditosDaconBem(codigo, inicio);
}

void TOvexDMPATBEMCONTACONTABIL::nClientDataSetAfterPost(TnClientDataSet& ds) {
    TOvexDMPatBemDetalhe::nClientDataSetAfterPost(ds);
    // The row is no longer being typed, so the totals now come from the stored sums alone and the
    // next suggestions start from them.
    CarregarInfoLancamentoBem();
}

void TOvexDMPATBEMCONTACONTABIL::nClientDataSetAfterDelete(TnClientDataSet& ds) {
    TOvexDMPatBemDetalhe::nClientDataSetAfterDelete(ds);
    // Without this the totals would still count the deleted row, and the next quantity suggested
    // would be too small.
    CarregarInfoLancamentoBem();
}

KESTRO_REGISTER_CLASS(TOvexDMPATBEMCONTACONTABIL, Register)

} // namespace ovex
