/*
 * Keeps the depreciation configurations of one asset, fiscal and corporate, as a page of the
 * asset's form or on the web. The method and kind chosen decide which fields are open and
 * required. A save gets its key, passes the checks and may ask to change the asset's posting type,
 * an answer held in FNovoTipoLancamento until the row is written. That type, the end dates, the
 * corporate values and the charges then follow in the row's own transaction. Rows followed by
 * movements or postings are closed to editing and deletion.
 */
#include "OvexDMPATCFGBEM.h"

#include "pack/encargos/ControleContaCtb.h"
#include "pack/encargos/OvexServicos.h"
#include "pack/encargos/Reavaliacao.h"
#include "pack/bens/ServicosBem.h"
#include "pack/config/UtilCFGPat.h"

#include "kestro/app/ActionPowerInfo.h"
#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

namespace ovex {

using kestro::Date;
using kestro::EnField;
using kestro::TnClientDataSet;
using kestro::TnDataSetState;
using kestro::TnField;
using kestro::Value;

namespace {

// The ORDER BY and RecordOrder name the same four columns in the same order and should change
// together. The initializers name the members, and C++ requires them in the order the struct
// declares them.
kestro::TnFormDefinition DefPatCfgBem() {
    return {
        .CommandText = "Select t_t.CODIGOCFGBEM,t_t.CODIGOEMPRESA,t_t.CODIGOBEM,t_t.TIPODEPRECIACAO,"
                       "t_t.TIPOCONFIGURACAO,t_t.DATAINICIAL,t_t.DATAFINAL,t_t.VALORSOCIETARIO,t_t.VALORRESIDUAL,"
                       "t_t.PERCENTUALENCARGO,t_t.VIDAUTIL,t_t.UNIDADEMEDIDA,t_t.PRODUCAOMENSALUNIDADES,"
                       "t_t.PRODUCAOTOTALUNIDADES,t_t.ENCARGOACUMULADO,t_t.CONTACTBENCARGO from PATCFGBEM t_t "
                       "ORDER BY t_t.CODIGOBEM,t_t.TIPODEPRECIACAO,t_t.DATAINICIAL,t_t.TIPOCONFIGURACAO",
        .TableName = "PATCFGBEM",
        .KeyFields = "CODIGOCFGBEM",
        .Caption = "Configuração Bem",
        .RecordOrder = "CODIGOBEM;TIPODEPRECIACAO;DATAINICIAL;TIPOCONFIGURACAO",
        .Selection = "CODIGOEMPRESA;CODIGOBEM",
        .LibrarySuffix = "Pb",
        .LookupClass = "TOvexDCPATCFGBEM",
        // Each save is written at once: the end dates, corporate values and charges that follow
        // it run in the row's own transaction, on the row as stored.
        .OnLine = true,
        .AutoInsert = false,
        .PodeAlterarChave = false,
        .Fields = CamposPatCfgBem(),
    };
}

// Methods 2 to 5 are corporate and 1 is fiscal. An empty method reads as 0 and is neither, so
// ConfigurarCampo closes the fields of both.
bool Societario(int metodo) { return metodo >= 2 && metodo <= 5; }

// Words for the question about the posting type, which is asked just for types 1 to 3.
const char* NomeTipoLancamento(int tipo) {
    switch (tipo) {
    case 1: return "Normal";
    case 2: return "Societária";
    case 3: return "Fiscal";
    default: return "";
    }
}

} // namespace

TOvexDMPATCFGBEM::TOvexDMPATCFGBEM(kestro::app::Context& context)
    : TOvexDMPatBemDetalhe(context, DefPatCfgBem()) {}

// Defined here, where the class held by the unique_ptr is complete, as its deletion requires.
TOvexDMPATCFGBEM::~TOvexDMPATCFGBEM() = default;

void TOvexDMPATCFGBEM::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                        kestro::app::Context&) {
    for (int modulo : {kestro::app::ModuloPatrimonio, kestro::app::ModuloFiscal}) {
        if (!modules.Contains(modulo)) continue;
        kestro::app::TnAction& a = list.Add("TOvexDMPATCFGBEM");
        a.Category = "01 Cadastros\\Bem";
        a.Caption = "Configuração Bem";
        a.MenuIndex = 3;
        // The page is reached through the asset, so the action gets no menu entry.
        a.CriarMenu = false;
    }
}

// On the web the company alone is enough to open the list. The desktop page also needs the asset
// it belongs to.
std::string TOvexDMPATCFGBEM::PegarVerificaSelecao() const {
    return GetContext().GetGlobals().EhCloud() ? "CODIGOEMPRESA" : "CODIGOEMPRESA;CODIGOBEM";
}

