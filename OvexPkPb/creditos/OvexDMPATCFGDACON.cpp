/*
 * Edits the single credit configuration of an asset and keeps its instalments in step with it. The
 * chosen rule drives ConfigurarCamposDacon, which switches the date and base fields on or off,
 * while the handlers set in DataModuleCreate suggest their contents. On saving, ValidarDado checks
 * values, then dates, then posted periods. The before-post step decides whether existing
 * instalments must be rebuilt and leaves the answer in FAlterarCreditos, which the provider step
 * reads after the row is written. The after-post step then reloads the credit page, if there is
 * one.
 */
#include "OvexDMPATCFGDACON.h"

#include "pack/creditos/CstPisCofins.h"
#include "pack/creditos/OvexServicosDACON.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"
#include "kestro/ui/UserInterface.h"

namespace ovex {

using kestro::Date;
using kestro::EnField;
using kestro::TnClientDataSet;
using kestro::TnDataSetState;
using kestro::TnDataType;
using kestro::TnField;
using kestro::Value;

namespace {

// DATAINICIAL, DATAFINAL and BASECALCULO are not marked required here because that depends on the
// rule and is set at run time. The numbers after each "=" in the combo items are the stored codes,
// and the rule tests in this unit compare against them: 8 is shown second but still means the
// six-month rule. Changing a code therefore means changing ConfigurarCamposDacon and
// ValidarValores too.
kestro::TnFormDefinition Def() {
    return {
        .CommandText =
            "Select t_t.CODIGOBEM,t_t.TIPODACONCREDITO,t_t.DATAINICIAL,t_t.DATAFINAL,t_t.BASECALCULO,"
            "t_t.TIPOAPURACAO,t_t.IDENTIFICACAOBEM,t_t.ORIGEMBEM,t_t.UTILIZACAOBEM,t_t.CDSITUATRIBUTPIS,"
            "t_t.CDSITUATRIBUTCOFINS from PATCFGDACON t_t ORDER BY t_t.CODIGOBEM",
        .TableName = "PATCFGDACON",
        .KeyFields = "CODIGOBEM",
        .Caption = "Configuração Créditos",
        .RecordOrder = "CODIGOBEM",
        .Selection = "CODIGOBEM",
        .LibrarySuffix = "Pb",
        // The row and the instalments it implies are written in the row's own transaction.
        .OnLine = true,
        .AutoInsert = false,
        .PodeAlterarChave = false,
        .Fields =
            {
                {.Name = "CODIGOBEM",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Chave do Lançamento",
                 .Visible = false},
                {.Name = "TIPODACONCREDITO",
                 .Type = TnDataType::Integer16,
                 .Required = true,
                 .Default = Value(1),
                 .Caption = "Aproveitamento",
                 .Hint = "Informe a forma como devem ser aproveitados os créditos",
                 .ComboItems = "Não utiliza=1;6 meses (Embalagens de bebidas frias)=8;12 meses=2;24 meses=3;"
                               "48 meses=4;Lei 11.529/2007 - Integral=5;Depreciação=6;Amortização=7;"
                               "Outra periodicidade definida em Lei=9"},
                {.Name = "DATAINICIAL",
                 .Type = TnDataType::Date,
                 .Caption = "Data Inicial Crédito",
                 .Dictionary = "DICDATA"},
                {.Name = "DATAFINAL",
                 .Type = TnDataType::Date,
                 .Caption = "Data Final Crédito",
                 .Dictionary = "DICDATA"},
                {.Name = "BASECALCULO",
                 .Type = TnDataType::Float,
                 .Size = 15,
                 .Caption = "Valor Base de Cálculo",
                 .Hint = "Informe o Valor da Base de Cálculo",
                 .DisplayFormat = "###,###,##0.00",
                 .Decimals = 2},
                {.Name = "TIPOAPURACAO", .Type = TnDataType::Integer16, .Dictionary = "TIPOAPURACAOEFD"},
                {.Name = "IDENTIFICACAOBEM",
                 .Type = TnDataType::Integer16,
                 .Default = Value(1),
                 .Caption = "Identificação",
                 .Hint = "Informe a Identificação do Bem Incorporado ao Ativo Imobilizado",
                 .ComboItems =
                     "Edificações e Benfeitorias em Imóveis Próprios=1;Edificações e Benfeitorias em "
                     "Imóveis de Terceiros=2;Instalações=3;Máquinas=4;Equipamentos=5;Veículos=6;"
                     "Outras Situações=99"},
                {.Name = "ORIGEMBEM",
                 .Type = TnDataType::Integer16,
                 .Default = Value(0),
                 .Caption = "Origem",
                 .Hint = "Informe a Origem do Bem Incorporado ao Ativo Imobilizado",
                 .ComboItems = "Aquisição no Mercado Interno=0;Aquisição no Mercado Externo (Importação)=1"},
                {.Name = "UTILIZACAOBEM",
                 .Type = TnDataType::Integer16,
                 .Default = Value(1),
                 .Caption = "Utilização",
                 .Hint = "Informe qual a Utilização do Bem Incorporado ao Ativo Imobilizado",
                 .ComboItems = "Produção de Bens Destinados a Venda=1;Prestação de Serviços=2;Locação a "
                               "Terceiros=3;Outros=9"},
                {.Name = "CDSITUATRIBUTPIS",
                 .Type = TnDataType::Integer32,
                 .Caption = "CST PIS",
                 .Dictionary = "CSTPISCOFINSENT"},
                {.Name = "CDSITUATRIBUTCOFINS",
                 .Type = TnDataType::Integer32,
                 .Caption = "CST COFINS",
                 .Dictionary = "CSTPISCOFINSENT"},
            },
    };
}

// Turns a null field into the zero date, so callers can compare or pass on the result without a
// null test of their own.
Date DataDe(const TnField& f) {
    return f.IsNull() ? Date() : f.AsDate();
}

} // namespace

TOvexDMPATCFGDACON::TOvexDMPATCFGDACON(kestro::app::Context& context)
    : TOvexDMPatBemDetalhe(context, Def()) {}

// One action is added for each of the two modules found in the set, and none when neither is
// there.
void TOvexDMPATCFGDACON::GerarPrincAction(kestro::app::ActionList& list,
                                          const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    for (int modulo : {kestro::app::ModuloPatrimonio, kestro::app::ModuloFiscal}) {
        if (!modules.Contains(modulo)) continue;
        kestro::app::TnAction& a = list.Add("TOvexDMPATCFGDACON");
        a.Category = "01 Cadastros\\Bem";
        a.Caption = "Configuração Créditos";
        a.MenuIndex = 1;
        a.CriarMenu = false;
        a.VerificaSelecao = "CODIGOBEM";
    }
}

std::string TOvexDMPATCFGDACON::PegarVerificaSelecao() const {
    return GetContext().GetGlobals().EhCloud() ? "" : "CODIGOBEM";
}

// The enter handlers only fill a field when IsSugerir allows it, so they act as suggestions.
// CarregarCabecalhoBem has to run before DataAquisicao or Valor is read, since it loads the asset
// those values are taken from.
void TOvexDMPATCFGDACON::DataModuleCreate() {
    SetAutoInsert(false);
    SetOnChange("TIPODACONCREDITO", [this](TnField&) { ConfigurarCamposDacon(); });
    SetOnEnter("DATAINICIAL", [this](TnField& f) {
        // Rule 1 uses no credit, so its start date is not suggested. For the other rules the
        // asset's acquisition date is offered, unless it is the zero date.
        if (Regra() != 1 && IsSugerir(f.FieldName())) {
            CarregarCabecalhoBem(Bem());
            if (DataAquisicao() != Date()) f.SetValue(Value(DataAquisicao()));
        }
    });
    // The returned date is ignored here; the call is made for its side effect of filling
    // DATAFINAL.
    SetOnEnter("DATAFINAL", [this](TnField&) {
        VerificaDataFinalCredito(Regra(), Bem(), DataDe(nClientDataSet().FieldByName("DATAINICIAL")));
    });
    SetOnExit("DATAFINAL", [this](TnField&) { ValidarDatas(); });
    SetOnEnter("BASECALCULO", [this](TnField& f) {
        if (IsSugerir(f.FieldName())) {
            CarregarCabecalhoBem(Bem());
            f.SetValue(Valor());
        }
    });
}

void TOvexDMPATCFGDACON::AntesConfigurar(kestro::TnFrmCadastro& form) {
    TOvexDMPatBemDetalhe::AntesConfigurar(form);
    FTituloDetalhe = "Configuração Créditos";
}

void TOvexDMPATCFGDACON::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TOvexDMPatBemDetalhe::DepoisConfigurar(form);
    // One row per asset: it is inserted while the page has none and never deleted here.
    ConfigurarActionForm(kestro::TnAcaoCadastro::Inserir, false);
    ConfigurarActionForm(kestro::TnAcaoCadastro::Excluir, false);
    // The credit page is created only outside cloud mode, so FDMCredito stays null there and every
    // use of it must test for null.
    if (!GetContext().GetGlobals().EhCloud()) CriarCredito();
    PermitirPrimeiraLinha();
}

