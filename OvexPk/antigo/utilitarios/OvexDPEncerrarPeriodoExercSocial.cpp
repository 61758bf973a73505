/*
 * Closes one company's fiscal year and opens the next, from a window or without one.
 * CarregarExercicioSocial reads the stored year from CFGEMPRESAPAT into FInicioAtual and FFimAtual
 * and puts the new dates in the panel; the window hooks call it as the company changes.
 * ValidarDado loads it again, refuses a year with uncalculated months and asks for confirmation.
 * Executar then runs seven steps in one transaction; they take company and dates from the fields,
 * so ValidarDado has to come first. Their order matters: charges are summed before their tables
 * are emptied, and objects go after their items.
 */
#include "OvexPk/antigo/utilitarios/OvexDPEncerrarPeriodoExercSocial.h"

#include "pack/config/DMControleEstab.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Clock.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

#include <set>

namespace ovex {

using kestro::TnParamKind;
using kestro::Value;

namespace {

// Raised by CarregarExercicioSocial against pCodigoEmpresa. The two window hooks catch it and show
// it, while in ValidarDado it passes through and stops the run.
constexpr const char* MsgSemExercicio = "Empresa não possui exercício social definido no Kalvara!";

// The tables that hold rows of an item, which lose those of the written-off items; the charge
// tables are emptied whole afterwards, and the items themselves go last.
constexpr const char* TabelasDoItem[] = {"PATRIMONIOOBJBAIXA", "PATRIMONIOOBJCCUSTO", "PATRIMONIOOBJGRUPO",
                                         "PATRIMONIOOBJGRUPOCRED", "PATRIMONIOOBJLFISICO", "PATRIMONIOOBJPERC"};

} // namespace

void TOvexDPEncerrarPeriodoExercSocial::GerarPrincAction(kestro::app::ActionList& list,
                                                         const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // Without the asset module the action is not added to the list at all.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPEncerrarPeriodoExercSocial");
    a.Category = "15 Utilitários\\99 Exercício Social";
    a.Caption = "Encerrar Exercício Social da Empresa";
    a.MenuIndex = 3;
    a.VerificaSelecao = PegarVerificaSelecao();
}

void TOvexDPEncerrarPeriodoExercSocial::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Encerrar Exercício Social da Empresa");
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Dictionary = "CODIGOEMPRESA",
                .Required = true, .Hint = "Informe a empresa para encerrar o exercício", .Order = 0});
    p.AddParam({.Alias = "pDataInicialAtual", .Caption = "Data Inicio Exercício - Atual", .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA", .Hint = "Data Inicial atual do exercício social da empresa", .Order = 1});
    p.AddParam({.Alias = "pDataFinalAtual", .Caption = "Data Final Exercício - Atual", .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA", .Hint = "Data Final atual do exercício social da empresa", .Order = 2});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Início Exercício - Novo", .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA", .Hint = "Informe a nova data inicial para o exercício social da empresa",
                .Order = 3});
    // Not marked as required here, because CarregarExercicioSocial(false) fills an empty end
    // during validation; DepoisConfigurar makes it required for the window only.
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final Exercício - Novo", .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA", .Hint = "Informe a nova data final para o exercício social da empresa",
                .Order = 4});
    CriarParamConfirmar();
}

void TOvexDPEncerrarPeriodoExercSocial::DataModuleCreate() {
    SetNaoCriarTrans(true); // one transaction of its own, committed once
    SetMsgExibir(true);
}

void TOvexDPEncerrarPeriodoExercSocial::DepoisConfigurar(kestro::ui::FormModel& form) {
    TnDMPowerParam::DepoisConfigurar(form);
    // The current year is the stored one and the new one follows it: only the company and the new
    // end are typed.
    for (const char* alias : {"pDataInicialAtual", "pDataFinalAtual", "pDataInicial"}) {
        kestro::TnpqParamItem& item = npqPowerParam().Param(alias);
        item.SetEnabled(false);
        item.SetRequired(false);
    }
    // In the window the new end is always there, suggested; a job may leave it out for twelve months.
    npqPowerParam().Param("pDataFinal").SetRequired(true);
    // With no company chosen yet there is no year to load. FEmpresaCarregada keeps its -1, so
    // leaving the company field later triggers the first load.
    if (ParamInteiro("pCodigoEmpresa") <= 0) return;
    // A company without a year must not keep the window from opening: the error is shown and
    // another company can still be typed.
    try {
        CarregarExercicioSocial(true);
    } catch (const kestro::EnParam& e) {
        Msg(kestro::ntMsgErro, e.Message());
    }
}