void TOvexDMPATCFGBEM::DataModuleCreate() {
    SetAutoInsert(false);
    // Created before any event can fire, because ValidarDataDepreciacaoAnteriorAquisicao uses it
    // without a null test.
    FControleConfiguracaoPat = std::make_unique<pack::TnUtilControleConfiguracaoPat>(GetContext());
    FControleConfiguracaoPat->IniciarVariaveis();
    FCodigoEmpresa = int(kestro::StrToIntDef(GetContext().GetGlobals().ExternalVar("gCodigoEmpresa"), 0));

    // The method and the kind decide the state of the other fields, so a change in either works
    // all of them out again.
    SetOnChange("TIPODEPRECIACAO", [this](TnField&) { ConfigurarCampo(nullptr); });
    SetOnChange("TIPOCONFIGURACAO", [this](TnField&) {
        AtualizarRotuloValorSocietario();
        ConfigurarCampo(nullptr);
    });
    // Suggestions on entering a field, each only while the field is empty (or holds no charge).
    SetOnEnter("DATAINICIAL", [this](TnField& f) {
        if (IsSugerir(f.FieldName()) && DataAquisicao() != Date()) f.SetValue(Value(DataAquisicao()));
    });
    // The corporate value starts from the asset's own value.
    SetOnEnter("VALORSOCIETARIO", [this](TnField& f) {
        if (IsSugerir(f.FieldName())) f.SetValue(Valor());
    });
    // Only null becomes zero, so a typed residual value is kept.
    SetOnEnter("VALORRESIDUAL", [](TnField& f) {
        if (f.IsNull()) f.SetValue(0.0);
    });
    // The rate comes from the asset's latest account. Imported rows keep what they bring.
    SetOnEnter("PERCENTUALENCARGO", [this](TnField& f) {
        if (IsSugerir(f.FieldName()) && !Importacao()) f.SetValue(GetPercentualEncargo(FCodigoEmpresa, Bem()));
    });
    SetOnEnter("ENCARGOACUMULADO", [this](TnField& f) {
        // A charge already above zero is kept. The suggestion also needs a start date, since the
        // charge is worked out up to it.
        if (f.AsFloat() > 0 || !IsSugerir()) return;
        const TnField& inicio = nClientDataSet().FieldByName("DATAINICIAL");
        if (inicio.IsNull()) return;
        // A null object means that no method is chosen yet, and then nothing is suggested.
        if (pack::ConfiguracaoPtr cfg = PegarObjetoConfiguracaoFake())
            f.SetValue(pack::TOvexServicos::PegarEncargoAcumuladoParaConfiguracao(GetContext(), *cfg, inicio.AsDate()));
    });
}

void TOvexDMPATCFGBEM::DataModuleDestroy() {
    FControleConfiguracaoPat.reset();
    TOvexDMPatBemDetalhe::DataModuleDestroy();
}

void TOvexDMPATCFGBEM::AntesConfigurar(kestro::TnFrmCadastro& form) {
    TOvexDMPatBemDetalhe::AntesConfigurar(form);
    FTituloGrupoSeparador = "Configuração do Bem";
}

void TOvexDMPATCFGBEM::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TOvexDMPatBemDetalhe::DepoisConfigurar(form);
    SetAutoInsert(false);
    // The end date is worked out after each save from the asset's other configurations, so it is
    // not typed.
    EdEnabledField("DATAFINAL", false);
    EdEnabledField("CONTACTBENCARGO", VerificarContabilizaItem());
    // Closed and optional until ConfigurarCampo knows the method.
    EdEnabledField("VALORSOCIETARIO", false);
    EdRequiredField("VALORSOCIETARIO", false);
    if (!GetContext().GetGlobals().EhCloud())
        form.CriarToolButton("Reavaliar", "Cadastrar uma reavaliação mais atual para o bem", 10,
                             {"actReavaliar", [this] { Reavaliar(); }}, "Ctrl+R");
    form.SetInformacao("", [this] { return TextoInformacao(); });
}

// --- helpers

int TOvexDMPATCFGBEM::Metodo() const {
    // The data set accessor is not const, hence the cast. The row is only read.
    return int(const_cast<TOvexDMPATCFGBEM*>(this)->nClientDataSet().FieldByName("TIPODEPRECIACAO").AsInteger());
}

int TOvexDMPATCFGBEM::Tipo() const {
    const TnField& f = const_cast<TOvexDMPATCFGBEM*>(this)->nClientDataSet().FieldByName("TIPOCONFIGURACAO");
    // A missing kind counts as 1, the ordinary configuration. The checks and queries that call
    // this treat such rows the same way.
    return f.IsNull() ? 1 : int(f.AsInteger());
}

// Looks for the asset in three places, nearest first: the code the asset's form handed to the
// page, then the current row, then the shared selection. The later two serve when the page is
// opened without that form.
std::int64_t TOvexDMPATCFGBEM::Bem() {
    if (CodigoBem() != 0) return CodigoBem();
    const TnField& f = nClientDataSet().FieldByName("CODIGOBEM");
    if (nClientDataSet().Active() && !f.IsNull()) return f.AsInteger();
    return ValorSelecao("CODIGOBEM").AsInteger();
}

