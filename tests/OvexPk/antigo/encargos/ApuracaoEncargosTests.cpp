// The legacy charge calculation through its classes created by name from the loaded plug-in: one
// item's month, a company's month with its splits, the run over companies and months, and the
// clearing, each checked in the tables.
#include "pack/PackFixture.h"

#include "kestro/app/PluginLoader.h"
#include "kestro/core/Clock.h"
#include "kestro/core/Date.h"
#include "kestro/core/Interrupcao.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/process/JobRunner.h"
#include "kestro/ui/ScriptedUserInterface.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <sstream>
#include <thread>

namespace ovex::test {
namespace {

using kestro::Date;
using testing::HasSubstr;

// Takes day, month, year, the order in which the expected texts write dates, and turns it round
// for FromYMD: D(15, 6, 2020) is 15/06/2020.
Date D(int d, int m, int y) { return Date::FromYMD(y, m, d); }

// Gives each test two companies with the same chart and the legacy processes loaded from the
// plug-in. Tests insert items and splits, run a process by class name, then compare the stored
// rows, the closed months and the message tree as lists of text.
class ApuracaoAntiga : public PackFixture {
protected:
    void SetUp() override {
        PackFixture::SetUp();
        // A fatal failure here keeps the test body from running, and the loader's own reasons are
        // printed with it, so a plug-in that does not load is not mistaken for a wrong
        // calculation.
        ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(OVEX_PK_PLUGIN))
            << testing::PrintToString(Ctx().Plugins().Falhas());
        // Both companies get the same codes, so a run over 1 and 2 must keep rows apart by company
        // and not by establishment or account.
        for (int empresa : {1, 2}) {
            Inserir("EMPRESA", {{"CODIGOEMPRESA", empresa}, {"NOMEEMPRESA", fmt::format("Empresa {}", empresa)}});
            Inserir("ESTAB", {{"CODIGOEMPRESA", empresa}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}});
            // Account 101 is charged; 102 is not (charge type 1).
            Inserir("PLANOESPEC", {{"CODIGOEMPRESA", empresa}, {"CONTACTB", 101}, {"TIPOCONTA", 2}, {"CONTAIMOB", 1},
                                   {"TIPOENCARGO", 2}, {"LIMITEENCARGO", 100}});
            Inserir("PLANOESPEC", {{"CODIGOEMPRESA", empresa}, {"CONTACTB", 102}, {"TIPOCONTA", 2}, {"CONTAIMOB", 1},
                                   {"TIPOENCARGO", 1}, {"LIMITEENCARGO", 100}});
            // Cost centres are in use from January 2024, the date the tests also give their
            // splits.
            InserirCfgEmpresaPat(empresa, {{"UTILCENTROCUSTO", "1"}, {"INICIOUTILCENTROCUSTO", D(1, 1, 2024)}});
        }
        // The context uses this member from here on; being part of the fixture, it lives past
        // TearDown.
        Ctx().SetUI(&FUi);
    }
    // The order is required: processes go first because the code of their destructors is in the
    // plug-in, then what the class registry still owns, then the plug-ins themselves. The base
    // fixture closes last, since the earlier steps still use its context.
    void TearDown() override {
        FProcessos.clear();
        Ctx().Classes().DestroyAllOwned();
        Ctx().Plugins().DescarregarTodos();
        PackFixture::TearDown();
    }

    // A legacy item of 1,200.00 at 12 % a year (12.00 a month) acquired on `aquisicao`.
    void Item(int empresa, std::int64_t item, Date aquisicao, double valor = 1200, std::int64_t conta = 101,
              double acumulado = 0) {
        // The same number is used for the item and for its accounting record, so a test can speak
        // of \"item 7\" in either table.
        Inserir("PATRIMONIOOBJ", {{"CODIGOEMPRESA", empresa}, {"CODIGOPATRIMONIOOBJ", item}, {"TIPOPATRIMONIO", 1},
                                  {"DATALCTOPAT", aquisicao}, {"QUANTIDADE", 10}, {"VALORPATRIMONIO", valor},
                                  {"DACONCREDITO", 1}, {"DESCRPATRIMONIO", "Item"}});
        // At 12 % a year, 1,200.00 gives 144.00 a year and 12.00 a month, the figure most expected
        // rows start from. Passing `acumulado` equal to `valor` makes an item with nothing left to
        // charge.
        Inserir("PATRIMONIOOBJCTB",
                {{"CODIGOEMPRESA", empresa}, {"CODIGOPATRIMONIOOBJCTB", item}, {"CODIGOPATRIMONIOOBJ", item},
                 {"CODIGOESTAB", 1}, {"CONTACTB", conta}, {"NUMEROITEM", item}, {"NUMEROADICAO", 0},
                 {"DATALCTOPAT", aquisicao}, {"QUANTIDADE", 10}, {"VALORPATRIMONIO", valor}, {"PERCENTENCARGO", 12},
                 {"VALORENCARGOACUM", acumulado}, {"BAIXADO", "0"}, {"CODIGOUSUARIO", 1},
                 {"DATAHORAUSUARIO", kestro::DateTime(D(1, 1, 2024))}, {"ORIGEMDADO", 2}});
    }
    // One centre's share of an item. Nothing here checks the total, so the caller keeps the shares
    // in step with the item, as with 700 + 500 = 1,200 and 6 + 4 = 10 units.
    void Partilha(int empresa, std::int64_t item, std::int64_t centro, Date data, double valor, int quantidade) {
        Inserir("PATRIMONIOOBJCCUSTO", {{"CODIGOEMPRESA", empresa}, {"CODIGOPATRIMONIOOBJCTB", item},
                                        {"CODIGOCENTROCUSTO", centro}, {"DATALCTOPAT", data}, {"QUANTIDADE", quantidade},
                                        {"VALORPATRIMONIO", valor}, {"CODIGOUSUARIO", 1},
                                        {"DATAHORAUSUARIO", kestro::DateTime(data)}});
    }