// Reloads the year when the user leaves the company field with a different code. The comparison
// with FEmpresaCarregada is what protects a new end typed by hand, since the reload overwrites
// pDataFinal.
void TOvexDPEncerrarPeriodoExercSocial::npqPowerParamParamExit(kestro::TnpqParamItem& item) {
    TnDMPowerParam::npqPowerParamParamExit(item);
    // Only another company brings another year: leaving the field as it was keeps what was typed.
    if (!kestro::SameText(item.Alias(), "pCodigoEmpresa") || ParamInteiro("pCodigoEmpresa") == FEmpresaCarregada) return;
    try {
        CarregarExercicioSocial(true);
    } catch (const kestro::EnParam& e) {
        if (kestro::ui::UserInterface* ui = GetContext().UI())
            ui->nMessageDlg(e.Message(), kestro::ui::TipoDlg::Aviso, {kestro::ui::Botao::OK});
    }
}

// Reads the stored year and derives the new one from it, writing both to the panel. Only the
// current year goes to fields here; ValidarDado later copies the new dates from the panel to
// FDataInicial and FDataFinal. Throws EnParam when either stored date is null.
void TOvexDPEncerrarPeriodoExercSocial::CarregarExercicioSocial(bool sugerirFim) {
    kestro::TnpqPowerParam& p = npqPowerParam();
    const int empresa = int(ParamInteiro("pCodigoEmpresa"));
    // Recorded before the dates are checked, so a company without a year is remembered too and
    // leaving the field again does not repeat the same warning.
    FEmpresaCarregada = empresa;
    const kestro::Values datas = GetContext().Db().PegarValoresCampo(
        "CFGEMPRESAPAT", "DATAINICIALEXERC, DATAFINALEXERC", "CODIGOEMPRESA = :pCodigoEmpresa",
        {{"pCodigoEmpresa", empresa}});
    // One null date is enough to reject the year. The three derived dates are cleared first, so
    // that the panel does not go on showing the year of the company loaded before.
    if (datas[0].IsNull() || datas[1].IsNull()) {
        for (const char* alias : {"pDataInicialAtual", "pDataFinalAtual", "pDataInicial"}) p.Param(alias).Clear();
        throw kestro::EnParam("pCodigoEmpresa", MsgSemExercicio);
    }
    FInicioAtual = datas[0].AsDate();
    FFimAtual = datas[1].AsDate();
    // The new year starts the day after the current one ends, extended or not, so no day is left
    // outside a fiscal year; it runs twelve months by default.
    const kestro::Date inicio = FFimAtual.AddDays(1);
    // For a stored year of 01/01/2023 to 31/12/2023, inicio is 01/01/2024.
    p.Param("pDataInicialAtual").SetAsDate(FInicioAtual);
    p.Param("pDataFinalAtual").SetAsDate(FFimAtual);
    p.Param("pDataInicial").SetAsDate(inicio);
    // Twelve months on from the new start, less one day: 01/01/2024 becomes 01/01/2025 and then
    // 31/12/2024. With sugerirFim the suggestion replaces whatever end was there; without it a
    // typed end survives and only an empty one is filled.
    if (sugerirFim || p.Param("pDataFinal").IsEmpty())
        p.Param("pDataFinal").SetAsDate(kestro::IncMonth(inicio, 12).AddDays(-1));
}