// Tells whether the charge account is given per item, which is setting 2. Imports answer no, so
// the account is neither opened nor required for them.
bool TOvexDMPATCFGBEM::VerificarContabilizaItem() {
    if (Importacao()) return false;
    pack::TnUtilCFGPat& controle = pack::ControlePat(GetContext());
    const int empresa = int(kestro::StrToIntDef(GetContext().GetGlobals().ExternalVar("gCodigoEmpresa"), 0));
    // The settings object is shared with the asset's form, so the company is set again only when
    // it differs.
    if (controle.GetCodigoEmpresa() != empresa) controle.SetCodigoEmpresa(empresa);
    return controle.TipoContabilizacao() == 2;
}

std::string TOvexDMPATCFGBEM::PegarJsonConfigExtra() {
    return fmt::format("{{\"VerificarContabilizaItem\":{}}}", VerificarContabilizaItem() ? "true" : "false");
}

// Finds the account in force: the one on the row with the latest start date. With account 10 from
// 2020 and accounts 12 and 15 both from 2022, the result is 15, as max settles the tie. An asset
// without accounts gives 0.
std::int64_t TOvexDMPATCFGBEM::GetContaContabilBem(std::int64_t codigoBem) {
    const Value conta = GetContext().Db().PegarValorCampo(
        "PATBEMCONTACONTABIL", "max(CONTACTB)",
        "CODIGOBEM = :B and DATAINICIAL = (select max(DATAINICIAL) from PATBEMCONTACONTABIL where CODIGOBEM = :B2)",
        {{"B", codigoBem}, {"B2", codigoBem}});
    return conta.IsNull() ? 0 : conta.AsInteger();
}

double TOvexDMPATCFGBEM::GetPercentualEncargo(int empresa, std::int64_t codigoBem) {
    return pack::ControleContaCtb(GetContext()).AsFloat(empresa, GetContaContabilBem(codigoBem), "TaxaEncargo");
}

// Looks at one book: method 1 is fiscal, and every other value counts as corporate.
bool TOvexDMPATCFGBEM::PossuiConfiguracao(bool fiscal, std::int64_t codigoBem) {
    return GetContext().Db().PegarTemRegistro(
        "PATCFGBEM", "CODIGOCFGBEM",
        std::string("CODIGOBEM = :B and TIPODEPRECIACAO ") + (fiscal ? "= 1" : "<> 1"), {{"B", codigoBem}});
}

// Asked after the row is written, so the count includes it: 1 means that it stands alone, and a
// second one of the same method gives 2. Fiscal rows and fair-value rows, kind 2, are ruled out
// without a query.
bool TOvexDMPATCFGBEM::EhPrimeiraCFGSocietaria(std::int64_t codigoBem, int metodo, int tipo) {
    if (metodo == 1 || tipo == 2) return false;
    return GetContext().Db().PegarValorCampo("PATCFGBEM", "count(*)",
                                             "CODIGOBEM = :B and TIPODEPRECIACAO = :T and TIPOCONFIGURACAO = 1",
                                             {{"B", codigoBem}, {"T", metodo}})
               .AsInteger() == 1;
}

// Every branch of the asset, not one of them: a posting in any branch is rewritten by the charges.
bool TOvexDMPATCFGBEM::PossuiContabilizacao(Date data) {
    return pack::TOvexServicosBem(GetContext()).PossuiContabilizacaoAposData(FCodigoEmpresa, Bem(), data);
}

bool TOvexDMPATCFGBEM::PossuiMovimento(Date data) {
    return pack::TOvexServicosBem(GetContext()).PossuiMovimentoAposData(Bem(), data);
}

// Lets a change of account alone through ValidarDado without the date checks. A rate going from 10
// to 12 ends the loop with false. Fields whose old value was null are passed over.
bool TOvexDMPATCFGBEM::SoAlterouContaCtb() {
    TnClientDataSet& ds = nClientDataSet();
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TnField& f = ds.Fields(i);
        if (kestro::SameText(f.FieldName(), "CONTACTBENCARGO")) continue;
        const Value antigo = f.OldValue();
        if (!antigo.IsNull() && !kestro::SameFieldValue(antigo, f.Value())) return false;
    }
    return true;
}