    // Keeps every process alive until TearDown. The vector holds owning pointers, so a reference
    // returned earlier stays good when it grows, and FProcessos.back() is the process created
    // last.
    kestro::TnDMPowerParam& Processo(const std::string& classe) {
        FProcessos.push_back(kestro::CriarProcessoNovo(Ctx(), classe));
        return *FProcessos.back();
    }
    // The stored rows of a charge table as "item dd/mm-dd/mm valor".
    std::vector<std::string> Linhas(const std::string& tabela, const std::string& codigo = "CONTACTB") {
        // `codigo` is a column name placed straight into the statement: CONTACTB for the charge
        // table, CODIGOCENTROCUSTO for the cost-centre one. Its value comes second in each line,
        // as in \"7 101 01/03-10/03 3.87\". Rows of all companies are read together, and the year
        // is cut from the dates.
        std::vector<std::string> linhas;
        auto ds = Db().ExecutarSQL("select CODIGOPATRIMONIOOBJCTB, " + codigo + ", DATAINICIAL, DATAFINAL, VALORENCARGO from " +
                                   tabela + " order by CODIGOPATRIMONIOOBJCTB, " + codigo + ", DATAINICIAL");
        for (ds->First(); !ds->Eof(); ds->Next())
            linhas.push_back(fmt::format("{} {} {}-{} {:.2f}", ds->FieldByName("CODIGOPATRIMONIOOBJCTB").AsInteger(),
                                         ds->FieldByName(codigo).AsInteger(),
                                         ds->FieldByName("DATAINICIAL").AsDate().FormatBr().substr(0, 5),
                                         ds->FieldByName("DATAFINAL").AsDate().FormatBr().substr(0, 5),
                                         ds->FieldByName("VALORENCARGO").AsFloat()));
        return linhas;
    }
    // The months recorded as calculated for one company, oldest first, as \"01/2024\". Tests read
    // it beside the charge rows, since a month must be recorded and charged together or not at
    // all.
    std::vector<std::string> Meses(int empresa) {
        std::vector<std::string> meses;
        auto ds = Db().ExecutarSQL("select DATAINICIAL from PERIODOAPURADOPAT where CODIGOEMPRESA = :E order by 1",
                                   {{"E", empresa}});
        for (ds->First(); !ds->Eof(); ds->Next()) meses.push_back(ds->FieldByName("DATAINICIAL").AsDate().FormatMesAno());
        return meses;
    }
    // The company-month worker as the run drives it.
    bool ApurarMes(int empresa, Date inicio, bool centros = false) {
        // A new process for each call, left at the back of FProcessos so that the caller can still
        // read its messages after a failure.
        auto& p = Processo("TOvexDPApuracaoEncargos");
        p.LimparParamsINI();
        // `inicio` must be the first day of a month: the end is derived from it, 01/03/2024 giving
        // 31/03/2024, and the worker refuses a period that is not a whole month. Only `centros`
        // decides whether the split by cost centre is calculated too.
        for (auto [alias, valor] : std::vector<std::pair<const char*, std::string>>{
                 {"pIndividual", "0"}, {"pGravarEncargo", "1"}, {"pExibirProgresso", "0"}, {"pEncargoCtb", "1"},
                 {"pEncargoCCusto", centros ? "1" : "0"}, {"pEncargoLFisico", "0"},
                 {"pCodigoEmpresa", std::to_string(empresa)}, {"pDataInicial", inicio.FormatBr()},
                 {"pDataFinal", kestro::EndOfTheMonth(inicio).FormatBr()}})
            p.SetParam(alias, valor);
        // Executar reports a refusal by throwing. It is reduced to false here, so a test that
        // cares about the reason looks for it in Arvore(*FProcessos.back()).
        try {
            p.Executar();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    // Flattens the message tree, each parent before its children. A line is two spaces per level,
    // the number of the message type, a space and the text, so an expectation beginning with \"1
    // \" checks the type as well.
    std::vector<std::string> Arvore(kestro::TnDMPowerParam& p) {
        std::vector<std::string> linhas;
        // Held in a std::function because the lambda has to call itself by name, which is also why
        // it captures by reference.
        std::function<void(const kestro::TnMsgNode&)> walk = [&](const kestro::TnMsgNode& n) {
            linhas.push_back(std::string(n.Depth() * 2, ' ') + std::to_string(int(n.Tipo())) + " " + n.Texto());
            for (std::size_t i = 0; i < n.ChildCount(); ++i) walk(n.Child(i));
        };
        for (std::size_t i = 0; i < p.GetMsgTree().RootCount(); ++i) walk(p.GetMsgTree().Root(i));
        return linhas;
    }

    // Scripted answers for the questions the processes ask; a test queues them before the run.
    kestro::ui::ScriptedUserInterface FUi;
    // Emptied in TearDown before the plug-ins are unloaded, and not left to the fixture's
    // destructor, which runs too late for that.
    std::vector<kestro::TnPtr<kestro::TnDMPowerParam>> FProcessos;
};

TEST_F(ApuracaoAntiga, MesDeUmItemComBaixaEPercentualDatado) {
    Item(1, 7, D(15, 6, 2020));
    // Half of the item leaves on 10 March: 5 of 10 units and 600.00 of 1,200.00. The day itself
    // still counts at the full value, so the second period starts on the 11th.
    Inserir("PATRIMONIOOBJBAIXA", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", 7}, {"SEQ", 1}, {"CODIGOESTAB", 1},
                                   {"CONTACTB", 101}, {"TIPOBAIXA", 1}, {"DATABAIXA", D(10, 3, 2024)},
                                   {"QUANTIDADE", 10}, {"VALORPATRIMONIO", 1200}, {"QUANTIDADEBAIXA", 5},
                                   {"VALORBAIXA", 600}, {"CODIGOUSUARIO", 1},
                                   {"DATAHORAUSUARIO", kestro::DateTime(D(10, 3, 2024))}, {"ORIGEMDADO", 2}, {"BAIXA", 1}});
    // A rate of 24 % starts on 21 March and takes the place of the item's own 12 %, cutting the
    // month a second time.
    Inserir("PATRIMONIOOBJPERC", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", 7}, {"DATAINICIAL", D(21, 3, 2024)},
                                  {"DATAFINAL", D(31, 12, 2024)}, {"PERCENTUAL", 24}});
    auto& calc = Processo("TOvexDPApurarEncObjPat");
    // The calculator gets the item's figures as parameters, written as a user would type them,
    // with a comma for decimals. The write-off and the dated rate are not among them: it finds
    // those in the tables.
    for (auto [alias, valor] : std::vector<std::pair<const char*, const char*>>{
             {"pIndividual", "0"}, {"pGravarEncargo", "1"}, {"pCodigoEmpresa", "1"}, {"pDataInicial", "01/03/2024"},
             {"pDataFinal", "31/03/2024"}, {"pCodigoPatrimonioObjCtb", "7"}, {"pContaCtb", "101"},
             {"pValorPatrimonio", "1200,00"}, {"pQuantidade", "10"}, {"pValorEncargoAcum", "0"},
             {"pPercentEncargo", "12"}, {"pLimiteEncargo", "100"}, {"pDataAquisicao", "15/06/2020"},
             {"pValorBaixaTotal", "0"}, {"pValorEncargoTotal", "0"}, {"pQuantidadeBaixas", "0"}})
        calc.SetParam(alias, valor);
    // At 1 % a month: 12.00 x 10 / 31 = 3.87, then 6.00 x 10 / 31 = 1.94. The last period has
    // 600.00 x 2 % = 12.00, the whole month's amount and not a share by days.
    calc.Executar();
    // 1st-10th at 1,200.00 (10 of 31 days), 11th-20th at 600.00 (10 days), 21st on the dated 2 % a month.
    EXPECT_THAT(Linhas("PATRIMONIOENCCTB"),
                testing::ElementsAre("7 101 01/03-10/03 3.87", "7 101 11/03-20/03 1.94", "7 101 21/03-31/03 12.00"));
    // No establishment was passed as a parameter, yet the rows carry establishment 1, the item's
    // own.
    EXPECT_EQ(Db().PegarValorCampo("PATRIMONIOENCCTB", "min(CODIGOESTAB)", "1 = 1").AsInteger(), 1);