// Lists the months of the current year that no calculated period covers; an empty list means the
// year may be closed. It needs FCodigoEmpresa, FInicioAtual and FFimAtual already set.
std::vector<std::string> TOvexDPEncerrarPeriodoExercSocial::MesesSemApuracao() const {
    // The two comparisons select periods that overlap the year, so one that begins before it or
    // ends after it is fetched as well.
    const auto ds = GetContext().Db().ExecutarSQL(
        "select DATAINICIAL, DATAFINAL from PERIODOAPURADOPAT where CODIGOEMPRESA = :pCodigoEmpresa and DATAFINAL >= "
        ":pInicio and DATAINICIAL <= :pFim",
        {{"pCodigoEmpresa", FCodigoEmpresa}, {"pInicio", Value(FInicioAtual)}, {"pFim", Value(FFimAtual)}});
    std::vector<std::string> meses;
    // Steps from one first of the month to the next, starting with the month that contains the
    // first day of the year, even when the year starts in mid-month.
    for (kestro::Date mes = kestro::StartOfTheMonth(FInicioAtual); mes <= FFimAtual; mes = kestro::IncMonth(mes, 1)) {
        // One day stands for the whole month: its first, or the first day of the year when that is
        // later. A year starting on 15/03 is tested on 15/03, then on 01/04, 01/05 and so on;
        // testing 01/03 would look at a day outside the year.
        const kestro::Date dia = mes < FInicioAtual ? FInicioAtual : mes;
        bool apurado = false;
        // Both ends of a period count as covered, and the search stops at the first period that
        // contains the day.
        for (int r = 0; r < ds->RecordCount() && !apurado; ++r)
            apurado = ds->Row(std::size_t(r))[0].AsDate() <= dia && dia <= ds->Row(std::size_t(r))[1].AsDate();
        if (!apurado) meses.push_back(mes.FormatMesAno());
    }
    return meses;
}

// Compares charges with accounting entries by month and branch, and returns the pairs that have a
// charge but no entry. ValidarDado only asks about them, unlike the uncalculated months, which it
// refuses.
std::vector<std::string> TOvexDPEncerrarPeriodoExercSocial::MesesNaoContabilizados() const {
    kestro::db::Database& db = GetContext().Db();
    const kestro::db::NamedParams params{
        {"pCodigoEmpresa", FCodigoEmpresa}, {"pInicio", Value(FInicioAtual)}, {"pFim", Value(FFimAtual)}};
    // Months and branches with charges (the branch the calculation wrote, or the item's), and those
    // whose charges reached the accounting.
    const auto encargos = db.ExecutarSQL(
        "select X.ESTAB, X.INICIO, sum(X.VALOR) from (select coalesce(E.CODIGOESTAB, (select P.CODIGOESTAB from "
        "PATRIMONIOOBJCTB P where P.CODIGOEMPRESA = E.CODIGOEMPRESA and P.CODIGOPATRIMONIOOBJCTB = "
        "E.CODIGOPATRIMONIOOBJCTB)) ESTAB, E.DATAINICIAL INICIO, E.VALORENCARGO VALOR from PATRIMONIOENCCTB E where "
        "E.CODIGOEMPRESA = :pCodigoEmpresa and E.DATAINICIAL between :pInicio and :pFim) X group by X.ESTAB, X.INICIO",
        params);
    // Keyed by first of the month and then branch, which is also the order in which the months are
    // listed. The query groups by exact start date, so charges of branch 2 starting on 01/05 and
    // on 16/05 come as two rows and add up here under one key.
    std::map<std::pair<kestro::Date, int>, double> comEncargo;
    for (int r = 0; r < encargos->RecordCount(); ++r) {
        const kestro::Values& row = encargos->Row(std::size_t(r));
        comEncargo[{kestro::StartOfTheMonth(row[1].AsDate()), row[0].AsInt()}] += row[2].AsFloat();
    }
    // In LIKE an underscore matches exactly one character, so the pattern asks for "PAT", eight
    // characters, an "E" and any ending. Entries under "PAT" with another letter in that position
    // do not count as posted charges.
    const auto lancados = db.ExecutarSQL(
        "select distinct CODIGOESTAB, DATALCTOCTB from LCTOCTB where CODIGOEMPRESA = :pCodigoEmpresa and DATALCTOCTB "
        "between :pInicio and :pFim and CHAVEORIGEM like :pOrigem",
        {{"pCodigoEmpresa", FCodigoEmpresa},
         {"pInicio", Value(FInicioAtual)},
         {"pFim", Value(FFimAtual)},
         {"pOrigem", "PAT________E%"}});
    // Only presence is kept, not the amount: a single matching entry marks its month and branch as
    // posted.
    std::set<std::pair<kestro::Date, int>> contabilizados;
    for (int r = 0; r < lancados->RecordCount(); ++r)
        contabilizados.insert(
            {kestro::StartOfTheMonth(lancados->Row(std::size_t(r))[1].AsDate()), lancados->Row(std::size_t(r))[0].AsInt()});
    std::vector<std::string> meses;
    // Rounding to cents drops pairs with nothing to post, such as 100.00 and -100.00, or a
    // remainder of 0.004.
    for (const auto& [chave, valor] : comEncargo)
        if (kestro::RoundValor(valor, 2) != 0 && !contabilizados.count(chave))
            meses.push_back(fmt::format("{} (filial {})", chave.first.FormatMesAno(), chave.second));
    return meses;
}