// Builds a configuration from the values on screen, with code 0 because it is not stored, so the
// charge can be suggested before the row is saved. The method picks the class.
pack::ConfiguracaoPtr TOvexDMPATCFGBEM::PegarObjetoConfiguracaoFake() {
    TnClientDataSet& ds = nClientDataSet();
    auto f = [&](const char* nome) { return ds.FieldByName(nome).AsFloat(); };
    auto data = [&](const char* nome) {
        const TnField& campo = ds.FieldByName(nome);
        return campo.IsNull() ? Date() : campo.AsDate();
    };
    const std::int64_t bem = Bem();
    const Date aquisicao = DataAquisicao();
    // The day before the start, so the start itself stays outside: 01/03/2024 gives 29/02/2024.
    // The caller has already returned when the start date is null.
    const Date vespera = data("DATAINICIAL").AddDays(-1);
    const std::int64_t conta = ds.FieldByName("CONTACTBENCARGO").AsInteger();
    switch (Metodo()) {
    case 1:
        return std::make_shared<pack::TConfiguracaoFiscal>(0, bem, f("PERCENTUALENCARGO"), aquisicao, vespera, conta, 0);
    case 2:
        return std::make_shared<pack::TConfiguracaoLinhaReta>(0, bem, f("VIDAUTIL"), aquisicao, vespera,
                                                              f("VALORSOCIETARIO"), conta, f("VALORRESIDUAL"), 0, 1);
    // Methods 3, 4 and 5 take the end date on the row where 1 and 2 take the day before the start.
    case 3:
        return std::make_shared<pack::TConfiguracaoSaldoDecrescente>(0, bem, f("VIDAUTIL"), aquisicao,
                                                                     data("DATAFINAL"), aquisicao, f("VALORSOCIETARIO"),
                                                                     conta, f("VALORRESIDUAL"), 0, 1);
    case 4:
        return std::make_shared<pack::TConfiguracaoUnidadeProduzida>(
            0, bem, f("PRODUCAOTOTALUNIDADES"), f("PRODUCAOMENSALUNIDADES"), aquisicao, data("DATAFINAL"),
            f("VALORSOCIETARIO"), conta, nullptr, f("VALORRESIDUAL"), 0, 1);
    case 5:
        return std::make_shared<pack::TConfiguracaoSaldoCrescente>(0, bem, f("VIDAUTIL"), aquisicao,
                                                                   data("DATAFINAL"), aquisicao, f("VALORSOCIETARIO"),
                                                                   conta, f("VALORRESIDUAL"), 0, 1);
    // No method chosen, which the caller must test for.
    default:
        return nullptr;
    }
}

std::string TOvexDMPATCFGBEM::TextoInformacao() const {
    TnClientDataSet& ds = const_cast<TOvexDMPATCFGBEM*>(this)->nClientDataSet();
    // A row being inserted is not stored yet, so no revaluation can point to it.
    if (!ds.Active() || ds.State() == TnDataSetState::Insert) return "";
    const TnField& codigo = ds.FieldByName("CODIGOCFGBEM");
    if (codigo.IsNull()) return "";
    // Queries on each call, so the text follows the current row. When there are several
    // revaluations the earliest date is shown.
    const Value data = GetContext().Db().PegarValorCampo("PATREAVALIACAO", "min(DATA)", "CODIGOCFGBEM = :C",
                                                         {{"C", codigo.AsInteger()}});
    return data.IsNull() ? "" : "Novo Valor Residual em " + data.AsDate().FormatBr();
}

void TOvexDMPATCFGBEM::Refresh(std::int64_t key) {
    // Imports and the web do not reload through this page.
    if (Importacao() || GetContext().GetGlobals().EhCloud()) return;
    TOvexDMPatBemDetalhe::Refresh(key);
    FCodigoEmpresa = int(kestro::StrToIntDef(GetContext().GetGlobals().ExternalVar("gCodigoEmpresa"), 0));
}

void TOvexDMPATCFGBEM::Reavaliar() {
    TnClientDataSet& ds = nClientDataSet();
    const bool feita = pack::ServicoReavaliacao(GetContext())
                           .Reavaliar(int(ds.FieldByName("CODIGOEMPRESA").AsInteger()), ds.FieldByName("CODIGOBEM").AsInteger());
    // When nothing was revalued the rows stay as they are and no message appears.
    if (!feita) return;
    // The service worked on the asset by its code, not through this data set, so the rows are read
    // again before success is announced.
    Open();
    if (kestro::ui::UserInterface* ui = GetContext().UI()) ui->nShowMessage(pack::MsgReavaliacaoRealizada);
}

// Saves a pending row before the window closes. A failed save answers false, which keeps the
// window open with what was typed.
bool TOvexDMPATCFGBEM::onCloseQueryEvent() {
    TnClientDataSet& ds = nClientDataSet();
    if (ds.State() != TnDataSetState::Insert && ds.State() != TnDataSetState::Edit) return true;
    try {
        ds.Post();
    } catch (const kestro::EAbort&) {
        // An abort is silent by convention. Its handler stands first because the first matching
        // one is taken.
        return false;
    } catch (const kestro::Exception& e) {
        if (kestro::ui::UserInterface* ui = GetContext().UI()) ui->nShowMessage(e.what());
        return false;
    }
    return true;
}

// --- field rules

void TOvexDMPATCFGBEM::ConfigurarHabilitadoRequerido(const char* campo, bool condicao, bool podeLimpar) {
    // Ties the two states together: a field is required exactly when it can be filled. A closed
    // field also loses its value, so that a rate typed for the fiscal method is not stored with a
    // corporate one.
    TnClientDataSet& ds = nClientDataSet();
    EdEnabledField(campo, condicao);
    EdRequiredField(campo, condicao);
    const bool editando = ds.State() == TnDataSetState::Insert || ds.State() == TnDataSetState::Edit;
    // Values can only be set while the row is being inserted or edited. Fields that are already
    // null are left alone, which avoids a change for nothing.
    if (!condicao && podeLimpar && editando && !ds.FieldByName(campo).IsNull()) ds.FieldByName(campo).SetValue(Value());
}

