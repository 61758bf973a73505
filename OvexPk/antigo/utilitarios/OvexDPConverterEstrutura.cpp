/*
 * Moves one company's legacy asset items into the current structure in a single transaction.
 * ValidarDado groups the checks: the legacy calculation must end on the conversion date and the
 * company must have no conversion history. Executar asks for confirmation, runs the converter and
 * then two follow-up updates, and commits only after the last of them. DataConversao is the one
 * source of the date, so the check and the run cannot disagree about the year; the converter
 * receives the day after it.
 */
#include "OvexPk/antigo/utilitarios/OvexDPConverterEstrutura.h"

#include "pack/antigo/OvexConversor.h"
#include "pack/encargos/OvexServicos.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Clock.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

namespace ovex {

using kestro::Value;

namespace {

// Lower bound of the list built by AnosOferecidos. As DataConversao accepts only listed years, it
// is also the earliest year a conversion can use.
constexpr int PrimeiroAno = 2009;

} // namespace

TOvexDPConverterEstrutura::TOvexDPConverterEstrutura(kestro::app::Context& context) : TnDMPowerParam(context) {}
// Defined here and not in the header, where TOvexConversor is only forward declared: the
// unique_ptr member needs the complete type to delete it.
TOvexDPConverterEstrutura::~TOvexDPConverterEstrutura() = default;

void TOvexDPConverterEstrutura::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                                 kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConverterEstrutura");
    a.Category = "05 Utilitários\\109 Estrutura";
    a.Caption = "Conversão de Estrutura";
    a.MenuIndex = 50;
}

// Returns the combo items as "code=caption;" pairs: with 2011 as the last year,
// "2009=2009;2010=2010;2011=2011;". The codes are what DataConversao later compares the parameter
// with.
std::string TOvexDPConverterEstrutura::AnosOferecidos() {
    // Up to the current fiscal year: the latest year any company's fiscal year reaches, and never
    // less than this calendar year.
    int ultimo = GetContext().GetClock().Today().Year();
    // The list can be built without a connected database; the calendar year is then the upper
    // limit.
    if (kestro::db::Database* db = GetContext().Database(); db && db->Connected()) {
        const Value fim = db->PegarValorCampo("CFGEMPRESAPAT", "max(DATAFINALEXERC)", "");
        // With no rows the maximum is null and the calendar year stands. A fiscal year ending in
        // 2026 while the clock says 2025 adds 2026 to the list.
        if (!fim.IsNull()) ultimo = std::max(ultimo, fim.AsDate().Year());
    }
    std::string itens;
    for (int ano = PrimeiroAno; ano <= ultimo; ++ano) itens += fmt::format("{0}={0};", ano);
    return itens;
}

void TOvexDPConverterEstrutura::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Conversão de Estrutura");
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = kestro::TnParamKind::Empresa, .Dictionary = "CODIGOEMPRESA",
                .Required = true, .Order = 0});
    p.AddParam({.Alias = "pPeriodoConversao",
                .Caption = "Período para Conversão",
                .Kind = kestro::TnParamKind::Combo,
                .Items = AnosOferecidos(),
                .Required = true,
                .Hint = "Utilize 2009 se for necessário fazer reavaliações em 2010, e 2010 se não for necessário.",
                .Order = 1});
    CriarParamConfirmar();
}

void TOvexDPConverterEstrutura::DataModuleCreate() {
    SetMsgTreeExibir(true);
    SetNaoCriarTrans(true); // one transaction of its own around the conversion and its updates
}

kestro::Date TOvexDPConverterEstrutura::DataConversao() {
    // A year that is not one of those offered is refused, never read as another.
    const std::string texto = kestro::Trim(Param("pPeriodoConversao"));
    int ano = 0;
    // The whole text must be a number: "2010x" stops at the "x" and is refused. "02010" parses as
    // 2010 but equals no offered code, so the comparison below refuses it.
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), ano);
    bool oferecido = false;
    for (const kestro::TnParamOpcao& o : npqPowerParam().Param("pPeriodoConversao").Opcoes())
        oferecido = oferecido || o.Code == texto;
    if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size() || !oferecido)
        throw kestro::EnParam("pPeriodoConversao", "Período para conversão inválido: informe um dos anos oferecidos.");
    return kestro::Date::FromYMD(ano, 12, 31);
}

