/*
 * Loads the asset configurations that apply to a month, lets a person enter the units produced,
 * and writes back the rows that changed. The hidden dadoBanco column carries the state: 1 while a
 * row equals the database, 0 once it differs, and both the pending flag and the saving follow it.
 * Disabled controls double as a signal, since the insert, edit and post handlers use them to tell
 * the code's own changes from a person's. Saving rechecks the postings first, then writes the rows
 * and rebuilds the charges of the affected assets under one savepoint.
 */
#include "OvexDPCfgBemUnidadeProduzida.h"

#include "pack/encargos/OvexServicos.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"

#include <set>

namespace ovex {

using kestro::TnClientDataSet;
using kestro::TnFieldType;
using kestro::Value;

namespace {

// The month's figure is matched in the LEFT JOIN condition, so a configuration without one still
// appears, with null columns; moving the DATACFG test to WHERE would drop those rows. Validity is
// judged on the month's last day: for March, a configuration starting on the 20th is listed and
// one ending on the 15th is not.
const char* const SqlDados =
    "SELECT CB.CODIGOBEM, CB.CODIGOCFGBEM, CBU.CODIGOCFGBEMUNIDADEPRODUZIDA, B.ADICAO, B.DATAAQUISICAO, "
    "B.NUMEROBEM, B.NUMEROCHAPEIRA, B.DESCRISAO DESCRICAO, CB.PRODUCAOMENSALUNIDADES, CBU.UNIDADESPRODUZIDAS "
    "FROM PATCFGBEM CB JOIN PATBEM B ON CB.CODIGOBEM = B.CODIGOBEM AND B.SITUACAO = 0 AND "
    "B.CODIGOEMPRESA = :CODIGOEMPRESA LEFT JOIN PATCFGBEMUNIDADEPRODUZIDA CBU ON CBU.CODIGOCFGBEM = "
    "CB.CODIGOCFGBEM AND CBU.DATACFG = :PERIODO WHERE CB.TIPODEPRECIACAO = :TIPODEPRECIACAO AND "
    "B.DATAAQUISICAO <= :PERIODOFINAL and CB.DATAINICIAL <= :PERIODOFINAL and (CB.DATAFINAL >= :PERIODOFINAL "
    "or CB.DATAFINAL is null) and CB.TIPOCONFIGURACAO = 1 ORDER BY B.NUMEROBEM ";

// Shown and filled by the process only; the figure is the one field a person edits.
const char* const CamposSomenteLeitura[] = {"numeroBem", "adicao", "dataAquisicao", "numeroChapeira", "descricao",
                                            "producaoMensalUnidades"};

// Two empty values are equal, but empty and 0 are not, so clearing a stored 0 counts as a change.
// Numbers are compared through EmCentavos and not as raw floating-point values.
bool MesmoValor(const Value& a, const Value& b) {
    if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
    return kestro::EmCentavos(a.AsFloat()) == kestro::EmCentavos(b.AsFloat());
}

} // namespace

TOvexDPCfgBemUnidadeProduzida::TOvexDPCfgBemUnidadeProduzida(kestro::app::Context& context)
    : TnDMPowerParamTab(context) {}

void TOvexDPCfgBemUnidadeProduzida::GerarPrincAction(kestro::app::ActionList& list,
                                                     const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPCfgBemUnidadeProduzida");
    a.Category = "01 Cadastros\\Bem";
    a.Caption = "Unidades Produzidas por Mês";
    a.MenuIndex = 10;
    a.CriarHTTP = true;
}

// The aliases are plain strings that the loading and the posting check use to fetch the values, so
// renaming one here means renaming it there.
void TOvexDPCfgBemUnidadeProduzida::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Unidades Produzidas por Mês");
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = kestro::TnParamKind::Empresa, .Dictionary = "CODIGOEMPRESA",
                .Required = true, .Order = 0});
    p.AddParam({.Alias = "pPeriodo", .Caption = "Período", .Kind = kestro::TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO", .Required = true, .Order = 1});
}

void TOvexDPCfgBemUnidadeProduzida::DataModuleCreate() {
    SetDBGridOrdenar(false);
    SetDBGridReadOnly(false);
    SetDBGridConfirmaExclusao(false);
    SetAutoSizeScrollParam(false);
    SetAutoSizeField("DESCRICAO");
    SetPesquisa(true);
    SetActionGravar(true);
    SetActionCancelar(true);
    SetTemAlteracao(false);
    CriarEstrutura();
    AddAction("actLimparValor", "Limpar valor", "Limpar valor da produção informada", "Shift+Del",
              [this] { LimparValor(); });
    // Typing figures row after row: Enter goes down the informed-production column.
    SetarFocoColunaGrid("producaoMensalInformada");
}

void TOvexDPCfgBemUnidadeProduzida::CriarEstrutura() {
    TnClientDataSet& ds = nClientDataSet();
    // The Old column keeps the figure as it was loaded. It is what lets a row typed back to its
    // original value count as unchanged.
    ds.CreateDataSet({
        {.Name = "CodigoBem", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "CodigoCfgBem", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "CodigoCfgBemUnidadeProduzida", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "numeroBem", .Type = TnFieldType::Integer, .DisplayLabel = "Número do Bem"},
        {.Name = "adicao", .Type = TnFieldType::Integer, .DisplayLabel = "Adição"},
        {.Name = "dataAquisicao", .Type = TnFieldType::Date, .DisplayLabel = "Aquisição"},
        {.Name = "numeroChapeira", .Type = TnFieldType::Text, .Size = 20, .DisplayLabel = "Chapeira"},
        {.Name = "descricao", .Type = TnFieldType::Text, .Size = 300, .DisplayLabel = "Descrição"},
        {.Name = "producaoMensalUnidades", .Type = TnFieldType::Float, .DisplayLabel = "Produção Estimada"},
        {.Name = "producaoMensalInformada", .Type = TnFieldType::Float, .DisplayLabel = "Produção Informada"},
        {.Name = "producaoMensalInformadaOld", .Type = TnFieldType::Float, .Visible = false},
        {.Name = "tipoAlter", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "dadoBanco", .Type = TnFieldType::Integer, .Visible = false},
    });
    ds.SetLogChanges(false);
    // CarregarDados appends with the controls disabled and so gets past this; an insertion from
    // the grid is refused.
    ds.BeforeInsert = [](TnClientDataSet& d) {
        if (!d.ControlsDisabled()) throw kestro::Exception("Não é permitido inserir registros.");
    };
    // Opening a row for editing already marks the page as pending, before it is known whether the
    // figure will differ. Posting or cancelling then settles it.
    ds.AfterEdit = [this](TnClientDataSet& d) {
        if (!d.ControlsDisabled()) SetTemAlteracao(true);
    };
    // The test on the controls also prevents endless recursion: VerificaTeveAlteracoes posts the
    // row again, and that second post must not call it once more.
    ds.AfterPost = [this](TnClientDataSet& d) {
        if (!d.ControlsDisabled()) VerificaTeveAlteracoes();
    };
    // Cancelling withdraws the mark set on entering the edit, but other rows may still be unsaved,
    // so the state is worked out again from the whole grid.
    ds.AfterCancel = [this](TnClientDataSet&) { AtualizarTemAlteracao(); };
    // The fields are looked up by name, so this has to follow CreateDataSet.
    HabilitarFields(false);
}

// True makes the columns writable, false locks them. The informed production is not in the list
// and stays editable either way.
void TOvexDPCfgBemUnidadeProduzida::HabilitarFields(bool habilitar) {
    for (const char* campo : CamposSomenteLeitura) nClientDataSet().FieldByName(campo).SetReadOnly(!habilitar);
}

void TOvexDPCfgBemUnidadeProduzida::DepoisConfigurar(kestro::ui::FormModel& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    CriarTab("Configurar Unidades Produzidas por Mês", "nClientDataSet");
}

// Runs when the parameters are validated and again before saving. Postings after the month block
// it too, because saving rebuilds the charges from that month onward.
void TOvexDPCfgBemUnidadeProduzida::ValidarPeriodoContabilizado() {
    pack::TnControleContabilizacaoPat& periodos = pack::ControleContabilizacaoPat(GetContext());
    periodos.SetCodigoEmpresa(int(ParamInteiro("pCodigoEmpresa")));
    if (periodos.PossuiContabilizacaoAposData(0, ParamData("pPeriodo")))
        throw kestro::Exception("Existem contabilizações no período ou posteriores ao período informado!");
}

void TOvexDPCfgBemUnidadeProduzida::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    ValidarPeriodoContabilizado();
}