// Fills the fields that Executar's steps read and throws EnParam at the first failed check. The
// date checks come before the month queries, and the questions come last, so the user is asked
// only about a year that can be closed.
void TOvexDPEncerrarPeriodoExercSocial::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // Set before the month checks, which filter by FCodigoEmpresa rather than by the parameter.
    SetCodigoEmpresa(int(ParamInteiro("pCodigoEmpresa")));
    if (FCodigoEmpresa <= 0) throw kestro::EnParam("pCodigoEmpresa", "Código da empresa inválido!");
    // The current year is read again: the panel's copy may be older than the stored one.
    CarregarExercicioSocial(false);
    // Read after the reload on purpose: CarregarExercicioSocial has just rewritten pDataInicial,
    // so the new start is the day after the stored end whatever value was passed in, and
    // pDataFinal holds at least the twelve-month suggestion.
    SetDataInicial(ParamData("pDataInicial"));
    SetDataFinal(ParamData("pDataFinal"));
    if (FDataInicial == kestro::Date()) throw kestro::EnParam("pDataInicial", "Nova data inicial inválida!");
    if (FDataFinal == kestro::Date()) throw kestro::EnParam("pDataFinal", "Nova data final inválida!");
    // Equal dates pass, which allows a year of a single day.
    if (FDataFinal < FDataInicial)
        throw kestro::EnParam("pDataFinal", "A nova data inicial não pode ser maior do que a nova data final!");
    if (FFimAtual == kestro::Date())
        throw kestro::EnParam("pDataFinalAtual", "A data final do exercício social atual é inválida!");
    // Every month of the year, not its last one only: what the close deletes cannot be calculated again.
    const std::vector<std::string> semApuracao = MesesSemApuracao();
    if (!semApuracao.empty())
        throw kestro::EnParam("pDataInicialAtual", "Necessita apuração de encerramento de período! Meses sem apuração: " +
                                                       kestro::Join(semApuracao, ", ") + ".");
    // What the close deletes cannot be undone: each question takes "Não" unless answered, and a job
    // needs pConfirmar=Sim.
    kestro::ui::UserInterface* ui = GetContext().UI();
    // Gathered whether or not there is a window, because the names go into both the question and
    // the error text.
    const std::vector<std::string> naoContabilizados = MesesNaoContabilizados();
    if (!naoContabilizados.empty()) {
        const std::string pergunta = "Os encargos destes meses não foram contabilizados: " +
                                     kestro::Join(naoContabilizados, ", ") +
                                     ". O encerramento exclui esses encargos. Deseja encerrar o exercício mesmo assim?";
        // Without a user interface the condition is already true, so the run stops here and the
        // error names the months. With one, only index 0, "Sim", goes on; the final 1 makes "Não"
        // the default.
        if (!ui || ui->nMessageDlg(pergunta, kestro::ui::TipoDlg::Confirmacao,
                                   {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao}, 1) != 0)
            throw kestro::EnParam("pCodigoEmpresa", "Processo cancelado pelo usuário! Meses não contabilizados: " +
                                                        kestro::Join(naoContabilizados, ", ") + ".");
    }
    // Asked even after the previous question was answered with "Sim", since it covers the whole
    // close rather than the unposted months. Without a user interface it is skipped.
    if (ui && ui->nMessageDlg("Verifique se foram emitidos todos os relatórios e se foi feita, ao menos, uma cópia de "
                              "segurança, pois esta opção elimina os movimentos do exercício atual e atualiza o cálculo "
                              "dos bens até a data final do exercício. Será impossível desfazer esta rotina sem a cópia "
                              "de segurança anterior a mesma. Continuar?",
                              kestro::ui::TipoDlg::Confirmacao, {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao},
                              1) != 0)
        throw kestro::EnParam("pCodigoEmpresa", "Processo cancelado pelo usuário!");
}