// Safe to call again: an existing page is kept. Cadastro may give null, in which case the pointer
// stays null and a later call tries again.
void TOvexDMPATCFGDACON::CriarCredito() {
    if (FDMCredito) return;
    FDMCredito = CriarDetalhe("TOvexDMPatCREDITODACON", "CODIGOBEM", "Detalhamento dos Créditos").Cadastro();
    if (FDMCredito) FDMCredito->Recarregar();
}

// Insertion is open only while the dataset is empty, which keeps the page to one row per asset. It
// is worked out again after setup, after each scroll and after each post, because each can change
// whether a row exists. Without a form or an active dataset nothing is done.
void TOvexDMPATCFGDACON::PermitirPrimeiraLinha() {
    TnClientDataSet& ds = nClientDataSet();
    if (Form() && ds.Active()) ConfigurarActionForm(kestro::TnAcaoCadastro::Inserir, ds.IsEmpty());
}

// The credit page is refreshed with the same key after this page, so both show the same asset.
void TOvexDMPATCFGDACON::Refresh(std::int64_t key) {
    TOvexDMPatBemDetalhe::Refresh(key);
    if (FDMCredito) FDMCredito->Refresh(key);
}

// A null rule counts as 1, the code for no credit, so a row not yet filled in has its dates and
// base value disabled.
int TOvexDMPATCFGDACON::Regra() {
    const TnField& f = nClientDataSet().FieldByName("TIPODACONCREDITO");
    return f.IsNull() ? 1 : int(f.AsInteger());
}