void TOvexDMPATCFGBEM::AtualizarRotuloValorSocietario() {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active()) return;
    // Kind 2 holds a fair value in the same column, so only the label changes.
    ds.FieldByName("VALORSOCIETARIO").SetDisplayLabel(Tipo() == 1 ? "Valor Societário" : "Valor Justo");
}

// Opens, requires and clears the fields according to method and kind. It reads the row each time,
// so it can be called after any change. The order matters for the residual value, which is set
// twice.
void TOvexDMPATCFGBEM::ConfigurarCampo(kestro::TnField*) {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active()) return;
    const int metodo = Metodo();
    const bool societario = Societario(metodo);
    // First pass: open for any corporate method. The second pass below narrows it by kind.
    ConfigurarHabilitadoRequerido("VALORRESIDUAL", societario);
    EdRequiredField("VALORSOCIETARIO", true);
    // An edited corporate row keeps the state its value had.
    if (ds.State() == TnDataSetState::Insert || !societario) {
        EdEnabledField("VALORSOCIETARIO", societario);
        EdRequiredField("VALORSOCIETARIO", societario);
    }
    // The production figures belong to method 4 alone.
    for (const char* campo : {"UNIDADEMEDIDA", "PRODUCAOMENSALUNIDADES", "PRODUCAOTOTALUNIDADES"})
        ConfigurarHabilitadoRequerido(campo, metodo == 4);
    ConfigurarHabilitadoRequerido("PERCENTUALENCARGO", metodo == 1);
    // Useful life drives methods 2, 3 and 5.
    ConfigurarHabilitadoRequerido("VIDAUTIL", metodo == 2 || metodo == 3 || metodo == 5);
    // Closed for the fiscal method but not cleared, so the kind keeps its value.
    ConfigurarHabilitadoRequerido("TIPOCONFIGURACAO", societario, false);
    // Relies on the state the first pass left. Method 2 with kind 2 is opened above, then closed
    // and cleared here, while method 1 is already closed and stays so.
    ConfigurarHabilitadoRequerido("VALORRESIDUAL", Tipo() == 1 && EstadoCampo("VALORRESIDUAL").Enabled);
    const bool porItem = VerificarContabilizaItem();
    EdEnabledField("CONTACTBENCARGO", porItem);
    EdRequiredField("CONTACTBENCARGO", porItem);
}

void TOvexDMPATCFGBEM::nClientDataSetAfterScroll(TnClientDataSet& ds) {
    TOvexDMPatBemDetalhe::nClientDataSetAfterScroll(ds);
    AtualizarRotuloValorSocietario();
}

// A new row may be filled before any method is chosen, so the account field gets its state here
// and does not wait for ConfigurarCampo.
void TOvexDMPATCFGBEM::nClientDataSetAfterInsert(TnClientDataSet& ds) {
    TOvexDMPatBemDetalhe::nClientDataSetAfterInsert(ds);
    const bool porItem = VerificarContabilizaItem();
    EdEnabledField("CONTACTBENCARGO", porItem);
    EdRequiredField("CONTACTBENCARGO", porItem);
}

// --- checks

void TOvexDMPATCFGBEM::ValidarConfiguracaoNaMesmaData() {
    // The stored rows are compared by asset, start date, method and kind. The row being saved is
    // not among them, since this runs for new rows only.
    TnClientDataSet& ds = nClientDataSet();
    if (GetContext().Db().PegarTemRegistro(
            "PATCFGBEM", "CODIGOCFGBEM",
            "CODIGOBEM = :B and DATAINICIAL = :D and TIPODEPRECIACAO = :T and TIPOCONFIGURACAO = :K",
            {{"B", Bem()}, {"D", ds.FieldByName("DATAINICIAL").Value()}, {"T", Metodo()}, {"K", Tipo()}}))
        throw EnField("DATAINICIAL",
                      "Existe uma configuração para esta forma de depreciação/Configuração na data informada!");
}

// Configurations of one method must be added in date order, whatever their kind. With one starting
// on 01/01/2023, a new one from 01/06/2022 is refused.
void TOvexDMPATCFGBEM::ValidarConfiguracaoEmDataSuperior() {
    TnClientDataSet& ds = nClientDataSet();
    if (GetContext().Db().PegarTemRegistro("PATCFGBEM", "CODIGOCFGBEM",
                                           "CODIGOBEM = :B and DATAINICIAL > :D and TIPODEPRECIACAO = :T",
                                           {{"B", Bem()}, {"D", ds.FieldByName("DATAINICIAL").Value()}, {"T", Metodo()}}))
        throw EnField("DATAINICIAL",
                      "Existe uma configuração para esta forma de depreciação em uma data superior a informada!");
}

