/*
 * Shows a company's asset items on a grid, grouped by branch, and lets the user give each one the
 * ledger account of its charges. ValidarDado fixes the company, Executar empties the grid and
 * CarregarDados fills it with a heading row per branch and the items below. Typing, the account
 * search and the action for all items change only the grid and mark rows in Alterado;
 * actGravarExecute writes the marked rows in one transaction and loads the grid again. FEmExecucao
 * tells the grid's events that the code, not the user, is posting.
 */
#include "OvexPk/antigo/contabilizacao/OvexDPConfigContabilizacaoItem.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/data/LookupSelecao.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlText.h"
#include "kestro/db/Statement.h"
#include "kestro/db/Transaction.h"
#include "kestro/process/FrmDlgScrollBox.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

namespace ovex {

using kestro::TnClientDataSet;
using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;

namespace {

// The fields the user may not type in. ContaCtbEncargo is left out because it is what the screen
// edits, and Alterado because BeforePost writes it while the lock is on.
constexpr const char* kSomenteLeitura[] = {"CodigoEstab", "ContaCtb", "DescrContaCtb", "ItemAdicao",
                                           "CodigoPatrimonioObjCtb", "DescrPatObjCtb", "DescrEstab"};

// Tells heading rows from item rows. CarregarDados fills DescrEstab on headings alone, so setting
// it on an item row would take that item out of editing and saving.
bool Cabecalho(const TnClientDataSet& ds) { return !ds.FieldByName("DescrEstab").IsNull(); }

} // namespace

TOvexDPConfigContabilizacaoItem::TOvexDPConfigContabilizacaoItem(kestro::app::Context& context)
    : TnDMPowerParamTab(context) {}

void TOvexDPConfigContabilizacaoItem::GerarPrincAction(kestro::app::ActionList& list,
                                                       const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConfigContabilizacaoItem");
    a.Category = "999 Antigo Patrimonial\\01 Cadastros\\02 Contabilização";
    a.Caption = "Configurar Contabilização Itens";
    a.MenuIndex = 3;
    a.MenuSeparador = true;
    a.VerificaSelecao = PegarVerificaSelecao();
}

void TOvexDPConfigContabilizacaoItem::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Configurar Contabilização Itens");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa,
                .Dictionary = "CodigoEmpresa", .Required = true,
                .Hint = "Informe o código das empresas a serem analisadas", .Order = 0});
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Filial", .Kind = TnParamKind::Estab, .Dictionary = "CodigoEstab",
                .Multiple = true, .Hint = "Informe o código das filiais a serem analisadas", .Order = 1});
    // The fixed-asset accounts only.
    p.AddParam({.Alias = "pContaCtb", .Caption = "Conta Contábil", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CONTACTBIMOB", .LookupFilter = "CONTAIMOB = 1", .Multiple = true, .Order = 2});
    p.AddParam({.Alias = "pCodigoPatrimonioObjCtb", .Caption = "Item", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CodigoPatrimonioObjCtb", .Multiple = true, .Order = 3});
}

// Builds the grid's dataset in memory and hangs the editing rules on its events. The fields must
// exist before ConfigurarReadOnly and the grid setup look them up by name.
void TOvexDPConfigContabilizacaoItem::DataModuleCreate() {
    SetNaoCriarTrans(true);
    SetMsgTreeExibir(true);
    SetDBGridOrdenar(false);
    SetDBGridReadOnly(false);
    SetDBGridConfirmaExclusao(false);
    SetAutoSizeScrollParam(false);
    SetActionGravar(false);
    SetActionCancelar(false);
    TnClientDataSet& ds = nClientDataSet();
    ds.CreateDataSet({
        {.Name = "CodigoEmpresa", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "CodigoEstab", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "DescrEstab", .Type = TnFieldType::Text, .Size = 50, .Visible = false},
        {.Name = "ContaCtb", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "DescrContaCtb", .Type = TnFieldType::Text, .Size = 70, .DisplayLabel = "Conta Contábil"},
        {.Name = "ItemAdicao", .Type = TnFieldType::Text, .Size = 20, .DisplayLabel = "Item / Adicao"},
        {.Name = "CodigoPatrimonioObjCtb", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "DescrPatObjCtb", .Type = TnFieldType::Text, .Size = 70, .DisplayLabel = "Item"},
        {.Name = "ContaCtbEncargo", .Type = TnFieldType::Integer, .DisplayLabel = "Conta Contábil Encargo"},
        {.Name = "Alterado", .Type = TnFieldType::Integer, .Visible = false},
    });
    // The save finds its rows by the Alterado field, so no change log is needed.
    ds.SetLogChanges(false);
    // Rows can be added only while the controls are disabled, as they are during the load; an
    // insert from the live grid is refused.
    ds.BeforeInsert = [](TnClientDataSet& d) {
        if (!d.ControlsDisabled()) throw kestro::Exception("Não é permitido inserir registros.");
    };
    ds.BeforeDelete = [](TnClientDataSet&) { throw kestro::Exception("Não é permitido excluir registros."); };
    // The same test lets code work with the controls disabled, while on the live grid a heading
    // can't enter edit.
    ds.BeforeEdit = [](TnClientDataSet& d) {
        if (!d.ControlsDisabled() && Cabecalho(d))
            throw kestro::Exception("A conta do encargo é de cada item: a linha da filial não tem conta.");
    };
    ds.AfterEdit = [this](TnClientDataSet&) { SetTemAlteracao(true); };
    // Runs for rows the user posts, and for PesquisarConta. The account is checked before the row
    // is marked, so a refused one never sets Alterado. The load and actConfigAll raise FEmExecucao
    // and set the mark themselves, 0 and 1; without that guard every loaded item would count as
    // changed.
    ds.BeforePost = [this](TnClientDataSet& d) {
        if (FEmExecucao || Cabecalho(d)) return;
        ValidarConta(d.FieldByName("ContaCtbEncargo").IsNull() ? 0 : d.FieldByName("ContaCtbEncargo").AsInteger());
        d.FieldByName("Alterado").SetValue(1);
    };
    ConfigurarReadOnly(true);
    kestro::TnGerenteDBGrid& grade = Gerente();
    kestro::ConfigurarGridFields(grade);
    grade.SetColunasEditaveis("ContaCtbEncargo");
    if (kestro::TnColunaGrid* c = grade.Coluna("DescrContaCtb")) c->Largura = 40;
    // The branch text is returned for a heading row and an empty string for an item row.
    grade.SetOnLinhaTitulo([](const kestro::TnLinhaGrade& linha) {
        const Value v = linha.Valor("DescrEstab");
        return v.IsNull() ? std::string() : v.AsString();
    });
    // Changed items are drawn in green until a reload puts Alterado back to 0.
    grade.SetOnDrawDataCell([](const kestro::TnLinhaGrade& linha, const kestro::TnColunaGrid&, kestro::TnEstiloCelula& e) {
        if (linha.Valor("DescrEstab").IsNull() && linha.Valor("Alterado").AsInteger() == 1) e.CorFonte = "#008000";
    });
    // Enter saves the row and goes down the charge account's column.
    SetarFocoColunaGrid("ContaCtbEncargo");
    AddAction("actConfigAll", "Configurar Todos", "Configurar Todos os Itens", "Shift+F6", [this] { actConfigAll(); });
    AddAction("actPesquisarConta", "Pesquisar Conta", "Escolher no plano de contas a conta contábil do encargo do item",
              "F2", [this] { PesquisarConta(); });
}

void TOvexDPConfigContabilizacaoItem::DepoisConfigurar(kestro::ui::FormModel& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    CriarTab("Itens", "nClientDataSet");
}

// Executar lifts the lock while it loads, because the load writes these very fields, and sets it
// again at the end.
void TOvexDPConfigContabilizacaoItem::ConfigurarReadOnly(bool flag) {
    for (const char* campo : kSomenteLeitura) nClientDataSet().FieldByName(campo).SetReadOnly(flag);
}

// FCodigoEmpresa is set here and then used by the load, the account checks and the save, so this
// has to run before them. A company of 0 is refused.
void TOvexDPConfigContabilizacaoItem::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    if (FCodigoEmpresa == 0) throw kestro::EnParam("pCodigoEmpresa", "Valor inválido para Código Empresa!");
}

// Looks the account up in the chart of FCodigoEmpresa. Zero passes without a query; an account the
// chart does not have and one of type 1 each throw with their own message. Typing, the action for
// all items and the save share this rule.
void TOvexDPConfigContabilizacaoItem::ValidarConta(std::int64_t conta) const {
    if (conta == 0) return; // no account of its own: the posting table's
    const kestro::Value tipo = GetContext().Db().PegarValorCampo(
        "PLANOESPEC", "TIPOCONTA", "CODIGOEMPRESA = :E and CONTACTB = :C", {{"E", FCodigoEmpresa}, {"C", conta}});
    if (tipo.IsNull())
        throw kestro::Exception(fmt::format("A conta contábil {} não existe no plano de contas da empresa {}.", conta,
                                            FCodigoEmpresa));
    if (tipo.AsInteger() == 1)
        throw kestro::Exception(fmt::format(
            "Conta contábil inválida! A conta contábil {} deve ser do tipo analítica.", conta));
}

// Discards what is on the grid, unsaved accounts included, and loads it again from the database.
// The controls go off before the load, since BeforeInsert refuses the appended rows otherwise, and
// FEmExecucao goes up so that BeforePost leaves them unmarked.
void TOvexDPConfigContabilizacaoItem::Executar() {
    TnDMPowerParamTab::Executar();
    SetTemAlteracao(false);
    TnClientDataSet& ds = nClientDataSet();
    ds.EmptyDataSet();
    ds.DisableControls();
    ConfigurarReadOnly(false);
    FEmExecucao = true;
    // Undoes the loading state in its destructor, so the grid comes back locked and usable even
    // when CarregarDados throws. The cursor is placed before the controls are enabled again.
    struct Fim {
        TOvexDPConfigContabilizacaoItem& P;
        ~Fim() {
            TnClientDataSet& d = P.nClientDataSet();
            d.First();
            if (!d.Eof()) d.Next(); // the first item under the first heading
            d.EnableControls();
            P.ConfigurarReadOnly(true);
            P.FEmExecucao = false;
            P.GetContext().AtualizarDM("TOvexDMPatrimonioObjCtb", "", P.FCodigoEmpresa);
            P.GetContext().AtualizarDM("TOvexDCPatrimonioObjCtb", "", P.FCodigoEmpresa);
        }
    } fim{*this};
    CarregarDados();
}

// Turns the flat result into headings and items in a single pass. Both kinds of row live in the
// same dataset, and only a filled DescrEstab sets them apart.
void TOvexDPConfigContabilizacaoItem::CarregarDados() {
    using kestro::db::FilterInterval;
    // Each piece is glued straight after the company condition of the where clause, so it has to
    // bring its own "and".
    const std::string filtro = FilterInterval("PO.CODIGOESTAB", kestro::Trim(Param("pCodigoEstab"))) +
                               FilterInterval("PO.CONTACTB", kestro::Trim(Param("pContaCtb"))) +
                               FilterInterval("PO.CODIGOPATRIMONIOOBJCTB", kestro::Trim(Param("pCodigoPatrimonioObjCtb")));
    // The loop reads the columns by position, 0 to 8, so a change to the select list must be
    // carried over to the Field calls. The chart is a left join: an item whose account is missing
    // there still appears, with an empty description after its number.
    auto rows = GetContext().Db().ExecutarSQL(
        "select PO.CODIGOESTAB, ES.APELIDOESTAB, PO.CONTACTB, PL.DESCRCONTA, PO.NUMEROITEM, PO.NUMEROADICAO, "
        "PO.CODIGOPATRIMONIOOBJCTB, P.DESCRPATRIMONIO, PO.CONTACTBENCARGO from PATRIMONIOOBJCTB PO join PATRIMONIOOBJ P "
        "on P.CODIGOEMPRESA = PO.CODIGOEMPRESA and P.CODIGOPATRIMONIOOBJ = PO.CODIGOPATRIMONIOOBJ join ESTAB ES on "
        "ES.CODIGOEMPRESA = PO.CODIGOEMPRESA and ES.CODIGOESTAB = PO.CODIGOESTAB left join PLANOESPEC PL on "
        "PL.CODIGOEMPRESA = PO.CODIGOEMPRESA and PL.CONTACTB = PO.CONTACTB where PO.CODIGOEMPRESA = :pCodigoEmpresa" +
            filtro + " order by PO.CODIGOESTAB, PO.CODIGOPATRIMONIOOBJCTB",
        {{"pCodigoEmpresa", FCodigoEmpresa}});
    TnClientDataSet& ds = nClientDataSet();
    // The branch of the last heading written. A new heading comes with each change of branch,
    // which gives one per branch only because the query sorts by CODIGOESTAB first.
    std::int64_t ultimo = 0;
    const auto texto = [](const Value& v) { return v.IsNull() ? std::string() : v.AsString(); };
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const std::int64_t estab = rows->Field(0).AsInteger();
        if (estab != ultimo) {
            ultimo = estab;
            ds.Append();
            ds.FieldByName("CodigoEstab").SetValue(Value(estab));
            const std::string apelido = kestro::Trim(texto(rows->Field(1)));
            // Branch 5 with the short name "Centro" reads "5 - Centro" after the leading spaces,
            // and just "5" without a name. The text is never empty, which Cabecalho depends on.
            ds.FieldByName("DescrEstab")
                .SetValue(apelido.empty() ? fmt::format("       {}", estab) : fmt::format("       {} - {}", estab, apelido));
            ds.FieldByName("Alterado").SetValue(0);
            ds.Post();
        }
        ds.Append();
        ds.FieldByName("CodigoEmpresa").SetValue(FCodigoEmpresa);
        ds.FieldByName("CodigoEstab").SetValue(Value(estab));
        ds.FieldByName("ContaCtb").SetValue(rows->Field(2));
        ds.FieldByName("DescrContaCtb").SetValue(fmt::format("{} - {}", rows->Field(2).AsInteger(), texto(rows->Field(3))));
        // Item 12 of addition 3 shows as "12 / 3"; a single text column holds both numbers.
        ds.FieldByName("ItemAdicao").SetValue(fmt::format("{} / {}", rows->Field(4).AsInteger(), rows->Field(5).AsInteger()));
        ds.FieldByName("CodigoPatrimonioObjCtb").SetValue(rows->Field(6));
        ds.FieldByName("DescrPatObjCtb").SetValue(fmt::format("{} - {}", rows->Field(6).AsInteger(), texto(rows->Field(7))));
        // A null account is shown as 0, the value ValidarConta accepts as no account of its own.
        ds.FieldByName("ContaCtbEncargo").SetValue(Value(rows->Field(8).IsNull() ? 0 : rows->Field(8).AsInteger()));
        ds.FieldByName("Alterado").SetValue(0);
        ds.Post();
    }
}

// Offers accounts of type 2 only and does nothing on a heading or an empty grid. The choice goes
// through Edit and Post like typed input, so BeforePost checks it and marks the row.
void TOvexDPConfigContabilizacaoItem::PesquisarConta() {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active() || ds.IsEmpty() || Cabecalho(ds)) return;
    const auto contas = kestro::SelecionarLookup(
        GetContext(), {.Classe = "TRuloDCPlanoEspec", .Filtro = "TIPOCONTA = 2", .Coluna = "CONTACTB",
                       .Empresa = FCodigoEmpresa});
    // A cancelled or empty selection leaves the row as it was; of several accounts chosen, the
    // first is used.
    if (!contas || contas->empty()) return;
    ds.Edit();
    ds.FieldByName("ContaCtbEncargo").SetValue((*contas)[0]);
    ds.Post();
}