// The asset is looked for in three places, in this order: the current row, the code held by the
// detail page, and the selection. The later ones serve when the dataset is closed or the row has
// no key yet.
std::int64_t TOvexDMPATCFGDACON::Bem() {
    TnClientDataSet& ds = nClientDataSet();
    if (ds.Active() && !ds.FieldByName("CODIGOBEM").IsNull()) return ds.FieldByName("CODIGOBEM").AsInteger();
    if (CodigoBem() != 0) return CodigoBem();
    return ValorSelecao("CODIGOBEM").AsInteger();
}

// --- field rules

void TOvexDMPATCFGDACON::ConfigurarHabilitadoRequerido(const char* campo) {
    EdEnabledField(campo, FEnabledRequiredFields);
    EdRequiredField(campo, FEnabledRequiredFields);
    TnField& f = nClientDataSet().FieldByName(campo);
    if (!FEnabledRequiredFields && IsSugerir() && !f.IsNull()) f.SetValue(Value());
}

// Applies the rule in two passes, the first for the dates and the second for the base value. Rule
// 1 disables all three fields; rules 2, 3, 4, 5, 8 and 9 enable and require all three; rules 6 and
// 7 require the dates but keep the base value disabled.
void TOvexDMPATCFGDACON::ConfigurarCamposDacon() {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active()) return;
    const int regra = Regra();
    FEnabledRequiredFields = regra != 1;
    ConfigurarHabilitadoRequerido("DATAFINAL");
    ConfigurarHabilitadoRequerido("DATAINICIAL");
    FEnabledRequiredFields = regra == 2 || regra == 3 || regra == 4 || regra == 5 || regra == 8 || regra == 9;
    ConfigurarHabilitadoRequerido("BASECALCULO");
    // Under rules 6 and 7 the base value cannot be typed, so it is taken from the asset. This must
    // follow the call above, which may just have emptied the field: going from rule 2 to 6 clears
    // the typed base, then puts the asset's value there.
    if ((regra == 6 || regra == 7) && IsSugerir("BASECALCULO")) {
        CarregarCabecalhoBem(Bem());
        ds.FieldByName("BASECALCULO").SetValue(Valor());
    }
}

void TOvexDMPATCFGDACON::ConfigurarCampo(TnField* sender) {
    TOvexDMPatBemDetalhe::ConfigurarCampo(sender);
    ConfigurarCamposDacon();
}

void TOvexDMPATCFGDACON::nClientDataSetAfterScroll(TnClientDataSet& ds) {
    TOvexDMPatBemDetalhe::nClientDataSetAfterScroll(ds);
    PermitirPrimeiraLinha();
}