void TOvexDPEncerrarPeriodoExercSocial::Executar() {
    TnDMPowerParam::Executar();
    kestro::db::Database& db = GetContext().Db();
    // The destructor closes the progress display however the method ends, including when a catch
    // block below throws again.
    struct TnFimProgresso {
        TnDMPowerParam& P;
        ~TnFimProgresso() { P.ProgressoDestruir(); }
    } fim{*this};
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.MostrarSimples();
    // Has to equal the number of passo calls below; a step added or removed changes it too.
    progresso.ConfigurarProgressoTotal(7);
    // Shows the text, runs the step through its member pointer and then advances the bar. A step
    // that throws skips the advance and goes straight to the catch blocks.
    const auto passo = [&](const char* texto, void (TOvexDPEncerrarPeriodoExercSocial::*etapa)()) {
        progresso.SetTextoTotal(texto);
        (this->*etapa)();
        progresso.IncProgressoTotal();
    };
    // The 1 passed first here is the same one given to Commit and RollBack below.
    db.StartTransaction(1, true, false);
    try {
        // Clearing the origins first means that no remaining item still points to one the next
        // step deletes.
        passo("Limpando as origens dos itens...", &TOvexDPEncerrarPeriodoExercSocial::AtualizarCampos);
        passo("Excluindo os itens baixados...", &TOvexDPEncerrarPeriodoExercSocial::ExcluirBaixados);
        // Has to run before LimparTabela, which empties the PATRIMONIOENCCTB rows summed here; the
        // other way round the year's charges would be lost without reaching the items.
        passo("Acumulando os encargos do exercício...", &TOvexDPEncerrarPeriodoExercSocial::AtualizaEncargo);
        passo("Mantendo as últimas partilhas...", &TOvexDPEncerrarPeriodoExercSocial::VerificaCentCustos);
        passo("Limpando os encargos e percentuais...", &TOvexDPEncerrarPeriodoExercSocial::LimparTabela);
        // Has to follow ExcluirBaixados: an object loses its last item there and only then
        // qualifies for deletion.
        passo("Excluindo os objetos sem itens...", &TOvexDPEncerrarPeriodoExercSocial::ExcluiObjto);
        passo("Gravando o novo exercício...", &TOvexDPEncerrarPeriodoExercSocial::AtualizarDataCfg);
        db.Commit(1);
    } catch (const kestro::EAbort&) {
        // An abort is passed on unchanged and without the error message shown for other failures,
        // but the work is undone just the same.
        db.RollBack(1);
        throw;
    } catch (const std::exception& e) {
        // The user gets the general message, and the caller gets the original cause in the new
        // exception. The rollback comes before both.
        db.RollBack(1);
        Msg(kestro::ntMsgErro, "Não foi possivél encerrar período de exercício social da empresa selecionada");
        throw kestro::Exception(e.what());
    }
    // Reached only after the commit, so the dates announced are the stored ones.
    Msg(kestro::ntMsgConfirmacao, "Alterações efetuadas com sucesso, novo Exercício Social: " + FDataInicial.FormatBr() +
                                      " á " + FDataFinal.FormatBr());
    // The window shows the year now open, and the one that would follow it.
    if (TemForm()) CarregarExercicioSocial(true);
}

// Clears the origin link of the company's items and stamps them with the current user and time.
// There is no filter on the link, so items that had no origin are stamped as well.
void TOvexDPEncerrarPeriodoExercSocial::AtualizarCampos() {
    GetContext().Db().ExecutarSQLDireto(
        "update PATRIMONIOOBJCTB set CODIGOPATRIMONIOOBJCTBORI = null, CODIGOUSUARIO = :pCodigoUsuario, "
        "DATAHORAUSUARIO = :pDataHoraUsuario where CODIGOEMPRESA = :pCodigoEmpresa",
        {{"pCodigoUsuario", Value(static_cast<long long>(GetContext().GetGlobals().CodigoUsuario()))},
         {"pDataHoraUsuario", Value(GetContext().GetClock().Now())},
         {"pCodigoEmpresa", FCodigoEmpresa}});
}