void TOvexDPConverterEstrutura::ValidarPeriodosApurados() {
    kestro::db::Database& db = GetContext().Db();
    const int empresa = int(ParamInteiro("pCodigoEmpresa"));
    // Read before the early return below, so an invalid year is refused even for a company without
    // legacy items.
    const kestro::Date conversao = DataConversao();
    const kestro::db::NamedParams pe{{"pCODIGOEMPRESA", empresa}};
    // A company without legacy items has nothing whose calculation must be closed.
    if (!db.PegarTemRegistro("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJCTB", "CODIGOEMPRESA = :pCODIGOEMPRESA", pe)) return;
    // Null when no period was ever calculated, which counts as not calculated far enough. For
    // 2010, a last period ending 30/11/2010 fails the first test, one ending 31/01/2011 fails the
    // second, and only 31/12/2010 passes.
    const Value ultimo = db.PegarValorCampo("PERIODOAPURADOPAT", "max(DATAFINAL)", "CODIGOEMPRESA = :pCODIGOEMPRESA", pe);
    // The legacy charges must end exactly on the conversion date: a month never calculated would be
    // lost, a later one would be charged in both structures.
    if (ultimo.IsNull() || ultimo.AsDate() < conversao)
        throw kestro::Exception("É necessário que a apuração do sistema anterior esteja efetuada até a data da conversão!");
    if (ultimo.AsDate() > conversao)
        throw kestro::Exception(fmt::format(
            "Existem apurações do sistema anterior após a data da conversão ({}), até {}. Exclua essas apurações ou "
            "escolha um período posterior.",
            conversao.FormatBr(), ultimo.AsDate().FormatBr()));
}

// One history row of the company is enough, whatever year it belongs to, so a second conversion
// with another year is refused too.
bool TOvexDPConverterEstrutura::PossuiRegistrosHistorico() {
    return GetContext().Db().PegarTemRegistro("PATHISTORICOCONVERSAO", "CODIGOHISTORICOCONVERSAO",
                                              "CODIGOEMPRESA = :pCODIGOEMPRESA",
                                              {{"pCODIGOEMPRESA", int(ParamInteiro("pCodigoEmpresa"))}});
}

void TOvexDPConverterEstrutura::ValidarConversao() {
    if (PossuiRegistrosHistorico()) throw kestro::Exception("A empresa selecionada já foi convertida.");
}

void TOvexDPConverterEstrutura::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    ValidarPeriodosApurados();
    ValidarConversao();
}

// Returns only when the answer is the first button, "Sim" (index 0). Any other answer, or having
// no user interface, throws before the transaction is opened.
void TOvexDPConverterEstrutura::ConfirmarOperacao() {
    kestro::ui::UserInterface* ui = GetContext().UI();
    if (!ui || ui->nMessageDlg("Este processo é irreversível, salvo backup. Tem certeza que deseja executar o mesmo?",
                               kestro::ui::TipoDlg::Informacao, {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao},
                               1) != 0)
        throw kestro::Exception("Cancelado pelo usuário!");
}

void TOvexDPConverterEstrutura::Executar() {
    TnDMPowerParam::Executar();
    ConfirmarOperacao();
    kestro::db::Database& db = GetContext().Db();
    const kestro::Date conversao = DataConversao();
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.MostrarMultiplo();
    progresso.SetTextoTotal("Convertendo a estrutura...");
    // Cleans up on success and on error alike. The converter goes first because it was given a
    // pointer to the progress panel that ProgressoDestruir then disposes of.
    struct Fim {
        TOvexDPConverterEstrutura& P;
        ~Fim() {
            P.FPatConversor.reset();
            P.ProgressoDestruir();
        }
    } fim{*this};
    std::size_t processados = 0;
    db.StartTransaction(1, true, false);
    try {
        const int empresa = int(ParamInteiro("pCodigoEmpresa"));
        // The new structure starts the day after the legacy one ends: 31/12/2010 gives 01/01/2011,
        // passed both here and to the converter's Executar.
        FPatConversor = std::make_unique<pack::TOvexConversor>(GetContext(), empresa, "", conversao.AddDays(1));
        FPatConversor->SetProgresso(&progresso);
        FPatConversor->Executar(conversao.AddDays(1));
        pack::ControleContabilizacaoPat(GetContext()).Atualizar();
        progresso.SetTextoParcial("Atualizando os bens totalmente depreciados...");
        // Runs inside the same transaction, after the conversion, and takes the conversion date
        // itself, not the following day.
        pack::TOvexServicos::AtualizarTotalmenteDepreciados(GetContext(), int(ParamInteiro("pCodigoEmpresa")),
                                                            conversao);
        processados = FPatConversor->ItensProcessados().size();
        db.Commit(1);
    } catch (...) {
        // Undoes the conversion together with its updates; rethrowing keeps the success messages
        // below from being reached.
        db.RollBack(1);
        throw;
    }
    MsgTree(kestro::ntMsgConfirmacao, "Total de itens processados: " + std::to_string(processados));
    MsgTree(kestro::ntMsgConfirmacao, "Convertido com sucesso");
}

KESTRO_REGISTER_CLASS(TOvexDPConverterEstrutura, Process)

} // namespace ovex