// An asset follows one corporate method per kind. A method 2 row of kind 1 blocks method 3 of kind
// 1 but not method 3 of kind 2. Fiscal rows neither count nor are checked.
void TOvexDMPATCFGBEM::ValidarConfiguracaoSocietariaMultipla() {
    if (Metodo() == 1) return;
    if (GetContext().Db().PegarTemRegistro(
            "PATCFGBEM", "CODIGOCFGBEM",
            "CODIGOBEM = :B and TIPODEPRECIACAO <> :T and TIPODEPRECIACAO <> 1 and TIPOCONFIGURACAO = :K",
            {{"B", Bem()}, {"T", Metodo()}, {"K", Tipo()}}))
        throw EnField("DATAINICIAL", Tipo() == 1 ? "Só é permitido um tipo de configuração societária por bem!"
                                                 : "Só é permitido uma configuração de valor justo por bem!");
}

void TOvexDMPATCFGBEM::ValidarConfiguracaoSocietariaDuplicada() {
    // Fiscal rows and fair-value rows are not limited by this check.
    if (Tipo() != 1 || Metodo() == 1) return;
    if (GetContext().Db().PegarTemRegistro("PATCFGBEM", "CODIGOCFGBEM",
                                           "CODIGOBEM = :B and TIPODEPRECIACAO = :T and TIPOCONFIGURACAO = 1",
                                           {{"B", Bem()}, {"T", Metodo()}}))
        throw EnField("DATAINICIAL",
                      "Forma de Depreciação Societária já incluída para este Bem! Favor proceder alteração pela "
                      "Rotina (" +
                          kestro::app::GetMenuAction(GetContext(), "actTOvexDPCustoAtribuido") + ")!");
}

void TOvexDMPATCFGBEM::ValidarConfiguracaoUnidadesProduzidas() {
    if (Metodo() != 4) return;
    TnClientDataSet& ds = nClientDataSet();
    // Compared in whole hundredths, so rounding noise in the floating values cannot decide. Equal
    // figures pass.
    if (kestro::EmCentavos(ds.FieldByName("PRODUCAOMENSALUNIDADES").AsFloat()) >
        kestro::EmCentavos(ds.FieldByName("PRODUCAOTOTALUNIDADES").AsFloat()))
        throw EnField("PRODUCAOMENSALUNIDADES",
                      "A produção mensal estimada não pode ser maior que a capacidade de produção do bem!");
}

void TOvexDMPATCFGBEM::ValidarDataDepreciacaoAnteriorAquisicao() {
    TnClientDataSet& ds = nClientDataSet();
    // The company is set before the setting is read, because the answer belongs to that company.
    FControleConfiguracaoPat->SetCodigoEmpresa(int(ds.FieldByName("CODIGOEMPRESA").AsInteger()));
    if (!FControleConfiguracaoPat->PermiteDepreciacaoRetroativa()) return;
    // Without an acquisition date there is nothing to compare, and a start on that very day needs
    // no question.
    if (DataAquisicao() == Date() || ds.FieldByName("DATAINICIAL").AsDate() >= DataAquisicao()) return;
    kestro::ui::UserInterface* ui = GetContext().UI();
    // Here Nao comes first, so answer 1 is Sim, the reverse of the button order in the posting
    // type question. With nobody to ask, 1 is assumed and the save goes on.
    const int resposta =
        ui ? ui->nMessageDlg("Atenção! A Data de Início da Depreciação é inferior a data de entrada do bem no "
                             "imobilizado. Deseja continuar?",
                             kestro::ui::TipoDlg::Confirmacao, {kestro::ui::Botao::Nao, kestro::ui::Botao::Sim})
           : 1;
    if (resposta != 1) throw EnField("DATAINICIAL", "Operação cancelada pelo usuário.");
}

// New charges would rewrite the period from the start date on, so postings and movements after
// that date each refuse the row.
void TOvexDMPATCFGBEM::ValidarDataInicialConfiguracao() {
    const Date inicio = nClientDataSet().FieldByName("DATAINICIAL").AsDate();
    if (PossuiContabilizacao(inicio))
        throw kestro::Exception("Não é possível incluir a configuração pois existem períodos contabilizados após a "
                                "data inicial da mesma");
    if (PossuiMovimento(inicio))
        throw kestro::Exception("Não é possível incluir a configuração pois o bem possui movimentações após a data "
                                "inicial da mesma.");
}

// Runs for new and edited rows. The company, the kind and the asset's header are put in place
// first because the checks depend on them.
void TOvexDMPATCFGBEM::ValidarDado() {
    TnClientDataSet& ds = nClientDataSet();
    // An import keeps the company already set.
    if (!Importacao())
        FCodigoEmpresa = int(kestro::StrToIntDef(GetContext().GetGlobals().ExternalVar("gCodigoEmpresa"), 0));
    // The web client may leave the kind empty, and a null would not match the queries that look
    // for kind 1.
    if (GetContext().GetGlobals().EhCloud() && ds.FieldByName("TIPOCONFIGURACAO").IsNull())
        ds.FieldByName("TIPOCONFIGURACAO").SetValue(1);
    // Loads the asset's header, so the acquisition date compared further down belongs to this
    // asset.
    CarregarCabecalhoBem(Bem());
    TOvexDMPatBemDetalhe::ValidarDado();
    const bool novo = ds.State() == TnDataSetState::Insert;
    // Kept to new rows: an edited row is stored already and would find itself in the same-date
    // check.
    if (novo) {
        ValidarConfiguracaoNaMesmaData();
        ValidarConfiguracaoEmDataSuperior();
    }
    ValidarConfiguracaoSocietariaMultipla();
    ValidarConfiguracaoSocietariaDuplicada();
    ValidarConfiguracaoUnidadesProduzidas();
    EdEnabledField("VALORSOCIETARIO", false);
    EdRequiredField("VALORSOCIETARIO", false);
    ValidarDataDepreciacaoAnteriorAquisicao();
    // An edit that touched just the account changes no amount, so the period after the start date
    // may hold postings. Other edits are checked against the start date as typed.
    if (!(ds.State() == TnDataSetState::Edit && SoAlterouContaCtb())) ValidarDataInicialConfiguracao();
}