// Deletes the items flagged BAIXADO = '1' and their dependent rows. The flag alone decides;
// write-off amounts are not added up here.
void TOvexDPEncerrarPeriodoExercSocial::ExcluirBaixados() {
    kestro::db::Database& db = GetContext().Db();
    const kestro::db::NamedParams empresa{{"pCodigoEmpresa", FCodigoEmpresa}};
    // Merge rows whose merged item left, then every row of an item that left.
    db.ExecutarSQLDireto(
        "delete from PATRIMONIOOBJGRUPO C where C.CODIGOEMPRESA = :pCodigoEmpresa and exists (select "
        "P.CODIGOPATRIMONIOOBJCTB from PATRIMONIOOBJCTB P where P.CODIGOEMPRESA = C.CODIGOEMPRESA and "
        "P.CODIGOPATRIMONIOOBJCTB = C.CODIGOPATRIMONIOOBJCTBORI and P.BAIXADO = '1')",
        empresa);
    // PATRIMONIOOBJGRUPO is in this list although the statement above already touched it: that one
    // matched the origin column, this one the item column, so a merge row goes when either side
    // was written off.
    for (const char* tabela : TabelasDoItem)
        db.ExecutarSQLDireto(fmt::format("delete from {} C where C.CODIGOEMPRESA = :pCodigoEmpresa and exists (select "
                                         "P.CODIGOPATRIMONIOOBJCTB from PATRIMONIOOBJCTB P where P.CODIGOEMPRESA = "
                                         "C.CODIGOEMPRESA and P.CODIGOPATRIMONIOOBJCTB = C.CODIGOPATRIMONIOOBJCTB and "
                                         "P.BAIXADO = '1')",
                                         tabela),
                             empresa);
    // Last, because the deletes above find their rows through the flag on these items; with the
    // items gone first they would match nothing.
    db.ExecutarSQLDireto("delete from PATRIMONIOOBJCTB where CODIGOEMPRESA = :pCodigoEmpresa and BAIXADO = '1'", empresa);
}

// The coalesce keeps the accumulated value of an item without charges in the year, since a sum
// over no rows is null and would turn the result null. An item with 1,200.00 accumulated and
// twelve charges of 100.00 ends at 2,400.00. Running it twice over the same charges would count
// them twice; LimparTabela removes them in the same transaction.
void TOvexDPEncerrarPeriodoExercSocial::AtualizaEncargo() {
    // The year's ledger charges of each item, in one statement for the whole company.
    GetContext().Db().ExecutarSQLDireto(
        "update PATRIMONIOOBJCTB P set P.VALORENCARGOACUM = P.VALORENCARGOACUM + coalesce((select sum(E.VALORENCARGO) "
        "from PATRIMONIOENCCTB E where E.CODIGOEMPRESA = P.CODIGOEMPRESA and E.CODIGOPATRIMONIOOBJCTB = "
        "P.CODIGOPATRIMONIOOBJCTB and E.DATAFINAL between :pInicio and :pFim), 0) where P.CODIGOEMPRESA = "
        ":pCodigoEmpresa",
        {{"pInicio", Value(FInicioAtual)}, {"pFim", Value(FFimAtual)}, {"pCodigoEmpresa", FCodigoEmpresa}});
}

// Leaves each item only its most recent division by cost centre and by location. The latest date
// is found separately in the two tables, so they need not share it.
void TOvexDPEncerrarPeriodoExercSocial::VerificaCentCustos() {
    kestro::db::Database& db = GetContext().Db();
    for (const char* tabela : {"PATRIMONIOOBJCCUSTO", "PATRIMONIOOBJLFISICO"}) {
        // Strictly earlier rows go, so a division made of several rows on one date stays whole:
        // with 100% on 10/01 and 60% plus 40% on 05/08, the two August rows remain.
        db.ExecutarSQLDireto(fmt::format("delete from {0} C where C.CODIGOEMPRESA = :pCodigoEmpresa and C.DATALCTOPAT "
                                         "< (select max(D.DATALCTOPAT) from {0} D where D.CODIGOEMPRESA = "
                                         "C.CODIGOEMPRESA and D.CODIGOPATRIMONIOOBJCTB = C.CODIGOPATRIMONIOOBJCTB)",
                                         tabela),
                             {{"pCodigoEmpresa", FCodigoEmpresa}});
        // Runs after the delete, so only the surviving rows are stamped.
        db.ExecutarSQLDireto(fmt::format("update {} set CODIGOUSUARIO = :pCodigoUsuario, DATAHORAUSUARIO = "
                                         ":pDataHoraUsuario where CODIGOEMPRESA = :pCodigoEmpresa",
                                         tabela),
                             {{"pCodigoUsuario", Value(static_cast<long long>(GetContext().GetGlobals().CodigoUsuario()))},
                              {"pDataHoraUsuario", Value(GetContext().GetClock().Now())},
                              {"pCodigoEmpresa", FCodigoEmpresa}});
    }
}