    // A single-item calculation before the fiscal year returns no rows and writes nothing.
    calc.SetParam("pIndividual", "1");
    // The same process is used again and keeps its other parameters, pGravarEncargo among them, so
    // it is still asked to write and the count of three shows that it did not.
    calc.SetParam("pDataInicial", "01/12/2023");
    calc.SetParam("pDataFinal", "31/12/2023");
    calc.Executar();
    EXPECT_EQ(Linhas("PATRIMONIOENCCTB").size(), 3u);
}

TEST_F(ApuracaoAntiga, MesDaEmpresaComRateioPorCentroDeCusto) {
    Item(1, 1, D(15, 6, 2020));                   // charged, split 700 / 500 over two centres
    Item(1, 2, D(15, 6, 2020), 1200, 101, 1200);  // fully charged: skipped
    Item(1, 3, D(15, 6, 2020), 1200, 102);        // account without charges
    Item(1, 4, D(10, 3, 2024));                   // acquired on the 10th
    // The shares add up to the item's 1,200.00 and 10 units. Item 4 gets none, so it has a charge
    // row and no cost-centre row.
    Partilha(1, 1, 500, D(1, 1, 2024), 700, 6);
    Partilha(1, 1, 501, D(1, 1, 2024), 500, 4);
    // The fiscal year starts in March: its first month needs none before it.
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set DATAINICIALEXERC = '2024-03-01' where CODIGOEMPRESA = 1");
    // March is the only month calculated here, so it can be run a second time below without a
    // later month standing in the way.
    ASSERT_TRUE(ApurarMes(1, D(1, 3, 2024), true));
    // Items 2 and 3 leave no row. For item 4, 8.13 is 12.00 x 21 / 31: the row is dated from the
    // 10th, but the charge covers the 21 days after it.
    EXPECT_THAT(Linhas("PATRIMONIOENCCTB"),
                testing::ElementsAre("1 101 01/03-31/03 12.00", "4 101 10/03-31/03 8.13"));
    // Each centre is charged on its own share: 1 % of 700.00 is 7.00 and 1 % of 500.00 is 5.00,
    // together the item's 12.00.
    EXPECT_THAT(Linhas("PATRIMONIOENCCCUSTO", "CODIGOCENTROCUSTO"),
                testing::ElementsAre("1 500 01/03-31/03 7.00", "1 501 01/03-31/03 5.00"));
    EXPECT_THAT(Meses(1), testing::ElementsAre("03/2024"));

    // Again: the month is replaced, not doubled.
    ASSERT_TRUE(ApurarMes(1, D(1, 3, 2024), true));
    EXPECT_EQ(Linhas("PATRIMONIOENCCTB").size(), 2u);
    EXPECT_EQ(Linhas("PATRIMONIOENCCCUSTO", "CODIGOCENTROCUSTO").size(), 2u);
}