// Works out whether the asset's posting type still fits once this configuration is added, and asks
// before changing it. The new type is only remembered here.
void TOvexDMPATCFGBEM::ValidarConfiguracaoTipoContabilizacao() {
    // Forgets the answer given for an earlier save that did not get as far as writing.
    FNovoTipoLancamento = 0;
    const std::int64_t bem = Bem();
    // Read from the table, not from the form, so the decision rests on the type as stored.
    const Value atual = GetContext().Db().PegarValorCampo("PATBEM", "TIPOLANCAMENTOCONTABIL", "CODIGOBEM = :B",
                                                          {{"B", bem}});
    const int tipo = atual.IsNull() ? 0 : int(atual.AsInteger());
    const bool fiscal = Metodo() == 1;
    // The opposite book: corporate rows when this one is fiscal, and the reverse.
    const bool outroLivro = PossuiConfiguracao(!fiscal, bem);
    std::string final;
    int novo = 0;
    // For a fiscal row on an asset of type 2, existing corporate rows lead to 4, both books, and
    // their absence leads to 3. Type 1 changes just when the other book has rows, and type 4
    // already covers both.
    if (outroLivro && (tipo == 1 || tipo == (fiscal ? 2 : 3))) {
        final = ". Deseja alterar o tipo de contabilização do bem para Fiscal/Societária?";
        novo = 4;
    } else if (fiscal && tipo == 2) {
        final = " Deseja alterar o tipo de contabilização do bem para Fiscal?";
        novo = 3;
    } else if (!fiscal && tipo == 3) {
        final = " Deseja alterar o tipo de contabilização do bem para Societária?";
        novo = 2;
    }
    if (novo == 0) return;
    const std::string nome = NomeTipoLancamento(tipo);
    const std::string pergunta =
        "Bens com configuração de contabilização " + nome + " só podem possuir uma configuração " + nome + final;
    kestro::ui::UserInterface* ui = GetContext().UI();
    // Here 0 is Sim. Without a user interface the answer is taken as 1, so the type is not changed
    // unasked and the save is refused.
    const int resposta =
        ui ? ui->nMessageDlg(pergunta, kestro::ui::TipoDlg::Confirmacao, {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao})
           : 1;
    if (resposta != 0) throw kestro::Exception("Operação cancelada pelo usuário.");
    FNovoTipoLancamento = novo; // written with the row, so a failed save leaves the asset as it was
}

// Stops the edit before it opens, judging by the stored start date. ValidarDado repeats the checks
// on save because the date may have been changed in between.
void TOvexDMPATCFGBEM::nClientDataSetBeforeEdit(TnClientDataSet& ds) {
    TOvexDMPatBemDetalhe::nClientDataSetBeforeEdit(ds);
    const Date inicio = ds.FieldByName("DATAINICIAL").AsDate();
    if (PossuiMovimento(inicio))
        throw kestro::Exception("Não é possível alterar as informações da configuração pois o bem possui "
                                "movimentações após a data inicial da mesma.");
    if (PossuiContabilizacao(inicio))
        throw kestro::Exception("Não é possível alterar as informações da configuração pois o bem possui períodos "
                                "contabilizados após a data inicial da mesma!");
}

void TOvexDMPATCFGBEM::nClientDataSetBeforePost(TnClientDataSet& ds) {
    // The key before the checks, which require it.
    if (ds.State() == TnDataSetState::Insert && ds.FieldByName("CODIGOCFGBEM").IsNull())
        ds.FieldByName("CODIGOCFGBEM").SetValue(GetContext().Db().PegarProximaSequence("GEN_CODIGOCFGBEM"));
    TOvexDMPatBemDetalhe::nClientDataSetBeforePost(ds);
    // Comes after the base class, so the question is asked only for a row that passed the checks.
    ValidarConfiguracaoTipoContabilizacao();
}