// Empties what belongs to the closed year. The percentages are cut by date, the charges are not.
// With a year ending on 31/12/2023, a percentage ending that same day goes and one ending on
// 30/06/2024 stays.
void TOvexDPEncerrarPeriodoExercSocial::LimparTabela() {
    kestro::db::Database& db = GetContext().Db();
    // A percentage that reaches into the new year still rules it; the closed year's go.
    db.ExecutarSQLDireto("delete from PATRIMONIOOBJPERC where CODIGOEMPRESA = :pCodigoEmpresa and DATAFINAL <= :pFim",
                         {{"pCodigoEmpresa", FCodigoEmpresa}, {"pFim", Value(FFimAtual)}});
    // These deletes filter by company alone, which is why AtualizaEncargo must already have added
    // the charges to the items.
    for (const char* tabela : {"PATRIMONIOENCCCUSTO", "PATRIMONIOENCCTB", "PATRIMONIOENCLFISICO"})
        db.ExecutarSQLDireto(std::string("delete from ") + tabela + " where CODIGOEMPRESA = :pCodigoEmpresa",
                             {{"pCodigoEmpresa", FCodigoEmpresa}});
}

// Keeps an object as long as one item still refers to it. Objects that had no items before the
// close are removed too.
void TOvexDPEncerrarPeriodoExercSocial::ExcluiObjto() {
    GetContext().Db().ExecutarSQLDireto(
        "delete from PATRIMONIOOBJ O where O.CODIGOEMPRESA = :pCodigoEmpresa and not exists (select "
        "C.CODIGOPATRIMONIOOBJ from PATRIMONIOOBJCTB C where C.CODIGOEMPRESA = O.CODIGOEMPRESA and "
        "C.CODIGOPATRIMONIOOBJ = O.CODIGOPATRIMONIOOBJ)",
        {{"pCodigoEmpresa", FCodigoEmpresa}});
}

// Writes the new year over the old one in CFGEMPRESAPAT. From here on, CarregarExercicioSocial
// reads the new dates as the current year, which is how the window refresh at the end of Executar
// gets them.
void TOvexDPEncerrarPeriodoExercSocial::AtualizarDataCfg() {
    // A company that uses cost centres or locations uses them from the new year's start on.
    pack::TnDMControleEstab& estab = pack::ControleEstab(GetContext());
    // Extra assignments for the SET list. Their leading comma continues after DATAFINALEXERC, they
    // reuse :pDataInicial and so need no parameter of their own, and the text stays empty for a
    // company that uses neither.
    std::string inicios;
    if (estab.AsBoolean(FCodigoEmpresa, 0, "UTILCENTROCUSTO")) inicios += ", INICIOUTILCENTROCUSTO = :pDataInicial\n";
    if (estab.AsBoolean(FCodigoEmpresa, 0, "UTILLOCALFISICO")) inicios += ", INICIOUTILLOCALFISICO = :pDataInicial\n";
    GetContext().Db().ExecutarSQLDireto(
        "update CFGEMPRESAPAT set DATAINICIALEXERC = :pDataInicial, DATAFINALEXERC = :pDataFinal " + inicios +
            " where CODIGOEMPRESA = :pCodigoEmpresa",
        {{"pDataInicial", Value(FDataInicial)}, {"pDataFinal", Value(FDataFinal)}, {"pCodigoEmpresa", FCodigoEmpresa}});
}

KESTRO_REGISTER_CLASS(TOvexDPEncerrarPeriodoExercSocial, Process)

} // namespace ovex