void TOvexDPCfgBemUnidadeProduzida::Executar() {
    TnDMPowerParamTab::Executar();
    TnClientDataSet& ds = nClientDataSet();
    // Keeps the handlers quiet while the grid is emptied and refilled, so loading neither trips
    // the ban on inserting nor marks anything as pending.
    ds.DisableControls();
    try {
        ds.EmptyDataSet();
        // The first day of the month is the form in which DATACFG is both searched and inserted.
        // Any other day would miss the stored figures.
        FPeriodo = kestro::StartOfTheMonth(ParamData("pPeriodo"));
        SetTemAlteracao(false);
        CarregarDados();
    } catch (...) {
        // Without this a failed load would leave the controls disabled, and the handlers would
        // then ignore what the person types.
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
    ds.First();
}

void TOvexDPCfgBemUnidadeProduzida::CarregarDados() {
    // Adding 31 days to the first of a month always lands in the next one: 1 February of a common
    // year gives 4 March, cut back to 1 March, and one day less is 28 February. It depends on
    // FPeriodo being a first day, since 31 January plus 31 would skip February.
    const kestro::Date fim = kestro::StartOfTheMonth(FPeriodo.AddDays(31)).AddDays(-1);
    std::unique_ptr<kestro::db::SQLDataSet> dados =
        GetContext().Db().ExecutarSQL(SqlDados, {{"CODIGOEMPRESA", ParamInteiro("pCodigoEmpresa")},
                                                 {"PERIODO", FPeriodo},
                                                 {"TIPODEPRECIACAO", 4},
                                                 {"PERIODOFINAL", fim}});
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.MostrarSimples();
    progresso.ConfigurarProgressoTotal(dados->RecordCount());
    progresso.SetTextoTotal("Buscando configurações de bens...");
    // Column positions are resolved once, before the loop, and reused for each row.
    const int iBem = dados->ColumnIndex("CODIGOBEM"), iCfg = dados->ColumnIndex("CODIGOCFGBEM"),
              iMes = dados->ColumnIndex("CODIGOCFGBEMUNIDADEPRODUZIDA"), iNumero = dados->ColumnIndex("NUMEROBEM"),
              iAdicao = dados->ColumnIndex("ADICAO"), iAquisicao = dados->ColumnIndex("DATAAQUISICAO"),
              iChapeira = dados->ColumnIndex("NUMEROCHAPEIRA"), iDescricao = dados->ColumnIndex("DESCRICAO"),
              iEstimada = dados->ColumnIndex("PRODUCAOMENSALUNIDADES"),
              iInformada = dados->ColumnIndex("UNIDADESPRODUZIDAS");
    TnClientDataSet& ds = nClientDataSet();
    // The descriptive columns are locked for the person and have to be opened while the rows are
    // filled.
    HabilitarFields(true);
    for (dados->First(); !dados->Eof(); dados->Next()) {
        ds.Append();
        auto set = [&](const char* campo, int coluna) { ds.FieldByName(campo).SetValue(dados->Field(std::size_t(coluna))); };
        set("CodigoBem", iBem);
        set("CodigoCfgBem", iCfg);
        set("numeroBem", iNumero);
        set("adicao", iAdicao);
        set("dataAquisicao", iAquisicao);
        set("numeroChapeira", iChapeira);
        set("descricao", iDescricao);
        set("producaoMensalUnidades", iEstimada);
        // A null key means that nothing is stored for this month. The key and both figures then
        // stay empty, and the missing key is what later makes the saving insert instead of update.
        if (!dados->Field(std::size_t(iMes)).IsNull()) {
            set("CodigoCfgBemUnidadeProduzida", iMes);
            set("producaoMensalInformada", iInformada);
            set("producaoMensalInformadaOld", iInformada);
        }
        ds.FieldByName("tipoAlter").SetValue(0);
        // A freshly loaded row equals the database by definition.
        ds.FieldByName("dadoBanco").SetValue(1);
        ds.Post();
        progresso.IncProgressoTotal();
    }
    HabilitarFields(false);
    ProgressoDestruir();
}

void TOvexDPCfgBemUnidadeProduzida::VerificaTeveAlteracoes() {
    TnClientDataSet& ds = nClientDataSet();
    // Disabled before Edit, so this method's own edit and post do not set off the handlers that
    // led here.
    ds.DisableControls();
    ds.Edit();
    // With 100 stored, typing 120 gives 0 and the row will be saved; typing 100 again gives 1 and
    // it will be skipped.
    ds.FieldByName("dadoBanco")
        .SetValue(MesmoValor(ds.FieldByName("producaoMensalInformada").Value(),
                             ds.FieldByName("producaoMensalInformadaOld").Value())
                      ? 1
                      : 0);
    ds.Post();
    ds.EnableControls();
    // Comes after the post because the scan moves through the rows and must find the new mark
    // already in place.
    AtualizarTemAlteracao();
}

// Pending while any row differs from what is stored, not only the last one saved.
void TOvexDPCfgBemUnidadeProduzida::AtualizarTemAlteracao() {
    TnClientDataSet& ds = nClientDataSet();
    bool pendente = false;
    // The scan moves the cursor, so the person's row is remembered and restored, provided the
    // bookmark is still valid.
    const kestro::TnBookmark marca = ds.GetBookmark();
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next())
        if (ds.FieldByName("dadoBanco").AsInteger() == 0) pendente = true;
    if (ds.BookmarkValid(marca)) ds.GotoBookmark(marca);
    ds.EnableControls();
    SetTemAlteracao(pendente);
}