// Raises for each reason to keep the row. A deletion that passes goes on to
// nDataSetProviderAfterUpdateRecord, which works out what remains.
void TOvexDMPATCFGBEM::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    TOvexDMPatBemDetalhe::nClientDataSetBeforeDelete(ds);
    const Date inicio = ds.FieldByName("DATAINICIAL").AsDate();
    if (PossuiMovimento(inicio))
        throw kestro::Exception(
            "Não é possível deletar a configuração pois existem movimentações após a data inicial da mesma!");
    if (PossuiContabilizacao(inicio))
        throw kestro::Exception(
            "Não é possível deletar a configuração pois existem períodos contabilizados após a data inicial da mesma!");
    kestro::db::Database& db = GetContext().Db();
    const std::int64_t codigo = ds.FieldByName("CODIGOCFGBEM").AsInteger();
    // A change of the residual value is recorded against the configuration before the one it
    // created, so the search goes to the predecessor and then to its revaluation. Fiscal rows have
    // no residual value to change.
    if (Metodo() != 1) {
        // The predecessor of the same method and kind: a row of another method says nothing of this one.
        const Value anterior = db.PegarValorCampo(
            "PATCFGBEM", "max(CODIGOCFGBEM)",
            "CODIGOBEM = :B and CODIGOCFGBEM < :C and TIPODEPRECIACAO = :T and TIPOCONFIGURACAO = :K",
            {{"B", Bem()}, {"C", codigo}, {"T", Metodo()}, {"K", Tipo()}});
        if (!anterior.IsNull() &&
            db.PegarTemRegistro("PATREAVALIACAO", "CODIGOREAVALIACAO", "CODIGOCFGBEM = :C", {{"C", anterior}}))
            throw kestro::Exception("Não é possível deletar configurações oriundas de alteração do valor residual, "
                                    "favor cancelar a alteração!");
    }
    // Rows of a method come off from the latest back: with starts in 2021 and 2023, the one from
    // 2021 cannot be deleted first.
    if (db.PegarTemRegistro("PATCFGBEM", "CODIGOCFGBEM", "CODIGOBEM = :B and TIPODEPRECIACAO = :T and DATAINICIAL > :D",
                            {{"B", Bem()}, {"T", Metodo()}, {"D", inicio}}))
        throw EnField("DATAINICIAL",
                      "Existe uma configuração para esta forma de depreciação em uma data superior a informada!");
}

// In the row's own transaction: the row, the asset's posting type, the end dates, the corporate
// values and the charges are kept together or not at all.
void TOvexDMPATCFGBEM::nDataSetProviderAfterUpdateRecord(kestro::TnDelta& delta) {
    // The values below come from the delta, which describes the row just written, and not from the
    // data set's current row.
    TOvexDMPatBemDetalhe::nDataSetProviderAfterUpdateRecord(delta);
    const std::int64_t bem = delta.FieldValue("CODIGOBEM").AsInteger();
    const bool exclusao = delta.UpdateKind() == kestro::TnUpdateKind::Delete;
    try {
        if (!exclusao && FNovoTipoLancamento != 0)
            GetContext().Db().ExecutarSQLDireto("update PATBEM set TIPOLANCAMENTOCONTABIL = :T where CODIGOBEM = :B",
                                                {{"T", FNovoTipoLancamento}, {"B", bem}});
        // Used up, so the next save does not write the type again.
        FNovoTipoLancamento = 0;
        // The new, changed or missing row moves the limits of its neighbours, so the end dates are
        // settled before the charges are worked out again.
        pack::TOvexServicos::AtualizarDataFinalCFGs(GetContext(), bem);
        if (exclusao) {
            // A deletion passes an empty date in place of a start date and stops here, as there is
            // no corporate value left to spread.
            pack::TOvexServicos::RegerarEncargos(GetContext(), bem, Date());
            return;
        }
        const Value tipo = delta.FieldValue("TIPOCONFIGURACAO");
        // The depreciable value goes to the allocations when this is the only ordinary row of its
        // corporate method, and on each save from the web. A value of 10000.00 with a residual of
        // 1000.00 passes on 9000.00, rounded to cents to drop floating noise.
        if (EhPrimeiraCFGSocietaria(bem, int(delta.FieldValue("TIPODEPRECIACAO").AsInteger()),
                                    tipo.IsNull() ? 1 : int(tipo.AsInteger())) ||
            GetContext().GetGlobals().EhCloud())
            pack::TOvexServicos::AtualizarValorSocietarioAlocacoes(
                GetContext(), bem,
                kestro::RoundValor(delta.FieldValue("VALORSOCIETARIO").AsFloat() -
                                       delta.FieldValue("VALORRESIDUAL").AsFloat(),
                                   2));
        // Charges before the row's start date are not affected by it, so the work begins there.
        pack::TOvexServicos::RegerarEncargos(GetContext(), bem, delta.FieldValue("DATAINICIAL").AsDate());
    } catch (const std::exception& e) {
        // Raising again is what undoes the row along with the steps that did run. The prefix
        // covers every step in the block, not just the charges.
        throw kestro::Exception(std::string("Problemas ao regerar encargos: ") + e.what());
    }
}

// Registers the class under its own name. The asset's form creates this page from the same name as
// a string, so renaming the class means changing that list too.
KESTRO_REGISTER_CLASS(TOvexDMPATCFGBEM, Register)

} // namespace ovex
