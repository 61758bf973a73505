/*
 * Lists the items of chosen ledger accounts in an editable grid and writes one charge rate period
 * per item. Executar fills the grid and proposes an action for each row, the person changes
 * action, end date or rate, and actGravarExecute carries the actions over to the stored rates
 * through their own data module. The start date and company kept by Executar tie the two together,
 * so saving works on what was listed. Disabled controls mark the code's own writes, which the
 * grid's handlers tell apart from a person's typing.
 */
#include "OvexPk/antigo/utilitarios/OvexDPAjustarPorcEncargo.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/db/Inclusao.h"

#include <fmt/format.h>

namespace ovex {

using kestro::TnClientDataSet;
using kestro::TnFieldType;
using kestro::Value;

namespace {

// The grid stores these words and CodigoAcao must recognise each of them. The longest, Excluir,
// has seven letters, the Size of the Gerar field.
constexpr const char* AcaoSim = "Sim";
constexpr const char* AcaoNao = "Não";
constexpr const char* AcaoExcluir = "Excluir";

// The row's action from what was typed: the word (any case) or its code.
int CodigoAcao(const std::string& texto) {
    // Returns 1, 2 or 3 for include or change, leave alone and delete, and 0 for a text it does
    // not know.
    const std::string t = kestro::UpperCase(kestro::Trim(texto));
    if (t == "1" || t == "SIM") return 1;
    if (t == "2" || t == "NÃO" || t == "NãO" || t == "NAO") return 2; // the accent may keep its case
    if (t == "3" || t == "EXCLUIR") return 3;
    return 0;
}

// Codes other than 1 and 3 give Não, so the caller must refuse 0 beforehand.
const char* TextoAcao(int codigo) { return codigo == 1 ? AcaoSim : codigo == 3 ? AcaoExcluir : AcaoNao; }

// Filled by the listing; a person changes only the action, the end and the rate.
const char* const CamposFixos[] = {"Item", "DescPatrimonio", "Conta", "DescConta", "DataInicial", "Banco"};

} // namespace

TOvexDPAjustarPorcEncargo::TOvexDPAjustarPorcEncargo(kestro::app::Context& context) : TnDMPowerParamTab(context) {
    TnClientDataSet& ds = nClientDataSet();
    ds.CreateDataSet({
        {.Name = "Gerar", .Type = TnFieldType::Text, .Size = 7, .Required = true, .DisplayLabel = "Gerar"},
        {.Name = "Item", .Type = TnFieldType::Integer, .DisplayLabel = "Item"},
        {.Name = "DescPatrimonio", .Type = TnFieldType::Text, .Size = 300, .DisplayLabel = "Patrimônio"},
        {.Name = "Conta", .Type = TnFieldType::Integer, .DisplayLabel = "Conta"},
        {.Name = "DescConta", .Type = TnFieldType::Text, .Size = 100, .DisplayLabel = "Descrição"},
        {.Name = "DataInicial", .Type = TnFieldType::Date, .DisplayLabel = "Data Inicial"},
        {.Name = "DataFinal", .Type = TnFieldType::Date, .Required = true, .DisplayLabel = "Data Final"},
        {.Name = "Percentual", .Type = TnFieldType::Float, .Required = true, .DisplayLabel = "Percentual"},
        {.Name = "Banco", .Type = TnFieldType::Integer, .Visible = false},
    });
    // These rows are a worksheet and are not sent to the database themselves; actGravarExecute
    // copies them, so no change log is needed.
    ds.SetLogChanges(false);
    ds.FieldByName("Gerar").OnValidate = [](kestro::TnField& f) {
        const int codigo = CodigoAcao(f.AsString());
        if (codigo == 0) throw kestro::Exception("Valor Invalido: informe Sim, Não ou Excluir.");
        // Typing 1 or sim leaves Sim in the field. The comparison avoids a needless rewrite and
        // ends the matter if the assignment triggers validation again.
        if (f.AsString() != TextoAcao(codigo)) f.SetAsString(TextoAcao(codigo));
    };
    ds.FieldByName("Percentual").OnValidate = [](kestro::TnField& f) {
        // An empty rate passes this test; the field is marked as required.
        if (!f.IsNull() && f.AsFloat() < 0) throw kestro::Exception("O percentual não pode ser negativo.");
    };
    ds.BeforeInsert = [](TnClientDataSet& d) {
        // Executar appends its rows with the controls disabled, so this stops insertions made from
        // the grid alone.
        if (!d.ControlsDisabled()) throw kestro::Exception("Não é permitido incluir registro nesta tabela!");
    };
    ds.AfterEdit = [this](TnClientDataSet& d) {
        // Edits made by the code do not raise the flag here; MudaStatus sets it by itself.
        if (!d.ControlsDisabled()) SetTemAlteracao(true);
    };
    Gerente().SetListaEscolha("Gerar", {AcaoSim, AcaoNao, AcaoExcluir});
    Gerente().AddMenu("Gravar os Lançamentos", "actGravar");
    Gerente().AddMenu("Cancelar os Lançamentos", "actCancelar");
    Gerente().AddMenu("", "");
    Gerente().AddMenu("Marcar Todos Para Excluir", "actMarcaTodosExcluir");
    Gerente().AddMenu("Marcar Todos Para Sim (incluir/alterar)", "actMarcaTodosSim");
    Gerente().AddMenu("Marcar Todos Para Não", "actMarcaTodosNao");
    // Comes after CreateDataSet because the fields must exist to be locked.
    DesabilitarFields();
}

void TOvexDPAjustarPorcEncargo::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                                 kestro::app::Context&) {
    // Without this module no menu entry is created.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPAjustarPorcEncargo");
    a.Category = "999 Antigo Patrimonial\\02 Movimentos\\01 Item";
    a.Caption = "Gerar Percentuais de Encargo";
    a.MenuIndex = 5;
    a.MenuSeparador = true;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPAjustarPorcEncargo::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Gerar Percentuais de Encargo");
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = kestro::TnParamKind::Empresa, .Dictionary = "CODIGOEMPRESA",
                .Required = true, .Hidden = true, .Order = 0});
    // Multiple lets the text name several accounts; Executar turns it into an SQL condition.
    p.AddParam({.Alias = "pContaContabil", .Caption = "Conta Contábil", .Kind = kestro::TnParamKind::Inteiro,
                .Dictionary = "CONTACTBIMOB", .Multiple = true, .Required = true, .Order = 1});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = kestro::TnParamKind::Data,
                .Dictionary = "DICDATA", .Required = true, .Order = 2});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = kestro::TnParamKind::Data,
                .Dictionary = "DICDATA", .Required = true, .Order = 3});
    p.AddParam({.Alias = "pPercentual", .Caption = "Percentual", .Kind = kestro::TnParamKind::Float,
                .Dictionary = "DICPERCENTUAL", .Required = true, .Order = 4});
}