void TOvexDPCfgBemUnidadeProduzida::LimparValor() {
    TnClientDataSet& ds = nClientDataSet();
    // An empty grid or an already empty figure leaves nothing to clear, and the row is not marked.
    if (ds.IsEmpty() || ds.FieldByName("producaoMensalInformada").IsNull()) return;
    ds.DisableControls();
    ds.Edit();
    ds.FieldByName("producaoMensalInformada").Clear();
    // The mark is set by hand because the post below happens with the controls disabled, where the
    // usual comparison does not run.
    ds.FieldByName("dadoBanco").SetValue(0);
    ds.FieldByName("tipoAlter").SetValue(3);
    ds.Post();
    ds.EnableControls();
    SetTemAlteracao(true);
}

void TOvexDPCfgBemUnidadeProduzida::actGravarExecute() {
    TnClientDataSet& ds = nClientDataSet();
    if (ds.IsEmpty()) return;
    // A figure still being typed is posted first. That also compares it with the stored one,
    // without which the row would keep its old mark and be left out.
    if (ds.State() == kestro::TnDataSetState::Edit) ds.Post();
    // A month posted since the grid was loaded keeps its charges.
    ValidarPeriodoContabilizado();
    GravarAlteracoes();
    // Reloaded only once it is stored: a failure keeps the figures on screen with its message.
    if (!GetContext().GetGlobals().EhCloud()) Executar();
}