Date TOvexDMPATCFGDACON::VerificaDataFinalCredito(int regra, std::int64_t codigoBem, Date dataInicial) {
    // Rule 9 is a period set by law with no fixed length here, so no end date is worked out and
    // the user types it.
    if (regra == 9) return Date();
    const Date fim = pack::TOvexServicosDACON::DataFinalCredito(GetContext(), regra, codigoBem, dataInicial);
    // A typed end date is never overwritten.
    if (fim != Date() && IsSugerir("DATAFINAL") && !GetContext().GetGlobals().EhCloud())
        nClientDataSet().FieldByName("DATAFINAL").SetValue(Value(fim));
    return fim;
}

// --- checks

void TOvexDMPATCFGDACON::ValidarDatas() {
    TnClientDataSet& ds = nClientDataSet();
    const TnField& inicio = ds.FieldByName("DATAINICIAL");
    if (inicio.IsNull()) return;
    // An empty end date counts as the earliest date, so it is refused as well.
    if (DataDe(ds.FieldByName("DATAFINAL")) < inicio.AsDate())
        throw EnField("DATAFINAL", "A data final não pode ser menor que a data inicial!");
}

// A date in or before the last posted month would change credits already declared.
void TOvexDMPATCFGDACON::ValidarContabilizacao() {
    TnClientDataSet& ds = nClientDataSet();
    pack::TnControleContabilizacaoPat& controle = pack::ControleContabilizacaoPat(GetContext());
    controle.SetCodigoEmpresa(FCodigoEmpresa);
    const Date ultima = controle.DataUltimaContabilizacao(0);
    if (ultima == Date()) return;
    const TnField& inicio = ds.FieldByName("DATAINICIAL");
    const TnField& fim = ds.FieldByName("DATAFINAL");
    // The last posted day itself counts as closed. With a last posting on 31 March, a start on 31
    // March is refused and one on 1 April passes. A null date is never closed.
    auto apurado = [&](const Value& v) { return !v.IsNull() && v.AsDate() <= ultima; };
    // A new row has no earlier values to protect, so only its start date is tested.
    if (ds.State() == TnDataSetState::Insert) {
        if (apurado(inicio.Value()))
            throw EnField("DATAINICIAL", "Já existem períodos apurados após a data inicial!");
        return;
    }
    // Both the old and the new start are tested: moving it out of a posted period would drop
    // credits already posted, and moving it into one would add to them. With a last posting on 31
    // March, a change from 1 February to 1 May is refused for its old value.
    if (inicio.Mudou() && apurado(inicio.OldValue()))
        throw EnField("DATAINICIAL", "Já existem períodos apurados após a data inicial, impossível alterar!");
    if (inicio.Mudou() && apurado(inicio.Value()))
        throw EnField("DATAINICIAL", "Já existem períodos apurados após a data inicial informada!");
    if (fim.Mudou() && (apurado(fim.OldValue()) || apurado(fim.Value())))
        throw EnField("DATAFINAL", "Já existem períodos apurados após a data final, impossível alterar!");
    const char* mensagem = "Já existem períodos apurados após a data inicial, impossível alterar valor!";
    // The amount and the rule shape every instalment from the start date on, so they are frozen
    // once that date lies in a posted period, even if the dates themselves are unchanged.
    if (ds.FieldByName("BASECALCULO").Mudou() && apurado(inicio.Value()))
        throw EnField("BASECALCULO", mensagem);
    if (ds.FieldByName("TIPODACONCREDITO").Mudou() && apurado(inicio.Value()))
        throw EnField("TIPODACONCREDITO", mensagem);
}

void TOvexDMPATCFGDACON::ValidarValores() {
    TnClientDataSet& ds = nClientDataSet();
    const int regra = Regra();
    // The limits match the codes 1 to 9 offered in the combo; a value that arrives by another way,
    // such as an import, is held to them as well.
    if (regra < 1 || regra > 9)
        throw EnField("TIPODACONCREDITO", "Informe uma forma de aproveitamento válida!");
    const TnField& base = ds.FieldByName("BASECALCULO");
    // The amount is compared in cents, so one that comes to zero cents is refused. Rule 1 is
    // exempt, and an empty base is not judged here.
    if (regra != 1 && !base.IsNull() && kestro::EmCentavos(base.AsFloat()) <= 0)
        throw EnField("BASECALCULO", "O valor da base de cálculo deve ser maior que zero!");
    for (const char* campo : {"CDSITUATRIBUTPIS", "CDSITUATRIBUTCOFINS"}) {
        const TnField& cst = ds.FieldByName(campo);
        if (!cst.IsNull() && !pack::CstPisCofinsEntradaValido(cst.AsInteger()))
            throw EnField(campo, "Código de situação tributária inválido para a entrada de bens!");
    }
}