TEST_F(ApuracaoAntiga, FalhaNoRateioNaoDeixaNadaDoMes) {
    Item(1, 1, D(15, 6, 2020));
    // A single centre with the whole item, enough to make the run insert into the cost-centre
    // table, where the trigger waits.
    Partilha(1, 1, 500, D(1, 1, 2024), 1200, 10);
    Db().ExecutarDDL("create exception E_TESTE 'falha de teste'");
    // The trigger makes the database itself refuse the insert, so the failure comes in the middle
    // of the writing and not from a check made beforehand.
    Db().ExecutarDDL("create trigger T_TESTE for PATRIMONIOENCCCUSTO before insert as begin exception E_TESTE; end");
    EXPECT_FALSE(ApurarMes(1, D(1, 1, 2024), true));
    // The database's own text reaches the message tree, although ApurarMes has swallowed the
    // exception.
    EXPECT_THAT(Arvore(*FProcessos.back()), testing::Contains(HasSubstr("falha de teste")));
    // Neither the charge rows nor the month's record remain, so both belong to the same
    // transaction as the split that failed.
    EXPECT_TRUE(Linhas("PATRIMONIOENCCTB").empty());
    EXPECT_TRUE(Meses(1).empty());
}

TEST_F(ApuracaoAntiga, ExecucaoSobreEmpresasEMeses) {
    Item(1, 1, D(15, 6, 2020));
    Item(2, 1, D(15, 6, 2020));
    auto& p = Processo("TOvexDPApurarEncargos");
    p.SetParam("pCompetInicial", "01/2024");
    p.SetParam("pCompetFinal", "03/2024");
    // Companies are given as a range; \"1-2\" covers both companies of the fixture.
    p.SetParam("pCodigoEmpresa", "1-2");
    ASSERT_TRUE(p.ExecutarPeloFramework());
    EXPECT_THAT(Meses(1), testing::ElementsAre("01/2024", "02/2024", "03/2024"));
    EXPECT_THAT(Meses(2), testing::ElementsAre("01/2024", "02/2024", "03/2024"));
    // Two companies, three months and one item each make six rows; Linhas does not filter by
    // company.
    EXPECT_EQ(Linhas("PATRIMONIOENCCTB").size(), 6u);

    // May without April: refused with the calendar-order message; February again: later months exist.
    auto& maio = Processo("TOvexDPApurarEncargos");
    // The last month stored is March, so April would be next and May leaves a gap. The return
    // value is not looked at in these refusals; the tree and the stored months are.
    maio.SetParam("pCompetInicial", "05/2024");
    maio.SetParam("pCompetFinal", "05/2024");
    maio.SetParam("pCodigoEmpresa", "1");
    maio.ExecutarPeloFramework();
    EXPECT_THAT(Arvore(maio), testing::Contains(HasSubstr(
                                  "As apurações devem seguir a ordem cronológica! É necessário apurar Abril/2024 para prosseguir!")));
    auto& fev = Processo("TOvexDPApurarEncargos");
    fev.SetParam("pCompetInicial", "02/2024");
    fev.SetParam("pCompetFinal", "02/2024");
    fev.SetParam("pCodigoEmpresa", "1");
    fev.ExecutarPeloFramework();
    EXPECT_THAT(Arvore(fev), testing::Contains(HasSubstr("Existem apurações em períodos posteriores ao informado.")));
    // Outside the fiscal year.
    auto& jan25 = Processo("TOvexDPApurarEncargos");
    // April alone would be the valid next month, but the range runs on into 2025. It is refused as
    // a whole: the months checked below still end in March, so April was not calculated on the
    // way.
    jan25.SetParam("pCompetInicial", "04/2024");
    jan25.SetParam("pCompetFinal", "01/2025");
    jan25.SetParam("pCodigoEmpresa", "1");
    jan25.ExecutarPeloFramework();
    EXPECT_THAT(Arvore(jan25),
                testing::Contains(HasSubstr("Período de apuração dos encargos fora do exercício social da empresa.")));
    EXPECT_THAT(Meses(1), testing::ElementsAre("01/2024", "02/2024", "03/2024"));
    // Outside the user's posting window: the refusal says why.
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set DATAINICIALLCTOUSU = '2024-01-01', DATAFINALLCTOUSU = '2024-03-31'");
    // April would be accepted by the calendar order, which leaves the window ending on 31/03/2024
    // as the reason for the refusal.
    auto& abril = Processo("TOvexDPApurarEncargos");
    abril.SetParam("pCompetInicial", "04/2024");
    abril.SetParam("pCompetFinal", "04/2024");
    abril.SetParam("pCodigoEmpresa", "1");
    abril.ExecutarPeloFramework();
    EXPECT_THAT(Arvore(abril), testing::Contains(HasSubstr(
                                   "Data inválida pois este usuário é limitado no módulo Patrimônio. Período liberado "
                                   "para lançamentos: 01/01/2024 a 31/03/2024.")));
    // Removes the window again so that the range cases below meet their own refusal and not this
    // one.
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set DATAINICIALLCTOUSU = null, DATAFINALLCTOUSU = null");
    EXPECT_THAT(Meses(1), testing::ElementsAre("01/2024", "02/2024", "03/2024"));

    // Ranges refused before anything runs: reversed, or reaching past the current month.
    kestro::FixedClock relogio(kestro::DateTime(D(10, 5, 2024)));
    // Fixes today at 10 May 2024, so that June is a future month whatever the day the test runs.
    // The context goes on using this local clock until ResetClock, which therefore has to come
    // before the end of the test.
    Ctx().SetClock(relogio);
    struct Caso { const char* inicio; const char* fim; const char* mensagem; };
    // The first range is reversed; the second starts in an acceptable month and ends one past the
    // current month. Neither is split into a part that could run.
    for (const Caso& c : std::vector<Caso>{{"05/2024", "04/2024", "A data inicial deve ser anterior a final."},
                                          {"04/2024", "06/2024", "Não é possível apurar competências posteriores ao mês atual."}}) {
        auto& r = Processo("TOvexDPApurarEncargos");
        r.SetParam("pCompetInicial", c.inicio);
        r.SetParam("pCompetFinal", c.fim);
        r.SetParam("pCodigoEmpresa", "1");
        // EXPECT and not ASSERT inside this loop: an early return would skip ResetClock and leave
        // the context with a clock that no longer exists.
        EXPECT_FALSE(r.ExecutarPeloFramework()) << c.mensagem;
        EXPECT_THAT(Arvore(r), testing::Contains(HasSubstr(c.mensagem)));
    }
    Ctx().ResetClock();
    EXPECT_THAT(Meses(1), testing::ElementsAre("01/2024", "02/2024", "03/2024"));
}