void TOvexDPCfgBemUnidadeProduzida::GravarAlteracoes() {
    kestro::db::Database& db = GetContext().Db();
    TnClientDataSet& ds = nClientDataSet();
    std::set<std::int64_t> bens;
    // The figures and the charges derived from them belong together: the savepoint is released
    // only after the last rebuild, and an exception leaves before that.
    kestro::db::Savepoint escrita(db);
    ds.DisableControls();
    try {
        for (ds.First(); !ds.Eof(); ds.Next()) {
            // Rows equal to the database are skipped, so their assets are not rebuilt on their
            // account.
            if (ds.FieldByName("dadoBanco").AsInteger() != 0) continue;
            const Value informada = ds.FieldByName("producaoMensalInformada").Value();
            const Value chave = ds.FieldByName("CodigoCfgBemUnidadeProduzida").Value();
            // An emptied figure deletes its stored row. If it was never stored there is no key and
            // no statement runs, though the asset still joins the rebuild below.
            if (informada.IsNull()) {
                if (!chave.IsNull())
                    db.ExecutarSQLDireto("DELETE FROM PATCFGBEMUNIDADEPRODUZIDA WHERE CODIGOCFGBEMUNIDADEPRODUZIDA = "
                                         ":CODIGOCFGBEMUNIDADEPRODUZIDA",
                                         {{"CODIGOCFGBEMUNIDADEPRODUZIDA", chave}});
            } else if (!chave.IsNull()) {
                // The stored row keeps its key and month; only the figure changes.
                db.ExecutarSQLDireto("UPDATE PATCFGBEMUNIDADEPRODUZIDA SET UNIDADESPRODUZIDAS = :UNIDADESPRODUZIDAS "
                                     "WHERE CODIGOCFGBEMUNIDADEPRODUZIDA = :CODIGOCFGBEMUNIDADEPRODUZIDA",
                                     {{"UNIDADESPRODUZIDAS", informada}, {"CODIGOCFGBEMUNIDADEPRODUZIDA", chave}});
            } else {
                // A first figure for the month takes a new key from the sequence. FPeriodo is the
                // value the loading query compares with, so the row is found again on the next
                // load.
                db.ExecutarSQLDireto(
                    "INSERT INTO PATCFGBEMUNIDADEPRODUZIDA (CODIGOCFGBEMUNIDADEPRODUZIDA, CODIGOCFGBEM, DATACFG, "
                    "UNIDADESPRODUZIDAS) VALUES (:CODIGOCFGBEMUNIDADEPRODUZIDA, :CODIGOCFGBEM, :DATACFG, "
                    ":UNIDADESPRODUZIDAS)",
                    {{"CODIGOCFGBEMUNIDADEPRODUZIDA", db.PegarProximaSequence("GEN_CODIGOCFGUNIDADEPRODUZIDA")},
                     {"CODIGOCFGBEM", ds.FieldByName("CodigoCfgBem").Value()},
                     {"DATACFG", FPeriodo},
                     {"UNIDADESPRODUZIDAS", informada}});
            }
            // Reached after a delete, an update or an insert alike. The set keeps an asset once,
            // so two changed rows of asset 7 lead to a single rebuild.
            bens.insert(ds.FieldByName("CodigoBem").AsInteger());
        }
        // Once per changed asset: it may have several rows in the month.
        for (std::int64_t bem : bens) pack::TOvexServicos::RegerarEncargos(GetContext(), bem, FPeriodo);
    } catch (...) {
        // Gives the grid back to the person before the error travels on, so the figures can be
        // corrected and saved again.
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
    escrita.Release();
}

// Unsaved figures are discarded by reading the month again from the database, which also clears
// the pending mark and returns to the first row.
void TOvexDPCfgBemUnidadeProduzida::actCancelarExecute() {
    Executar();
}

KESTRO_REGISTER_CLASS(TOvexDPCfgBemUnidadeProduzida, Process)

} // namespace ovex
