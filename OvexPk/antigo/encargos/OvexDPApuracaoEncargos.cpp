/*
 * Runs the monthly charge calculation of a company, or of one item, in up to three passes: ledger
 * charges, cost-centre split and location split. ValidarDado turns the parameters into the fields
 * that the queries, the lock and the passes read, so it has to succeed before Executar does its
 * work. Each pass selects its items with SqlItens and hands them one by one, as text parameters,
 * to a child process that does the calculation. The ledger pass comes first because the splits are
 * laid out on the days its rows cover. Everything happens inside one savepoint, which is released
 * only after the last pass and the record of the month.
 */
#include "OvexPk/antigo/encargos/OvexDPApuracaoEncargos.h"

#include "OvexPk/antigo/encargos/OvexDPApurarEncargoBase.h"
#include "OvexPk/antigo/encargos/SqlRateioAntigo.h"

#include "pack/config/DMControleEstab.h"
#include "pack/contabilizacao/ControleUsuario.h"
#include "pack/periodos/ControleApuracao.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Fixo4.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/core/Numbers.h"
#include "kestro/db/DatabaseError.h"
#include "kestro/db/Transaction.h"

#include <fmt/format.h>

#include <array>

namespace ovex {

using kestro::Fixo4;
using kestro::TnParamKind;

namespace {

// Indexed by TnPasso converted to int, so the names must keep the order ledger, cost centre,
// location, and passo must lie between 0 and 2.
const char* NomeFilho(int passo) {
    static const char* nomes[] = {"TOvexDPApurarEncObjPat", "TOvexDPApurarEncObjCCusto", "TOvexDPApurarEncObjLFisico"};
    return nomes[passo];
}
// Same index and same order as NomeFilho; a new pass needs an entry in both arrays and a higher
// bound in DataModuleDestroy.
const char* TextoProgresso(int passo) {
    static const char* textos[] = {"Processando item...", "Processando centros de custo...",
                                   "Processando locais físicos..."};
    return textos[passo];
}

// Null becomes zero. This matters for the subquery sums of SqlItens: SQL gives null, not 0, when
// an item has no write-off or earlier charge.
Fixo4 Campo(const kestro::db::SQLDataSet& ds, const char* nome) {
    const auto& f = ds.FieldByName(nome);
    return f.IsNull() ? Fixo4{} : Fixo4::FromDouble(f.AsFloat());
}

} // namespace

void TOvexDPApuracaoEncargos::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                               kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPApuracaoEncargos");
    a.Category = "Processos";
    a.Caption = "Apuração dos Encargos dos Patrimônios";
    a.MenuIndex = 1;
    a.CriarMenu = false;
    a.SetControlaDireito(false);
}