// What the menu's run refuses, the calculators reached by name (--job, or another module)
// refuse too, each value by its kind and each code by its register: nothing is written.
TEST_F(ApuracaoAntiga, ProcessosPorNomeRecusamParametrosRuinsSemGravar) {
    Item(1, 7, D(15, 6, 2020));
    using Params = std::vector<std::pair<std::string, std::string>>;
    // A complete set that calculates January for item 7. Each case changes one value in it, and
    // the end of the test runs it unchanged.
    const Params item{{"pIndividual", "0"}, {"pGravarEncargo", "1"}, {"pCodigoEmpresa", "1"},
                      {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/01/2024"}, {"pCodigoPatrimonioObjCtb", "7"},
                      {"pContaCtb", "101"}, {"pValorPatrimonio", "1200,00"}, {"pQuantidade", "10"},
                      {"pValorEncargoAcum", "0"}, {"pPercentEncargo", "12"}, {"pLimiteEncargo", "100"},
                      {"pDataAquisicao", "15/06/2020"}, {"pValorBaixaTotal", "0"}, {"pValorEncargoTotal", "0"},
                      {"pQuantidadeBaixas", "0"}};
    // The set for the whole company's month; it names no item, so a case about an item has to
    // bring its own set.
    const Params mes{{"pIndividual", "0"}, {"pGravarEncargo", "1"}, {"pEncargoCtb", "1"}, {"pCodigoEmpresa", "1"},
                     {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/01/2024"}};
    // One refusal: the class, the good parameters, the one value put in or added to them, and a
    // piece of the message expected.
    struct Caso {
        const char* Classe;
        Params Base;
        std::string Alias, Valor, Mensagem;
    };
    // 4294967297 is 2^32 + 1, which cut to 32 bits would become the registered company 1, so it
    // must be refused for its size. NaN and 1e300 are forms some number parsers accept, while the
    // 21-digit value is plain digits but too large. The cases with their own set move the start
    // date too and leave pDataFinal out, so that it is added: 31/12/2023 falls before the fiscal
    // year, and 31/03/2024 finds no February.
    const Caso casos[] = {
        {"TOvexDPApurarEncObjPat", item, "pCodigoEmpresa", "abc", "Valor inválido para o campo \"Empresa\""},
        {"TOvexDPApurarEncObjPat", item, "pCodigoEmpresa", "4294967297", "não cabe no campo \"Empresa\""},
        {"TOvexDPApurarEncObjPat", item, "pCodigoEmpresa", "9", "Campo \"Empresa\": o código 9 não está cadastrado."},
        {"TOvexDPApurarEncObjPat", item, "pCodigoPatrimonioObjCtb", "70",
         "Campo \"Item\": o código 70 não está cadastrado na empresa 1."},
        {"TOvexDPApurarEncObjPat", item, "pContaCtb", "555",
         "Campo \"Conta Contábil\": o código 555 não está cadastrado na empresa 1."},
        {"TOvexDPApurarEncObjPat", item, "pValorPatrimonio", "abc", "Valor inválido para o campo \"Valor Patrimônio\""},
        {"TOvexDPApurarEncObjPat", item, "pValorPatrimonio", "NaN", "Valor inválido para o campo \"Valor Patrimônio\""},
        {"TOvexDPApurarEncObjPat", item, "pValorPatrimonio", "1e300", "Valor inválido para o campo \"Valor Patrimônio\""},
        {"TOvexDPApurarEncObjPat", item, "pValorPatrimonio", "100000000000000000000",
         "não cabe no campo \"Valor Patrimônio\""},
        {"TOvexDPApurarEncObjPat", item, "pValorPatrimonio", "-1000", "não aceita valor negativo: -1.000,00"},
        {"TOvexDPApurarEncObjPat", item, "pLimiteEncargo", "-10", "não aceita valor negativo: -10,00"},
        {"TOvexDPApurarEncObjPat", item, "pQuantidade", "2,5", "Valor inválido para o campo \"Quantidade\""},
        {"TOvexDPApurarEncObjPat", item, "pDataInicial", "32/01/2024", "Valor inválido para o campo \"Data Inicial\""},
        {"TOvexDPApurarEncObjPat", item, "pDataFinal", "01/12/2023", "A data final deve ser igual ou posterior"},
        {"TOvexDPApuracaoEncargos", mes, "pCodigoEmpresa", "4294967297", "não cabe no campo"},
        {"TOvexDPApuracaoEncargos", mes, "pCodigoEmpresa", "9", "o código 9 não está cadastrado."},
        {"TOvexDPApuracaoEncargos", mes, "pDataFinal", "15/01/2024", "é feita mês a mês"},
        {"TOvexDPApuracaoEncargos", mes, "pDataFinal", "31/12/2023", "A data final deve ser igual ou posterior"},
        {"TOvexDPApuracaoEncargos",
         {{"pIndividual", "0"}, {"pGravarEncargo", "1"}, {"pEncargoCtb", "1"}, {"pCodigoEmpresa", "1"},
          {"pDataInicial", "01/12/2023"}},
         "pDataFinal", "31/12/2023", "fora do exercício social da empresa."},
        {"TOvexDPApuracaoEncargos",
         {{"pIndividual", "0"}, {"pGravarEncargo", "1"}, {"pEncargoCtb", "1"}, {"pCodigoEmpresa", "1"},
          {"pDataInicial", "01/03/2024"}},
         "pDataFinal", "31/03/2024", "É necessário apurar Fervereiro/2024 para prosseguir!"},
        {"TOvexDPApuracaoEncargos",
         {{"pIndividual", "0"}, {"pGravarEncargo", "1"}, {"pEncargoCtb", "1"}, {"pCodigoEmpresa", "1"},
          {"pDataInicial", "01/01/2030"}},
         "pDataFinal", "31/01/2030", "Não é possível apurar competências posteriores ao mês atual."},
        {"TOvexDPApuracaoEncargos",
         {{"pIndividual", "1"}, {"pGravarEncargo", "1"}, {"pEncargoCtb", "1"}, {"pCodigoEmpresa", "1"},
          {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/01/2024"}},
         "pCodigoPatrimonioObjCtb", "abc", "Valor inválido para o campo \"Item\""},
    };
    for (const Caso& c : casos) {
        // Names the case in each failure printed inside the loop, since all of them share the same
        // lines.
        SCOPED_TRACE(std::string(c.Classe) + " " + c.Alias + "=" + c.Valor);
        // A copy, so that the set kept in the case is not altered.
        Params params = c.Base;
        bool trocado = false;
        for (auto& [alias, valor] : params)
            if (alias == c.Alias) valor = c.Valor, trocado = true;
        // An alias absent from the set is added at the end; without this the value under test
        // would be lost and the case would check the good parameters.
        if (!trocado) params.push_back({c.Alias, c.Valor});
        std::ostringstream out, err;
        EXPECT_NE(kestro::ExecutarJob(Ctx(), c.Classe, params, out, err), 0);
        // The two streams are joined because the case is about the message being given, not about
        // which stream carries it.
        EXPECT_THAT(out.str() + err.str(), HasSubstr(c.Mensagem));
        // Checked after every case, so one that wrote something is caught here and cannot hide
        // behind the next.
        EXPECT_TRUE(Linhas("PATRIMONIOENCCTB").empty());
        EXPECT_TRUE(Meses(1).empty());
    }
    // The same values, good, are calculated.
    std::ostringstream out, err;
    // Shows that the refusals came from the changed value: with the set as it was, the same class
    // runs and returns 0.
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPApurarEncObjPat", item, out, err), 0) << out.str() << err.str();
    EXPECT_THAT(Linhas("PATRIMONIOENCCTB"), testing::ElementsAre("7 101 01/01-31/01 12.00"));
}

// Another workstation calculating the company: the month is refused at once with the reason, not
// after the work on a duplicate row.
TEST_F(ApuracaoAntiga, EmpresaEmApuracaoNoutraEstacaoERecusada) {
    Item(1, 1, D(15, 6, 2020));
    // A second connection plays the other workstation, as a lock held by the test's own connection
    // would not stand in the run's way.
    auto outra = OpenSecondConnection();
    outra->StartTransaction(1);
    // Locks the company's row and keeps it locked until the transaction ends, which is how a
    // calculation in progress looks from outside.
    outra->ExecutarSQL("select CODIGOEMPRESA from EMPRESA where CODIGOEMPRESA = 1 with lock");
    // Ends the other calculation half a second later by recording January and committing. A run
    // that waited for the lock would go on to find January already there and fail on the duplicate
    // with another message. The lambda uses `outra` by reference, so the thread must be joined
    // while it still exists.
    std::thread termina([&outra] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        outra->ExecutarSQLDireto("insert into PERIODOAPURADOPAT (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, "
                                 "DATAHORAUSUARIO) values (1, '2024-01-01', '2024-01-31', 1, CURRENT_TIMESTAMP)");
        outra->Commit(1);
    });
    // The result is kept and judged after the join, because leaving the test with the thread still
    // joinable would end the whole program.
    const bool ok = ApurarMes(1, D(1, 1, 2024));
    termina.join();
    EXPECT_FALSE(ok);
    EXPECT_THAT(Arvore(*FProcessos.back()),
                testing::Contains(HasSubstr("Os encargos da empresa 1 estão sendo apurados em outra estação de "
                                            "trabalho. Aguarde o término e execute novamente.")));
    // Only the charge table is expected empty: January is in the period table, put there by the
    // other connection.
    EXPECT_TRUE(Linhas("PATRIMONIOENCCTB").empty());
}

// Values that would make a negative charge leave the item out, with the reason in the tree, and
// its stored rows as they were; the other items are calculated.
TEST_F(ApuracaoAntiga, ItemComLimiteOuPartilhaNegativaFicaDeForaComOMotivo) {
    // An account like 101 except for its limit of -10, so the limit is the only reason to leave
    // its item out.
    Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1}, {"CONTACTB", 103}, {"TIPOCONTA", 2}, {"CONTAIMOB", 1},
                           {"TIPOENCARGO", 2}, {"LIMITEENCARGO", -10}});
    Item(1, 1, D(15, 6, 2020));
    Item(1, 2, D(15, 6, 2020), 1200, 103);
    Item(1, 3, D(15, 6, 2020));
    Partilha(1, 1, 500, D(1, 1, 2024), 1200, 10);
    // The shares still add up to the item, 1,500 - 300 = 1,200, so a check on the total would let
    // them through; the sign of one share is what counts.
    Partilha(1, 3, 500, D(1, 1, 2024), 1500, 10);
    Partilha(1, 3, 501, D(1, 1, 2024), -300, 0);
    // A January charge of 5.00 already stored for item 2. The run replaces the rows of the items
    // it calculates, so this one shows that an item left out is not cleared either.
    Inserir("PATRIMONIOENCCTB", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", 2}, {"CONTACTB", 103},
                                 {"DATAINICIAL", D(1, 1, 2024)}, {"DATAFINAL", D(31, 1, 2024)}, {"VALORENCARGO", 5},
                                 {"VALORPATRIMONIO", 1200}, {"QUANTIDADE", 10}, {"CODIGOESTAB", 1}});
    auto& p = Processo("TOvexDPApurarEncargos");
    p.SetParam("pCompetInicial", "01/2024");
    p.SetParam("pCompetFinal", "02/2024");
    p.SetParam("pCodigoEmpresa", "1");
    // Leaving items out does not fail the run: it succeeds, and the reasons are in the tree.
    ASSERT_TRUE(p.ExecutarPeloFramework());
    const auto arvore = Arvore(p);
    EXPECT_THAT(arvore, testing::Contains(HasSubstr("1 Item 2 não apurado: limite de encargo negativo na conta 103 "
                                                    "(-10,00).")));
    EXPECT_THAT(arvore, testing::Contains(HasSubstr("1 Item 3 não apurado: partilha negativa no centro de custo 501.")));
    // Two months are run but the reason for item 2 appears once, so it is not repeated month by
    // month.
    EXPECT_EQ(std::count_if(arvore.begin(), arvore.end(), [](const std::string& l) { return l.find("Item 2") != l.npos; }),
              1);
    // Item 1 is charged in both months, the same 12.00 for 31 days and for 29, since a full month
    // is not counted by days. Item 2 keeps its 5.00 and item 3 has nothing.
    EXPECT_THAT(Linhas("PATRIMONIOENCCTB"),
                testing::ElementsAre("1 101 01/01-31/01 12.00", "1 101 01/02-29/02 12.00", "2 103 01/01-31/01 5.00"));
    EXPECT_THAT(Linhas("PATRIMONIOENCCCUSTO", "CODIGOCENTROCUSTO"),
                testing::ElementsAre("1 500 01/01-31/01 12.00", "1 500 01/02-29/02 12.00"));
    // Both months are recorded as calculated even though two items were left out of them.
    EXPECT_THAT(Meses(1), testing::ElementsAre("01/2024", "02/2024"));
}