// Puts one account on every item of the grid, also on those that already have another. Nothing
// reaches the database until the save. It needs a user interface for its dialog and stops without
// one.
void TOvexDPConfigContabilizacaoItem::actConfigAll() {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active() || ds.IsEmpty()) return;
    kestro::ui::UserInterface* ui = GetContext().UI();
    if (!ui) return;
    kestro::TnFrmDlgScrollBox dialogo("Informe a conta contábil do Encargo", ui);
    dialogo.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa,
                      .Dictionary = "CODIGOEMPRESA", .Default = std::to_string(FCodigoEmpresa), .Hidden = true});
    dialogo.AddParam({.Alias = "pContaCtb", .Caption = "Conta Contábil Encargo", .Kind = TnParamKind::Inteiro,
                      .Dictionary = "CONTACTB", .Required = true,
                      .Hint = "Informe a conta contábil do encargo a ser utilizada"});
    // The dialog opens with the account of the current item, if that has one; a heading or a zero
    // account leaves it blank.
    if (!Cabecalho(ds) && !ds.FieldByName("ContaCtbEncargo").IsNull() && ds.FieldByName("ContaCtbEncargo").AsInteger() != 0)
        dialogo.GetParams().Param("pContaCtb").SetAsInteger(ds.FieldByName("ContaCtbEncargo").AsInteger());
    dialogo.DisplayParamsMake();
    if (!ui->ShowModal(dialogo)) return;
    const std::int64_t conta = dialogo.GetParams().Param("pContaCtb").AsInteger();
    // Zero ends the action, so it can't be used to clear the accounts of all items.
    if (conta == 0) return;
    // One check covers the whole loop, because BeforePost skips its own while FEmExecucao is up. A
    // bad account throws here, before a single row has changed.
    ValidarConta(conta);
    const kestro::TnBookmark marca = ds.GetBookmark();
    ds.DisableControls();
    FEmExecucao = true;
    // Puts the user back on the row they were on and restores the flag and the controls, also when
    // a post in the loop throws.
    struct Fim {
        TOvexDPConfigContabilizacaoItem& P;
        TnClientDataSet& D;
        const kestro::TnBookmark& M;
        ~Fim() {
            P.FEmExecucao = false;
            if (D.BookmarkValid(M)) D.GotoBookmark(M);
            D.EnableControls();
        }
    } fim{*this, ds, marca};
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (Cabecalho(ds)) continue; // a heading names no item
        ds.Edit();
        ds.FieldByName("ContaCtbEncargo").SetValue(Value(conta));
        // Set by hand, since BeforePost leaves at once during this loop; without it the save would
        // pass these rows over.
        ds.FieldByName("Alterado").SetValue(1);
        ds.Post();
    }
    SetTemAlteracao(true);
}