// The aliases are the contract with ValidarDado and Executar, which read the values back by these
// names. pIndividual and pGravarEncargo are text and count as on only when they are exactly "1"
// after trimming; anything else means off.
void TOvexDPApuracaoEncargos::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Apuração dos Encargos dos Patrimônios");
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Dictionary = "CodigoEmpresa",
                .Multiple = true, .Hint = "Informe o código da empresa que deseja fazer o processamento", .Order = 0});
    p.AddParam({.Alias = "pCodigoPatrimonioObjCtb", .Caption = "Item", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOPATRIMONIOOBJCTB",
                .Hint = "Informe o código do objeto que deseja fazer o processamento", .Order = 1});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Hint = "Informe a data inicial para filtro do movimento", .Order = 2});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Hint = "Informe a data final para filtro do movimento", .Order = 3});
    p.AddParam({.Alias = "pEncargoCtb", .Caption = "Apurar Encargo Contábil", .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO", .Order = 4});
    p.AddParam({.Alias = "pEncargoCCusto", .Caption = "Apurar Centro de Custos", .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO", .Order = 5});
    p.AddParam({.Alias = "pEncargoLFisico", .Caption = "Apurar Locais Físicos", .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO", .Order = 6});
    p.AddParam({.Alias = "pIndividual", .Caption = "Individual", .Kind = TnParamKind::Texto, .Required = true,
                .Hint = "Informe se o processamento é individual (cadastro)", .Order = 20});
    p.AddParam({.Alias = "pGravarEncargo", .Caption = "Gravar Encargos", .Kind = TnParamKind::Texto, .Required = true,
                .Hint = "Informe se deseja gravar os encargos calculados para o objeto", .Order = 21});
    p.AddParam({.Alias = "pExibirProgresso", .Caption = "Exibir Progresso", .Kind = TnParamKind::Texto,
                .Default = "0",
                .Hint = "Informe se deseja exibir o progresso durante a geração dos cálculos dos encargos", .Order = 22});
}

// Executar brackets its writes with a savepoint of its own.
void TOvexDPApuracaoEncargos::DataModuleCreate() { SetNaoCriarTrans(true); }

// Name and "Apuracao" must match what Filho passes to CriarDM, since the children are found again
// by that pair. The loop covers all three passes, whether or not they ran.
void TOvexDPApuracaoEncargos::DataModuleDestroy() {
    for (int passo = 0; passo < 3; ++passo) GetContext().DestruirDM(NomeFilho(passo), "Apuracao");
}

// After the base class has done its own clearing, each parameter is set to empty text, including
// pExibirProgresso, whose declared default is "0".
void TOvexDPApuracaoEncargos::LimparParamsINI() {
    TnDMPowerParam::LimparParamsINI();
    for (auto* item : npqPowerParam().Items()) item->SetValue("");
}

namespace {
// As the chronological-order message has always spelt them.
constexpr std::array<const char*, 12> kMeses{"Janeiro", "Fervereiro", "Março",    "Abril",   "Maio",     "Junho",
                                             "Julho",   "Agosto",     "Setembro", "Outrubro", "Novembro", "Dezembro"};
} // namespace

// Returns the sentence that explains the refusal, or an empty string when the period may be
// calculated. The checks run in order and the first that fails decides the text: fiscal year,
// user's window, later calculations, then the month before.
std::string TOvexDPApuracaoEncargos::RecusaPeriodo(kestro::app::Context& ctx, int empresa, kestro::Date inicio,
                                                   kestro::Date fim) {
    pack::TnDMControleEstab& estab = pack::ControleEstab(ctx);
    // Both limits are inclusive: a period may start on the first day of the fiscal year and end on
    // its last.
    if (inicio < estab.AsDateTime(empresa, 1, "DataInicialExerc") || fim > estab.AsDateTime(empresa, 1, "DataFinalExerc"))
        return "Período de apuração dos encargos fora do exercício social da empresa.";
    std::string limite = pack::ControleUsuario(ctx).VerificarLimiteUsuarioLctoPat(empresa, 1, inicio, fim);
    // The window alone does not say why the company is refused: the clearing's sentence does.
    if (!limite.empty()) return "Data inválida pois este usuário é limitado no módulo Patrimônio." + limite;
    pack::TOvexDMControleApuracao& apuracao = pack::ControleApuracao(ctx);
    // A month can be recalculated only while no later one is recorded, because later months start
    // from the charges summed before them.
    if (apuracao.ProcurarApuracao(empresa, fim, false)) return "Existem apurações em períodos posteriores ao informado.";
    // The first month of the fiscal year has no predecessor to ask for. With a year starting on
    // 01/01, a period from 01/01 skips this check, while one from 01/03 looks for a calculation
    // from 01/02 and, if there is none, names February in the message.
    if (inicio > kestro::StartOfTheMonth(estab.AsDateTime(empresa, 1, "DataInicialExerc"))) {
        const kestro::Date anterior = kestro::IncMonth(inicio, -1);
        if (!apuracao.TemAlgumaApuracao(empresa, anterior, inicio))
            return std::string("As apurações devem seguir a ordem cronológica! É necessário apurar ") +
                   kMeses[std::size_t(anterior.Month() - 1)] + "/" + std::to_string(anterior.Year()) +
                   " para prosseguir!";
    }
    return "";
}

// Fills the F fields as it checks them, so an exception halfway leaves some new and some old
// values. A run that stores results for the whole company must pass further rules at the end.
void TOvexDPApuracaoEncargos::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    if (FCodigoEmpresa == 0) throw kestro::Exception("Valor inválido para código empresa.");
    FDataInicial = ParamData("pDataInicial");
    // A default-constructed date is what counts as not filled in here.
    if (FDataInicial == kestro::Date{}) throw kestro::Exception("Valor inválido para data inicial.");
    FDataFinal = ParamData("pDataFinal");
    if (FDataFinal == kestro::Date{}) throw kestro::Exception("Valor inválido para data final.");
    // Read in every case but used as a filter only in an individual run; a company run ignores it.
    FCodigoPat = ParamInteiro("pCodigoPatrimonioObjCtb");
    FIndividual = kestro::Trim(Param("pIndividual")) == "1";
    FGravarEncargo = kestro::Trim(Param("pGravarEncargo")) == "1";
    if (FDataFinal < FDataInicial)
        throw kestro::EnParam("pDataFinal", "A data final deve ser igual ou posterior à data inicial.");
    // An individual run needs an item that exists in this company. Without this check an unknown
    // code would select no rows and the run would end as a success.
    if (FIndividual && !GetContext().Db().PegarTemRegistro("PATRIMONIOOBJCTB", "1",
                                                          "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I",
                                                          {{"E", FCodigoEmpresa}, {"I", FCodigoPat}}))
        throw kestro::EnParam("pCodigoPatrimonioObjCtb",
                              fmt::format("Campo \"Item\": o código {} não está cadastrado na empresa {}.", FCodigoPat,
                                          FCodigoEmpresa));
    // Individual runs and runs that store nothing stop here, so they may cover any range whose end
    // is not before its start, even several months or part of one.
    if (FIndividual || !FGravarEncargo) return;
    // What is recorded as calculated is what the run over months would record: one whole month,
    // lived already, in the fiscal year and the user's window, in calendar order.
    if (FDataInicial != kestro::StartOfTheMonth(FDataInicial) || FDataFinal != kestro::EndOfTheMonth(FDataInicial))
        throw kestro::EnParam("pDataInicial", "A apuração dos encargos da empresa é feita mês a mês: informe o primeiro "
                                              "e o último dia de um mesmo mês.");
    // The limit is the end of the current month, so that month is accepted before it is over: on
    // 10/05 a period from 01/05 passes and one from 01/06 is refused.
    if (FDataInicial > kestro::EndOfTheMonth(GetContext().GetClock().Today()))
        throw kestro::EnParam("pDataInicial", "Não é possível apurar competências posteriores ao mês atual.");
    const std::string recusa = RecusaPeriodo(GetContext(), FCodigoEmpresa, FDataInicial, FDataFinal);
    if (!recusa.empty()) throw kestro::Exception(recusa);
}

// Locks the company's row in EMPRESA; the values read do not matter. The lock lasts as long as the
// surrounding transaction, so this must be called inside the one that writes the month.
void TOvexDPApuracaoEncargos::TravarEmpresa() {
    // Held to the end of the month's write: a second workstation calculating the company waits,
    // or is told, instead of working for nothing and ending on a duplicate row.
    try {
        GetContext().Db().ExecutarSQL("select CODIGOEMPRESA from EMPRESA where CODIGOEMPRESA = :E with lock",
                                      {{"E", FCodigoEmpresa}});
    } catch (const kestro::db::EDatabaseError& e) {
        // Only a lock conflict is turned into the message about another workstation; any other
        // database error goes on unchanged, so its real cause is not hidden.
        if (e.ErroBanco() != kestro::db::TipoErroBanco::Bloqueio) throw;
        throw kestro::Exception(fmt::format("Os encargos da empresa {} estão sendo apurados em outra estação de "
                                            "trabalho. Aguarde o término e execute novamente.",
                                            FCodigoEmpresa));
    }
}

// Collects item codes with the reason for leaving them out. Executar calls it before the first
// pass, GerarEncargos skips the items found here in each pass, and the reasons are shown to the
// user at the end.
void TOvexDPApuracaoEncargos::CarregarRecusados() {
    // Items whose values would make a negative charge are left out with the reason; what was
    // stored for them stays as it was.
    FRecusados.clear();
    // The same parameters and filter serve the item query and both share queries, so :ITEM is
    // added only together with the text that uses it.
    kestro::db::NamedParams params{{"EMPRESA", FCodigoEmpresa}};
    std::string filtroItem;
    if (FIndividual) {
        filtroItem = " and CODIGOPATRIMONIOOBJCTB = :ITEM";
        params.push_back({"ITEM", FCodigoPat});
    }
    // The filter holds the bare column name because the share tables are queried without an alias.
    // This query joins two tables, so the name gets the POC prefix; in a company run the filter is
    // empty and the replacement does nothing.
    kestro::db::Database& db = GetContext().Db();
    auto itens = db.ExecutarSQL(
        "select POC.CODIGOPATRIMONIOOBJCTB, POC.CONTACTB, POC.VALORPATRIMONIO, POC.PERCENTENCARGO,"
        " POC.VALORENCARGOACUM, PE.LIMITEENCARGO from PATRIMONIOOBJCTB POC join PLANOESPEC PE"
        " on PE.CODIGOEMPRESA = POC.CODIGOEMPRESA and PE.CONTACTB = POC.CONTACTB"
        " where POC.CODIGOEMPRESA = :EMPRESA and PE.TIPOENCARGO <> 1 and (POC.VALORPATRIMONIO < 0 or"
        " POC.PERCENTENCARGO < 0 or POC.VALORENCARGOACUM < 0 or PE.LIMITEENCARGO < 0)" +
            kestro::ReplaceAll(filtroItem, "CODIGOPATRIMONIOOBJCTB", "POC.CODIGOPATRIMONIOOBJCTB"),
        params);
    const auto valor = [](const kestro::db::SQLDataSet& ds, const char* campo) {
        return kestro::FormatarValorBr(ds.FieldByName(campo).AsFloat(), 2);
    };
    // Each row gives one reason even when several values are negative, and the account's limit is
    // tested first. An item with value -500 and rate -10 is reported for its value only. The last
    // branch needs no test: the query returned the row because one of the four is negative, and
    // three have been ruled out.
    for (itens->First(); !itens->Eof(); itens->Next()) {
        const std::int64_t item = itens->FieldByName("CODIGOPATRIMONIOOBJCTB").AsInteger();
        std::string motivo;
        if (itens->FieldByName("LIMITEENCARGO").AsFloat() < 0)
            motivo = fmt::format("limite de encargo negativo na conta {} ({})",
                                 itens->FieldByName("CONTACTB").AsInteger(), valor(*itens, "LIMITEENCARGO"));
        else if (itens->FieldByName("VALORPATRIMONIO").AsFloat() < 0)
            motivo = fmt::format("valor negativo ({})", valor(*itens, "VALORPATRIMONIO"));
        else if (itens->FieldByName("PERCENTENCARGO").AsFloat() < 0)
            motivo = fmt::format("percentual de encargo negativo ({})", valor(*itens, "PERCENTENCARGO"));
        else
            motivo = fmt::format("encargo acumulado negativo ({})", valor(*itens, "VALORENCARGOACUM"));
        FRecusados.emplace(item, motivo);
    }
    const std::pair<const char*, const TnTabelasRateioAntigo*> rateios[] = {
        {"pEncargoCCusto", &RateioCentroCusto}, {"pEncargoLFisico", &RateioLocalFisico}};
    for (const auto& [alias, t] : rateios) {
        // Negative shares matter only for a split that was asked for. With pEncargoCCusto off, an
        // item with a bad cost-centre share is still calculated.
        if (kestro::Trim(Param(alias)) != "1") continue;
        // Grouping gives one row per item, and min picks the lowest cost centre or location code
        // among its negative shares to name in the message. Such an item is left out of the ledger
        // pass as well, since all passes consult the same list.
        auto partilhas = db.ExecutarSQL(std::string("select CODIGOPATRIMONIOOBJCTB, min(") + t->Coluna + ") from " +
                                            t->TabelaAlocacao +
                                            " where CODIGOEMPRESA = :EMPRESA and (VALORPATRIMONIO < 0 or QUANTIDADE < 0)" +
                                            filtroItem + " group by CODIGOPATRIMONIOOBJCTB",
                                        params);
        for (partilhas->First(); !partilhas->Eof(); partilhas->Next())
            FRecusados.emplace(partilhas->Field(0).AsInteger(),
                               fmt::format("partilha negativa no {} {}", t->Descricao, partilhas->Field(1).AsInteger()));
    }
}

// The child belongs to the context, which creates it under the group "Apuracao"; callers borrow
// the reference and must not delete it. The cast fails when the class registered under that name
// does not take parameters, and the run stops with the name in the message.
kestro::TnDMPowerParam& TOvexDPApuracaoEncargos::Filho(TnPasso passo) {
    auto& dm = GetContext().CriarDM(NomeFilho(int(passo)), nullptr, "Apuracao");
    auto* processo = dynamic_cast<kestro::TnDMPowerParam*>(&dm);
    if (!processo) throw kestro::Exception(std::string("Classe não é um processo: ") + NomeFilho(int(passo)));
    return *processo;
}

// Builds the item query for a pass. Each use of the start date has its own parameter name, and the
// set differs by pass: INICIO4 exists only in the ledger query and INICIO5 only in the split
// queries, so GerarEncargos has to bind to match. The sums use a strict "before the start": a
// write-off dated on the first day belongs to the period and is not counted here.
std::string TOvexDPApuracaoEncargos::SqlItens(TnPasso passo) const {
    // Sums before the period: write-offs of the item and its ledger charges already calculated.
    std::string sql =
        "select POC.CODIGOPATRIMONIOOBJCTB, POC.CONTACTB, POC.VALORPATRIMONIO, POC.QUANTIDADE, POC.PERCENTENCARGO,"
        " PE.LIMITEENCARGO, POC.VALORENCARGOACUM, POC.DATALCTOPAT,"
        " (select sum(B.VALORBAIXA) from PATRIMONIOOBJBAIXA B where B.CODIGOEMPRESA = POC.CODIGOEMPRESA"
        "  and B.CODIGOPATRIMONIOOBJCTB = POC.CODIGOPATRIMONIOOBJCTB and B.DATABAIXA < :INICIO1) as VALORBAIXA,"
        " (select sum(B.QUANTIDADEBAIXA) from PATRIMONIOOBJBAIXA B where B.CODIGOEMPRESA = POC.CODIGOEMPRESA"
        "  and B.CODIGOPATRIMONIOOBJCTB = POC.CODIGOPATRIMONIOOBJCTB and B.DATABAIXA < :INICIO2) as QUANTIDADEBAIXA,"
        " (select sum(E.VALORENCARGO) from PATRIMONIOENCCTB E where E.CODIGOEMPRESA = POC.CODIGOEMPRESA"
        "  and E.CODIGOPATRIMONIOOBJCTB = POC.CODIGOPATRIMONIOOBJCTB and E.DATAINICIAL < :INICIO3) as VALORENCARGO"
        " from PATRIMONIOOBJCTB POC join PLANOESPEC PE on PE.CODIGOEMPRESA = POC.CODIGOEMPRESA"
        " and PE.CONTACTB = POC.CONTACTB"
        " where POC.CODIGOEMPRESA = :EMPRESA and PE.TIPOENCARGO <> 1 and POC.DATALCTOPAT <= :FIM";
    // Written-off items are charged no more: their remainder, if any, lives on in the item split off.
    if (passo == TnPasso::Ctb)
        sql += " and not exists (select 1 from PATRIMONIOOBJBAIXA B where B.CODIGOEMPRESA = POC.CODIGOEMPRESA"
               " and B.CODIGOPATRIMONIOOBJCTB = POC.CODIGOPATRIMONIOOBJCTB and B.DATABAIXA < :INICIO4)";
    // A split only concerns items that have shares, or split rows of an earlier run to replace:
    // for any other the calculator would find nothing to write or delete.
    if (passo != TnPasso::Ctb) {
        const TnTabelasRateioAntigo& t = passo == TnPasso::CCusto ? RateioCentroCusto : RateioLocalFisico;
        // Shares count whatever their date, split rows only from the period start on. An item
        // whose shares were all removed therefore still comes in while it has split rows in or
        // after the period.
        sql += std::string(" and (exists (select 1 from ") + t.TabelaAlocacao +
               " A where A.CODIGOEMPRESA = POC.CODIGOEMPRESA and A.CODIGOPATRIMONIOOBJCTB = POC.CODIGOPATRIMONIOOBJCTB)"
               " or exists (select 1 from " + t.TabelaEncargo +
               " S where S.CODIGOEMPRESA = POC.CODIGOEMPRESA and S.CODIGOPATRIMONIOOBJCTB = POC.CODIGOPATRIMONIOOBJCTB"
               " and S.DATAINICIAL >= :INICIO5))";
    }
    if (FIndividual) sql += " and POC.CODIGOPATRIMONIOOBJCTB = :ITEM";
    return sql + " order by POC.CODIGOPATRIMONIOOBJCTB";
}

// Runs one pass: selects the items, sets the child's parameters that stay the same for the whole
// pass, then for each item sets its own values and executes the child. Rows the calculator holds
// back are written at the end.
void TOvexDPApuracaoEncargos::GerarEncargos(TnPasso passo) {
    kestro::db::NamedParams params{{"INICIO1", FDataInicial}, {"INICIO2", FDataInicial}, {"INICIO3", FDataInicial},
                                   {"EMPRESA", FCodigoEmpresa}, {"FIM", FDataFinal}};
    // Binds just the name that this pass's query contains.
    params.push_back({passo == TnPasso::Ctb ? "INICIO4" : "INICIO5", FDataInicial});
    if (FIndividual) params.push_back({"ITEM", FCodigoPat});
    auto itens = GetContext().Db().ExecutarSQL(SqlItens(passo), params);
    // With nothing selected the child is not even created.
    if (itens->RecordCount() == 0) return;

    kestro::TnDMPowerParam& filho = Filho(passo);
    // The child can still hold the values of an earlier run, so it is emptied before the common
    // parameters are set. Those set in the loop below are overwritten for each item.
    filho.LimparParamsINI();
    filho.SetParam("pIndividual", FIndividual ? "1" : "0");
    filho.SetParam("pGravarEncargo", FGravarEncargo ? "1" : "0");
    filho.SetParam("pCodigoEmpresa", std::to_string(FCodigoEmpresa));
    filho.SetParam("pDataInicial", FDataInicial.FormatBr());
    filho.SetParam("pDataFinal", FDataFinal.FormatBr());
    // The monthly run reads what the calculators need once for the company (a single item reads its own).
    filho.SetParam("pLote", FIndividual ? "" : FLote);
    // The total is the number of selected items, so every path that skips one in the loop must
    // also advance the progress, or the bar would stop short.
    if (FExibirProgresso) {
        GetProgresso().ConfigurarProgressoTotal(itens->RecordCount());
        GetProgresso().SetTextoTotal(TextoProgresso(int(passo)));
    }
    const Fixo4 cem = Fixo4::FromInt(100);
    for (itens->First(); !itens->Eof(); itens->Next()) {
        // Cancelling is checked between items. The exception leaves Executar before its savepoint
        // is released, so a cancelled month is not kept half done.
        if (Cancelado()) throw kestro::EAbort();
        if (FRecusados.count(itens->FieldByName("CODIGOPATRIMONIOOBJCTB").AsInteger())) {
            if (FExibirProgresso) GetProgresso().IncProgressoTotal();
            continue;
        }
        Fixo4 valor = Campo(*itens, "VALORPATRIMONIO");
        Fixo4 baixas = Campo(*itens, "VALORBAIXA");
        Fixo4 limite = Campo(*itens, "LIMITEENCARGO");
        Fixo4 acumulado = Campo(*itens, "VALORENCARGOACUM");
        Fixo4 calculado = Campo(*itens, "VALORENCARGO");
        // Only the ledger pass leaves out items with nothing more to charge. The split passes hand
        // over each item not refused, because a fully charged one may still have rows to split or
        // old split rows to replace.
        if (passo == TnPasso::Ctb) {
            // What remains after write-offs before the period; zero or less leaves no value to
            // charge.
            Fixo4 base = (valor - baixas).Round2();
            if (base <= Fixo4{}) {
                if (FExibirProgresso) GetProgresso().IncProgressoTotal();
                continue;
            }
            // Both raw values carry the fixed-point scale, so one scale and the 100 of the
            // percentage are divided out: a base of 1000.00 with a limit of 80 leaves 800.00
            // chargeable. The product is taken in 128 bits because two scaled numbers multiplied
            // can exceed 64.
            if (limite != cem) base = Fixo4::FromRatioCentavos(__int128(base.Raw()) * limite.Raw(), __int128(Fixo4::Escala) * 100);
            // Takes off both the charge accumulated on the item's own record and the ledger
            // charges dated before the period. With 800.00 chargeable, 500.00 accumulated and
            // 300.00 calculated, nothing is left and the item is skipped.
            Fixo4 resto = (base - acumulado).Round2() - calculado;
            if (resto <= Fixo4{}) { // fully charged
                if (FExibirProgresso) GetProgresso().IncProgressoTotal();
                continue;
            }
        }
        // All of these must be set before Executar, for each item: a value missed here would
        // silently be that of the previous item. The child gets the full value and the earlier
        // write-offs separately, not the base worked out above.
        filho.SetParam("pCodigoPatrimonioObjCtb", std::to_string(itens->FieldByName("CODIGOPATRIMONIOOBJCTB").AsInteger()));
        filho.SetParam("pContaCtb", std::to_string(itens->FieldByName("CONTACTB").AsInteger()));
        filho.SetParam("pValorPatrimonio", TextoFixo(valor));
        filho.SetParam("pQuantidade", std::to_string(itens->FieldByName("QUANTIDADE").AsInteger()));
        filho.SetParam("pValorEncargoAcum", TextoFixo(acumulado));
        filho.SetParam("pPercentEncargo", TextoFixo(Campo(*itens, "PERCENTENCARGO")));
        filho.SetParam("pLimiteEncargo", TextoFixo(limite));
        filho.SetParam("pDataAquisicao", itens->FieldByName("DATALCTOPAT").AsDate().FormatBr());
        filho.SetParam("pValorBaixaTotal", TextoFixo(baixas));
        filho.SetParam("pValorEncargoTotal", TextoFixo(calculado));
        // The quantity is an integer sum, so it does not go through Campo and needs its own null
        // test: no earlier write-offs means 0.
        const auto& qb = itens->FieldByName("QUANTIDADEBAIXA");
        filho.SetParam("pQuantidadeBaixas", std::to_string(qb.IsNull() ? 0 : qb.AsInteger()));
        filho.Executar();
        // Counted in the ledger pass only, so an item that also goes through both splits counts
        // once, and skipped items do not count.
        if (passo == TnPasso::Ctb) ++FItensApurados;
        if (FExibirProgresso) GetProgresso().IncProgressoTotal();
    }
    // The pass's rows are all written before the next pass reads them.
    if (auto* calculo = dynamic_cast<TOvexDPApurarEncargoBase*>(&filho)) calculo->GravarPendentes();
}

// Order matters here: lock, refused items, clearing of the month, the passes, then the record of
// the month. An error at any step leaves before Release and is rethrown to the caller.
void TOvexDPApuracaoEncargos::Executar() {
    FCancelar = false; // a new month: a cancel of an earlier run does not carry over
    FItensApurados = 0;
    TnDMPowerParam::Executar();
    FExibirProgresso = ParamInteiro("pExibirProgresso") == 1;
    // The object's address separates instances alive at the same time, and the counter separates
    // the runs of this one, so a calculator can tell that company data it read for an earlier run
    // no longer applies.
    FLote = std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" + std::to_string(++FExecucoes);
    // The destructor closes the progress display on every way out, by return, cancel or error. It
    // is declared before the display is opened, so a failure while opening is covered too.
    struct FimProgresso {
        TOvexDPApuracaoEncargos& P;
        ~FimProgresso() { P.ProgressoDestruir(); }
    } fimProgresso{*this};
    if (FExibirProgresso) GetProgresso().MostrarSimples();

    kestro::db::Database& db = GetContext().Db();
    try {
        // Its own write, or a savepoint inside the caller's: the month and its record stand together.
        kestro::db::Savepoint escrita(db);
        // Taken before anything is read, so that the checks and the passes see what another
        // workstation has finished writing. A run that only calculates has nothing to protect and
        // takes no lock.
        if (FGravarEncargo) TravarEmpresa();
        CarregarRecusados();
        pack::TOvexDMControleApuracao& apuracao = pack::ControleApuracao(GetContext());
        // A company run that stores results starts from a cleared month, so recalculating does not
        // add to the rows of the first run. An individual run leaves the company's month alone.
        if (!FIndividual && FGravarEncargo) apuracao.LimparApuracaoBD(FCodigoEmpresa, FDataInicial, FDataFinal, 3);
        if (kestro::Trim(Param("pEncargoCtb")) == "1") GerarEncargos(TnPasso::Ctb);
        if (kestro::Trim(Param("pEncargoCCusto")) == "1") GerarEncargos(TnPasso::CCusto);
        if (kestro::Trim(Param("pEncargoLFisico")) == "1") GerarEncargos(TnPasso::LFisico);
        // Recorded after all passes have succeeded. Individual runs and runs that store nothing do
        // not mark the month as calculated.
        if (!FIndividual && FGravarEncargo) apuracao.InserirPeriodoApuradoBD(FCodigoEmpresa, FDataInicial, FDataFinal);
        // The messages come after this point, so success is never announced for a write that then
        // fails to be released. Refused items are only warnings: the run still ends with the
        // confirmation.
        escrita.Release();
        for (const auto& [item, motivo] : FRecusados)
            MsgTree(kestro::ntMsgAviso, fmt::format("Item {} não apurado: {}.", item, motivo));
        MsgTree(kestro::ntMsgConfirmacao, "Apuração dos encargos efetuada com sucesso.");
    } catch (const kestro::EAbort&) {
        // A cancel is passed on without an error message. Handlers are tried in order, so this one
        // must stay ahead of the general one.
        throw;
    } catch (const std::exception& e) {
        // The message tells the user, and the rethrow tells the caller, who may hold an outer
        // transaction and has to know that the month was not written.
        MsgTree(kestro::ntMsgErro, std::string("Problema na apuração dos encargos. ") + e.what());
        throw;
    }
}

KESTRO_REGISTER_CLASS(TOvexDPApuracaoEncargos, Process)

} // namespace ovex