// Each month commits by itself: an interruption after January keeps January, and the message
// says so instead of "nada foi gravado".
TEST_F(ApuracaoAntiga, InterrupcaoDepoisDeUmMesDizOQueFicouGravado) {
    Item(1, 1, D(15, 6, 2020));
    auto& p = Processo("TOvexDPApurarEncargos");
    p.SetParam("pCompetInicial", "01/2024");
    p.SetParam("pCompetFinal", "03/2024");
    p.SetParam("pCodigoEmpresa", "1");
    // Ctrl-C as soon as the first month is done.
    p.GetMsgTree().SetObserver([](const kestro::TnMsgNode& n) {
        if (n.Texto().rfind("Apurando 01/01/2024", 0) == 0) kestro::Interromper(SIGINT);
    });
    EXPECT_FALSE(p.ExecutarPeloFramework());
    // The message is read before the interruption is cleared, because clearing also forgets the
    // months done: the last check finds the general text again.
    const std::string mensagem = kestro::MensagemInterrupcao();
    // The interruption is not tied to one process object, so it is cleared here to keep it from
    // stopping whatever runs next in the same program.
    kestro::LimparInterrupcao();
    EXPECT_EQ(mensagem, "Operação interrompida. Meses apurados antes da interrupção: 01/2024 (empresa 1). O mês em "
                        "andamento foi desfeito.");
    // February had no time to be stored and March was not begun; January's month and charge row
    // were already committed.
    EXPECT_THAT(Meses(1), testing::ElementsAre("01/2024"));
    EXPECT_THAT(Linhas("PATRIMONIOENCCTB"), testing::ElementsAre("1 101 01/01-31/01 12.00"));
    EXPECT_EQ(kestro::MensagemInterrupcao(), "Operação interrompida; nada foi gravado.");
}