// Asks for confirmation, then writes the marked items and reloads. Any answer but 0 aborts, and so
// does having no user interface to ask with.
void TOvexDPConfigContabilizacaoItem::actGravarExecute() {
    TnDMPowerParamTab::actGravarExecute();
    kestro::ui::UserInterface* ui = GetContext().UI();
    if (!ui || ui->nMessageDlg("Tem certeza que deseja salvar este relacionamento?", kestro::ui::TipoDlg::Confirmacao,
                               {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao}) != 0)
        throw kestro::EAbort();
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active() || ds.IsEmpty()) return;
    // A row still being edited is posted first, while FEmExecucao is down, so that it is checked
    // and marked; otherwise the last account typed would be missed by the loop.
    if (ds.State() == kestro::TnDataSetState::Edit || ds.State() == kestro::TnDataSetState::Insert) ds.Post();
    kestro::db::Database& db = GetContext().Db();
    ds.DisableControls();
    const kestro::TnBookmark marca = ds.GetBookmark();
    try {
        // One transaction holds all the updates and Commit comes after the last row, so an account
        // refused halfway leaves no part of the work committed.
        kestro::db::TransactionGuard transacao(db);
        kestro::db::Statement sqlUpdateItem(
            db, "update PATRIMONIOOBJCTB set CONTACTBENCARGO = :pCONTACTBENCARGO where CODIGOEMPRESA = :pCodigoEmpresa "
                "and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb");
        // The company is the same for the whole run and is bound once; the loop sets only the
        // account and the item.
        sqlUpdateItem.SetParam("pCodigoEmpresa", FCodigoEmpresa);
        for (ds.First(); !ds.Eof(); ds.Next()) {
            if (ds.FieldByName("Alterado").AsInteger() == 0 || Cabecalho(ds)) continue;
            const std::int64_t conta =
                ds.FieldByName("ContaCtbEncargo").IsNull() ? 0 : ds.FieldByName("ContaCtbEncargo").AsInteger();
            // Checked once more before writing, as the chart may have changed since the row was
            // posted. An empty account is written as 0, not as null.
            ValidarConta(conta);
            sqlUpdateItem.SetParam("pCONTACTBENCARGO", Value(conta));
            sqlUpdateItem.SetParam("pCodigoPatrimonioObjCtb", ds.FieldByName("CodigoPatrimonioObjCtb").Value());
            sqlUpdateItem.Execute();
        }
        transacao.Commit();
    } catch (...) {
        // What was typed stays on the grid, for the person to mend and save again.
        if (ds.BookmarkValid(marca)) ds.GotoBookmark(marca);
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
    SetTemAlteracao(false);
    // The reload reads back what was stored and starts every row unmarked, so a second save does
    // not write the same items again.
    Executar();
}

// Cancelling means loading again: what was typed and not saved gives way to the stored accounts.
// An empty grid has nothing to restore and is left alone.
void TOvexDPConfigContabilizacaoItem::actCancelarExecute() {
    TnDMPowerParamTab::actCancelarExecute();
    if (nClientDataSet().Active() && !nClientDataSet().IsEmpty()) Executar();
}

KESTRO_REGISTER_CLASS(TOvexDPConfigContabilizacaoItem, Process)

} // namespace ovex