void TOvexDPAjustarPorcEncargo::DataModuleCreate() {
    SetMsgTreeExibir(true);
    SetDBGridOrdenar(true);
    SetDBGridReadOnly(false);
    SetDBGridConfirmaExclusao(false);
    SetAutoSizeScrollParam(false);
    SetAutoSizeField("DescPatrimonio");
    SetActionGravar(true);
    SetActionCancelar(true);
    SetTemAlteracao(false);
    // The action may be absent, hence the null test before the shortcut is set.
    if (kestro::TnProcessAction* gravar = FindAction("actGravar")) gravar->ShortCut = "F4";
    if (kestro::TnProcessAction* cancelar = FindAction("actCancelar")) cancelar->ShortCut = "Shift+Esc";
    // The names must match the menu entries added in the constructor, and the numbers are the
    // codes of CodigoAcao.
    AddAction("actMarcaTodosExcluir", "Marcar Todos Para Excluir", [this] { MudaStatus(3); });
    AddAction("actMarcaTodosSim", "Marcar Todos Para Sim (incluir/alterar)", [this] { MudaStatus(1); });
    AddAction("actMarcaTodosNao", "Marcar Todos Para Não", [this] { MudaStatus(2); });
    SetarFocoColunaGrid("Gerar");
}

void TOvexDPAjustarPorcEncargo::DepoisConfigurar(kestro::ui::FormModel& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    CriarTab("Gerar Lançamentos", "nClientDataSet");
}