TEST_F(ApuracaoAntiga, LimpezaDoUltimoMesParaTras) {
    Item(1, 1, D(15, 6, 2020));
    // In calendar order, as each month is refused until the one before it has been calculated.
    // ASSERT stops the test here, since the clearing means nothing without all three.
    for (int mes : {1, 2, 3}) ASSERT_TRUE(ApurarMes(1, D(1, mes, 2024)));
    // Queued before the run that will ask; the second clearing needs an answer of its own.
    FUi.AnswerButton(0);
    auto& fev = Processo("TOvexDPLimparApuracaoEncargos");
    // February alone cannot be cleared while March is stored, as that would leave a gap in the
    // months.
    fev.SetParam("pCompetInicial", "02/2024");
    fev.SetParam("pCompetFinal", "02/2024");
    fev.SetParam("pCodigoEmpresa", "1");
    EXPECT_FALSE(fev.ExecutarPeloFramework()); // the only company refused: no success
    EXPECT_THAT(Arvore(fev), testing::Contains(HasSubstr(
                                 "Existem apurações superiores a competência final, não foi possível limpar a apuração!")));
    EXPECT_EQ(Meses(1).size(), 3u);

    FUi.AnswerButton(0);
    auto& ultimos = Processo("TOvexDPLimparApuracaoEncargos");
    // Reaching up to March, the last month stored, the range has nothing after it and both months
    // go.
    ultimos.SetParam("pCompetInicial", "02/2024");
    ultimos.SetParam("pCompetFinal", "03/2024");
    ultimos.SetParam("pCodigoEmpresa", "1");
    ASSERT_TRUE(ultimos.ExecutarPeloFramework());
    EXPECT_THAT(Meses(1), testing::ElementsAre("01/2024"));
    // The charge rows go with their months: of the three stored, only January's is left.
    EXPECT_THAT(Linhas("PATRIMONIOENCCTB"), testing::ElementsAre("1 101 01/01-31/01 12.00"));
    EXPECT_THAT(Arvore(ultimos), testing::Contains(HasSubstr("Limpeza terminada com sucesso!")));
}

} // namespace
} // namespace ovex::test