void TOvexDMPATCFGDACON::ValidarDado() {
    // For an import or in cloud mode the company is not read from the session and FCodigoEmpresa
    // keeps the value it had, initially 0. A missing or non-numeric session value also gives 0.
    if (!Importacao() && !GetContext().GetGlobals().EhCloud())
        FCodigoEmpresa = int(kestro::StrToIntDef(GetContext().GetGlobals().ExternalVar("gCodigoEmpresa"), 0));
    TOvexDMPatBemDetalhe::ValidarDado();
    ValidarValores();
    ValidarDatas();
    ValidarContabilizacao();
}

// True when one of the four fields that shape the instalments had a value and it changed. Filling
// a field that was empty does not count, nor does a change to other fields such as the CST codes.
bool TOvexDMPATCFGDACON::VerificaRecalcular() {
    TnClientDataSet& ds = nClientDataSet();
    for (const char* campo : {"TIPODACONCREDITO", "DATAINICIAL", "DATAFINAL", "BASECALCULO"}) {
        const TnField& f = ds.FieldByName(campo);
        if (!f.OldValue().IsNull() && f.Mudou()) return true;
    }
    return false;
}

void TOvexDMPATCFGDACON::nClientDataSetBeforePost(TnClientDataSet& ds) {
    if (Importacao()) {
        FAlterarCreditos = true;
    } else {
        FAlterarCreditos = false;
        // Only an edit that touches the instalments asks the user; an insert leaves the flag false
        // because the provider step generates for new rows anyway.
        if (ds.State() == TnDataSetState::Edit && VerificaRecalcular()) {
            kestro::ui::UserInterface* ui = GetContext().UI();
            const int resposta =
                ui ? ui->nMessageDlg(
                         "A configuração foi alterada, os créditos serão recalculados, confirma alteração?",
                         kestro::ui::TipoDlg::Confirmacao, {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao})
                   : 0;
            // Answer 1 is the second button, Não, and the exception stops the post before the base
            // class runs. Without a user interface the answer is 0, which counts as consent.
            if (resposta == 1) throw kestro::Exception("Cancelado pelo usuário!");
            FAlterarCreditos = true;
        }
    }
    TOvexDMPatBemDetalhe::nClientDataSetBeforePost(ds);
}

// Inside the row's write: a failure of the credits takes the row back with it.
void TOvexDMPATCFGDACON::nDataSetProviderAfterUpdateRecord(kestro::TnDelta& delta) {
    TOvexDMPatBemDetalhe::nDataSetProviderAfterUpdateRecord(delta);
    // The instalments go with the deleted row, and the return keeps them from being generated
    // again.
    if (delta.UpdateKind() == kestro::TnUpdateKind::Delete) {
        pack::TOvexServicosDACON::LimparCreditosDaconBem(GetContext(),
                                                         delta.FieldValue("CODIGOBEM").AsInteger(), Date());
        return;
    }
    const std::int64_t bem = delta.FieldValue("CODIGOBEM").AsInteger();
    // A new configuration always gets its instalments (also where no credit grid is shown).
    const bool gerar =
        Importacao() || delta.UpdateKind() == kestro::TnUpdateKind::Insert ||
        !GetContext().Db().PegarTemRegistro("PATCREDITODACON", "CODIGOBEM", "CODIGOBEM = :B", {{"B", bem}});
    // An edit that changed nothing relevant leaves existing instalments alone. A confirmed change
    // clears them before generating, as the old ones would otherwise remain beside the new. When
    // gerar is true, generation runs directly without clearing.
    if (!gerar && !FAlterarCreditos) return;
    if (!gerar) pack::TOvexServicosDACON::LimparCreditosDaconBem(GetContext(), bem, Date());
    pack::TOvexServicosDACON::GerarCreditosDaconBem(GetContext(), bem, Date());
    // The consent covers this one write, so it is withdrawn before the next update can reuse it.
    FAlterarCreditos = false;
}

void TOvexDMPATCFGDACON::nClientDataSetAfterPost(TnClientDataSet& ds) {
    TOvexDMPatBemDetalhe::nClientDataSetAfterPost(ds);
    // The instalments were written by the provider step and not through the credit page, so its
    // dataset has to be read again to show them. An import skips this.
    if (!Importacao() && FDMCredito) FDMCredito->Recarregar();
    PermitirPrimeiraLinha();
}

KESTRO_REGISTER_CLASS(TOvexDMPATCFGDACON, Register)

} // namespace ovex