// Executar needs the fixed columns open while it fills them; DesabilitarFields closes them again
// afterwards.
void TOvexDPAjustarPorcEncargo::HabilitarFields() {
    TnClientDataSet& ds = nClientDataSet();
    for (int i = 0; i < ds.FieldCount(); ++i) ds.Fields(i).SetReadOnly(false);
}

void TOvexDPAjustarPorcEncargo::DesabilitarFields() {
    // Gerar, DataFinal and Percentual are not in the list and stay open for typing.
    for (const char* campo : CamposFixos) nClientDataSet().FieldByName(campo).SetReadOnly(true);
}

void TOvexDPAjustarPorcEncargo::ValidarDado() {
    // The base checks run first, so the comparisons below come after them. Equal dates are
    // accepted and give a period of one day.
    TnDMPowerParamTab::ValidarDado();
    // A span that ends before it starts, or a negative rate, is refused here rather than row by row.
    if (ParamData("pDataFinal") < ParamData("pDataInicial"))
        throw kestro::EnParam("pDataFinal", "A data final não pode ser anterior à data inicial.");
    if (ParamValor("pPercentual") < 0) throw kestro::EnParam("pPercentual", "O percentual não pode ser negativo.");
}

void TOvexDPAjustarPorcEncargo::Executar() {
    TnDMPowerParamTab::Executar();
    // Kept in members because saving happens later, when the parameters on screen may have
    // changed.
    FDataInicial = ParamData("pDataInicial");
    FDataFinal = ParamData("pDataFinal");
    FPercentual = ParamValor("pPercentual");
    FCodigoEmpresa = kestro::Trim(Param("pCodigoEmpresa"));
    const std::string contas = kestro::Trim(Param("pContaContabil"));
    std::string filtro;
    // An account text that cannot become a condition is reported on its own parameter, together
    // with what was typed.
    try {
        filtro = kestro::db::FiltroInclusion("poc.CONTACTB", contas);
    } catch (const kestro::Exception& e) {
        throw kestro::EnParam("pContaContabil", e.Message() + ": " + contas);
    }
    // The item's existing row is the one that starts on the listed day: the table's key.
    const auto itens = GetContext().Db().ExecutarSQL(
        "select poc.CODIGOEMPRESA, poc.CODIGOPATRIMONIOOBJCTB, poc.CONTACTB, po.DESCRPATRIMONIO, ples.DESCRCONTA, "
        "ples.CLASSIFCONTA, pop.DATAINICIAL, pop.DATAFINAL, pop.PERCENTUAL from PATRIMONIOOBJCTB poc join "
        "PATRIMONIOOBJ po on po.CODIGOEMPRESA = poc.CODIGOEMPRESA and po.CODIGOPATRIMONIOOBJ = poc.CODIGOPATRIMONIOOBJ "
        "join PLANOESPEC ples on ples.CODIGOEMPRESA = poc.CODIGOEMPRESA and ples.CONTACTB = poc.CONTACTB left join "
        "PATRIMONIOOBJPERC pop on pop.CODIGOEMPRESA = poc.CODIGOEMPRESA and pop.CODIGOPATRIMONIOOBJCTB = "
        "poc.CODIGOPATRIMONIOOBJCTB and pop.DATAINICIAL = :pDataInicial where poc.CODIGOEMPRESA = :pCODIGOEMPRESA and "
        "coalesce(poc.BAIXADO, '0') <> '1'" + filtro + " order by poc.CODIGOEMPRESA, poc.CODIGOPATRIMONIOOBJCTB",
        {{"pDataInicial", FDataInicial}, {"pCODIGOEMPRESA", ParamInteiro("pCodigoEmpresa")}});
    TnClientDataSet& ds = nClientDataSet();
    // Must come before the first Append, which BeforeInsert would otherwise refuse.
    ds.DisableControls();
    // Restores the grid on every way out, also after an exception: the fixed columns are locked
    // again and the cursor goes to the first row before the controls come back.
    struct Fim {
        TOvexDPAjustarPorcEncargo& P;
        TnClientDataSet& D;
        ~Fim() {
            P.ProgressoDestruir();
            P.DesabilitarFields();
            D.First();
            D.EnableControls();
        }
    } fim{*this, ds};
    // Emptied after the query has succeeded, so a failing filter or query does not reach the rows
    // listed before.
    ds.EmptyDataSet();
    HabilitarFields();
    GetProgresso().MostrarTexto("Buscando itens...");
    for (int r = 0; r < itens->RecordCount(); ++r) {
        const kestro::Values& row = itens->Row(std::size_t(r));
        // The left join leaves the start date null when the item has no period beginning on that
        // day.
        const bool existe = !row[6].IsNull();
        // Tested after existe, as the other columns are null too without a stored period. The
        // rates are compared in hundredths, so 12.5 and 12.50 match and tiny floating-point
        // differences do not matter.
        const bool igual = existe && row[7].AsDate() == FDataFinal &&
                           kestro::EmCentavos(row[8].AsFloat()) == kestro::EmCentavos(FPercentual);
        ds.Append();
        // A period that already has the wanted end and rate starts as Não, since saving it would
        // change nothing.
        ds.FieldByName("Gerar").SetAsString(igual ? AcaoNao : AcaoSim);
        // 1 when a period is stored for that day, 2 when there is none. Saving looks the period up
        // again and does not rely on this.
        ds.FieldByName("Banco").SetAsInteger(existe ? 1 : 2);
        ds.FieldByName("Item").SetValue(row[1]);
        ds.FieldByName("DescPatrimonio").SetValue(row[3]);
        ds.FieldByName("Conta").SetValue(row[2]);
        // Classification and description together may exceed the field's size of 100, so the text
        // is cut to it.
        ds.FieldByName("DescConta").SetAsString(
            std::string(kestro::CortarUtf8(kestro::Trim(row[5].AsString()) + " . " + row[4].AsString(), 100)));
        ds.FieldByName("DataInicial").SetAsDate(FDataInicial);
        // The row shows the end and rate asked for, not the stored ones, because these are what
        // will be saved.
        ds.FieldByName("DataFinal").SetAsDate(FDataFinal);
        ds.FieldByName("Percentual").SetAsFloat(FPercentual);
        ds.Post();
    }
    // Listed rows count as pending work even before anything is typed.
    SetTemAlteracao(!ds.IsEmpty());
}

void TOvexDPAjustarPorcEncargo::MudaStatus(int status) {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active() || ds.IsEmpty()) return;
    // A row still being typed in is finished before the cursor moves.
    if (ds.State() != kestro::TnDataSetState::Browse) ds.Post();
    // Remembers the current row, so the person returns to it after the walk through the grid.
    const kestro::TnBookmark marca = ds.GetBookmark();
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName("Gerar").SetAsString(TextoAcao(status));
        ds.Post();
    }
    if (ds.BookmarkValid(marca)) ds.GotoBookmark(marca);
    ds.EnableControls();
    // Set by hand because AfterEdit ignores edits made while the controls are disabled.
    SetTemAlteracao(true);
}

void TOvexDPAjustarPorcEncargo::actGravarExecute() {
    TnClientDataSet& ds = nClientDataSet();
    // Without this the last value typed would still be pending and missing from the save.
    if (ds.State() != kestro::TnDataSetState::Browse) ds.Post();
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.MostrarTexto("Gerando lançamentos de encargos...");
    // A company code that cannot be read as a number becomes 0.
    const int empresa = int(kestro::ParseInteiroBr(FCodigoEmpresa).value_or(0));
    kestro::TnDataModulePtr dm = GetContext().CriarDMNovo("tOvexDMPatrimonioObjPerc");
    // The module is created by name, so its type is checked here; a wrong or absent one stops the
    // save before any change.
    auto* perc = dynamic_cast<kestro::TnDMClientDataSet*>(dm.get());
    if (!perc) throw kestro::Exception("O cadastro de percentuais de encargo não está disponível.");
    // The rows the grid can touch: the company's that start on the listed day.
    perc->SetVerificaSelecaoManual({{"CodigoEmpresa", Value(empresa)}});
    // Set before Open so that it limits what is loaded. It must cover every period that starts on
    // the listed day: Locate searches the loaded rows, and a period left out would be appended as
    // new.
    perc->SetFiltroValores({{"DATAINICIAL", Value(FDataInicial)}});
    perc->Open();
    TnClientDataSet& reg = perc->nClientDataSet();
    int itens = 0, incluidos = 0, alterados = 0, excluidos = 0;
    ds.DisableControls();
    // Gives the controls back and removes the progress display also when the save fails.
    struct Fim {
        TOvexDPAjustarPorcEncargo& P;
        TnClientDataSet& D;
        ~Fim() {
            D.EnableControls();
            P.ProgressoDestruir();
        }
    } fim{*this, ds};
    // Declared outside the try so that the error message can name the item; it is still 0 if the
    // failure comes before the first row.
    std::int64_t item = 0;
    try {
        for (ds.First(); !ds.Eof(); ds.Next()) {
            ++itens;
            item = ds.FieldByName("Item").AsInteger();
            const int acao = CodigoAcao(ds.FieldByName("Gerar").AsString());
            // The row was counted but nothing is written for it. The validator admits three words,
            // so what remains is Excluir or Sim.
            if (acao == 2) continue;
            const kestro::Values chave{Value(empresa), Value(item), ds.FieldByName("DataInicial").Value()};
            const bool achou = reg.Locate("CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;DATAINICIAL", chave);
            if (acao == 3) {
                // Deleting a period that does not exist is no error and is not counted as a
                // deletion.
                if (!achou) continue;
                reg.Delete();
                ++excluidos;
                continue;
            }
            if (achou) {
                // An existing period keeps its key; just its end and rate change. The key fields
                // are filled for new ones below.
                reg.Edit();
            } else {
                reg.Append();
                reg.FieldByName("CODIGOEMPRESA").SetAsInteger(empresa);
                reg.FieldByName("CODIGOPATRIMONIOOBJCTB").SetAsInteger(item);
                reg.FieldByName("DATAINICIAL").SetValue(ds.FieldByName("DataInicial").Value());
            }
            reg.FieldByName("DATAFINAL").SetValue(ds.FieldByName("DataFinal").Value());
            // Rounded to two places, the precision at which Executar later decides whether a
            // stored rate is the same.
            reg.FieldByName("PERCENTUAL").SetAsFloat(kestro::RoundValor(ds.FieldByName("Percentual").AsFloat(), 2));
            reg.Post();
            // The conditional picks the counter itself, not a copy, so the increment lands on the
            // right one.
            ++(achou ? alterados : incluidos);
        }
        // Until here the changes exist in memory alone. A positive result from ApplyUpdates is
        // treated as a failure and takes the same path as the other errors.
        if (perc->nClientDataSet().ChangeCount() > 0 && perc->ApplyUpdates() > 0)
            throw kestro::Exception("Alterações não gravadas pelo cadastro de percentuais.");
    } catch (const kestro::EAbort&) {
        // An abort passes through unchanged, without being wrapped in the error message below.
        throw;
    } catch (const std::exception& e) {
        // The failing row may still be in edit or insert state; cancelling drops its half-filled
        // values.
        if (reg.State() != kestro::TnDataSetState::Browse) reg.Cancel();
        // The whole save goes back with the framework's transaction: nothing was written.
        throw kestro::Exception(fmt::format("Erro ao tentar gravar o lançamento !\r\nItem {}: {}", item, e.what()));
    }
    // Reached after a successful save. The first number covers all listed rows: with 10 rows, 3
    // left as Não and 1 deletion that found nothing, it says 10 while the other three add up to 6.
    MsgTree(kestro::ntMsgConfirmacao, "Quantidade de itens " + std::to_string(itens));
    MsgTree(kestro::ntMsgConfirmacao, "Quantidade de lançamentos de encargos incluidos: " + std::to_string(incluidos));
    MsgTree(kestro::ntMsgConfirmacao, "Quantidade de lançamentos de encargos alterados: " + std::to_string(alterados));
    MsgTree(kestro::ntMsgConfirmacao, "Quantidade de lançamentos de encargos excluidos: " + std::to_string(excluidos));
}

// Executar reads the parameters anew, so the fresh listing follows their present values, and each
// row gets its proposed action back.
void TOvexDPAjustarPorcEncargo::actCancelarExecute() {
    // What the person marked is dropped: the grid shows the stored state again.
    Executar();
}

KESTRO_REGISTER_CLASS(TOvexDPAjustarPorcEncargo, Process)

} // namespace ovex
