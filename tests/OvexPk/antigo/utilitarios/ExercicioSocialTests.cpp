// The fiscal-year close and extension of the legacy structure, created by name from the loaded
// plug-in, over the fixture's company: every table the close touches checked after it, a failure
// half-way that leaves everything as it was, the refusals, job mode, and the extension's count.
#include "OvexPk/antigo/saldos/SaldosFixture.h"

#include "kestro/db/Database.h"
#include "kestro/process/JobRunner.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace ovex::test {
namespace {

using kestro::ui::Botao;
using testing::ElementsAre;
using testing::HasSubstr;

// FEncerrar is what ties the helpers together: Encerrar sets it, and Texto reads the messages of
// the process it points to. A test that runs the close by another way has to set it first.
class ExercicioSocial : public SaldosFixture {
protected:
    // Rows of a query as text, dates and money as a person reads them.
    std::vector<std::string> Consulta(const std::string& sql) {
        std::vector<std::string> linhas;
        // Reads whatever columns the query returns, in their order, so one helper serves both
        // chosen columns and whole tables.
        const auto ds = Db().ExecutarSQL(sql);
        for (int r = 0; r < ds->RecordCount(); ++r) {
            std::vector<std::string> valores;
            for (const kestro::Value& v : ds->Row(std::size_t(r))) {
                // A null becomes an empty text, which is why some expected rows show nothing
                // between two bars. After the trim a blank string reads the same, so the two
                // cannot be told apart here.
                if (v.IsNull()) valores.push_back("");
                else if (v.Type() == kestro::ValueType::Date) valores.push_back(v.AsDate().FormatBr());
                else if (v.Type() == kestro::ValueType::Float) valores.push_back(fmt::format("{:.2f}", v.AsFloat()));
                else valores.push_back(kestro::Trim(v.AsString()));
            }
            linhas.push_back(kestro::Join(valores, " | "));
        }
        return linhas;
    }
    // Everything the close may touch, of both companies.
    std::vector<std::string> Tudo() {
        // A snapshot to compare before and after. Each line carries its table's name, so a
        // difference shows where it happened.
        std::vector<std::string> tudo;
        for (const char* t : {"PATRIMONIOOBJCTB", "PATRIMONIOOBJ", "PATRIMONIOOBJBAIXA", "PATRIMONIOOBJCCUSTO",
                              "PATRIMONIOOBJLFISICO", "PATRIMONIOOBJPERC", "PATRIMONIOOBJGRUPO", "PATRIMONIOENCCTB",
                              "PATRIMONIOENCCCUSTO", "PATRIMONIOENCLFISICO", "CFGEMPRESAPAT", "PERIODOAPURADOPAT"}) {
            std::vector<std::string> linhas = Consulta(std::string("select * from ") + t);
            // The queries have no order of their own, and the database may return the rows
            // differently after a rollback or a rewrite. Sorting keeps the comparison to content
            // alone.
            std::sort(linhas.begin(), linhas.end());
            for (const std::string& l : linhas) tudo.push_back(std::string(t) + ": " + l);
        }
        return tudo;
    }
    // Always closes company 1, with extra added after it. Nothing is replaced, so another company
    // cannot be given through extra without naming the parameter twice; the test that needs
    // company 3 calls Rodar itself.
    bool Encerrar(const std::vector<std::pair<std::string, std::string>>& extra = {}) {
        FEncerrar = &Processo("TOvexDPEncerrarPeriodoExercSocial");
        std::vector<std::pair<std::string, std::string>> params{{"pCodigoEmpresa", "1"}};
        params.insert(params.end(), extra.begin(), extra.end());
        return Rodar(*FEncerrar, params);
    }
    std::string Texto() { return testing::PrintToString(Mensagens(*FEncerrar)); }

    kestro::TnDMPowerParam* FEncerrar = nullptr;
};

TEST_F(ExercicioSocial, EncerramentoDobraOsEncargosEAbreOAnoSeguinte) {
    // Taken before the close and compared at the end, to show that closing company 1 leaves the
    // charges of company 2 alone.
    const std::vector<std::string> outraEmpresa =
        Consulta("select * from PATRIMONIOENCCTB where CODIGOEMPRESA = 2 order by DATAINICIAL");
    FUi.AnswerButton(Botao::Sim);
    ASSERT_TRUE(Encerrar()) << Texto();
    // No end date was given, so the new year starts the day after the old end, 31/12/2024, and
    // runs for twelve months.
    EXPECT_THAT(Texto(), HasSubstr("5 Alterações efetuadas com sucesso, novo Exercício Social: 01/01/2025 á 31/12/2025"));

    // Items 3 (split), 5 (written off) and 7 (merged) are gone; the others carry the year's charges.
    EXPECT_THAT(Consulta("select CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJCTBORI, BAIXADO, VALORENCARGOACUM, "
                         "CODIGOUSUARIO from PATRIMONIOOBJCTB where CODIGOEMPRESA = 1 order by 1"),
                ElementsAre("1 |  | 0 | 220.00 | 3", "2 |  | 0 | 220.00 | 3", "4 |  | 0 | 72.00 | 3",
                            "6 |  | 0 | 112.00 | 3", "8 |  | 0 | 0.00 | 3"));
    // These are not the item numbers: 3 stays here although item 3 is gone, and 4 is absent
    // although item 4 stays.
    EXPECT_THAT(Consulta("select CODIGOPATRIMONIOOBJ from PATRIMONIOOBJ where CODIGOEMPRESA = 1 order by 1"),
                ElementsAre("1", "2", "3", "6", "8"));
    // Item 6's partial write-off left the rest in it: the item stays, and so does its write-off.
    EXPECT_THAT(Consulta("select CODIGOPATRIMONIOOBJCTB, SEQ from PATRIMONIOOBJBAIXA where CODIGOEMPRESA = 1"),
                ElementsAre("6 | 1"));
    // One row is left for each of the five remaining items, and it keeps its own date from 2023 or
    // 2024 and is not moved to the start of the new year.
    EXPECT_THAT(Consulta("select CODIGOPATRIMONIOOBJCTB, CODIGOCENTROCUSTO, DATALCTOPAT, CODIGOUSUARIO from "
                         "PATRIMONIOOBJCCUSTO where CODIGOEMPRESA = 1 order by 1, 2"),
                ElementsAre("1 | 5 | 10/06/2023 | 3", "2 | 7 | 01/08/2024 | 3", "4 | 5 | 31/05/2024 | 3",
                            "6 | 7 | 01/07/2023 | 3", "8 | 7 | 01/03/2024 | 3"));
    EXPECT_THAT(Consulta("select CODIGOPATRIMONIOOBJCTB, CODIGOLOCALFISICO from PATRIMONIOOBJLFISICO"),
                ElementsAre("1 | 8"));
    // A percentage that reaches into the new year still rules it.
    EXPECT_THAT(Consulta("select CODIGOPATRIMONIOOBJCTB, DATAINICIAL, DATAFINAL from PATRIMONIOOBJPERC"),
                ElementsAre("2 | 01/07/2024 | 30/06/2025"));
    // No company filter here: the whole table must be empty.
    EXPECT_THAT(Consulta("select * from PATRIMONIOOBJGRUPO"), testing::IsEmpty());
    // The year's charges are cleared once their totals are in the items, as the accumulated values
    // checked above show.
    for (const char* t : {"PATRIMONIOENCCTB", "PATRIMONIOENCCCUSTO", "PATRIMONIOENCLFISICO"})
        EXPECT_THAT(Consulta(std::string("select * from ") + t + " where CODIGOEMPRESA = 1"), testing::IsEmpty()) << t;
    // The company uses cost centres, not locations: only the first start moves.
    EXPECT_THAT(Consulta("select CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, INICIOUTILCENTROCUSTO, "
                         "INICIOUTILLOCALFISICO from CFGEMPRESAPAT order by 1"),
                ElementsAre("1 | 01/01/2025 | 31/12/2025 | 01/01/2025 | 01/01/2023", "2 | 01/01/2024 | 31/12/2024 |  | "));
    // The record of the twelve calculated months stays, although the charges calculated in them
    // are deleted.
    EXPECT_EQ(Consulta("select * from PERIODOAPURADOPAT where CODIGOEMPRESA = 1").size(), 12u);
    EXPECT_EQ(Consulta("select * from PATRIMONIOENCCTB where CODIGOEMPRESA = 2 order by DATAINICIAL"), outraEmpresa);
}

TEST_F(ExercicioSocial, FalhaNoMeioDeixaTudoComoEstava) {
    Db().ExecutarDDL("CREATE EXCEPTION E_FALHA_TESTE 'falha no meio do encerramento'");
    // Breaks the close at its first delete from this table. Whatever it had already changed in the
    // others must then be undone.
    Db().ExecutarDDL("CREATE TRIGGER T_FALHA_TESTE FOR PATRIMONIOOBJ BEFORE DELETE AS BEGIN EXCEPTION E_FALHA_TESTE; END");
    Db().ClearStatementCache();
    // Taken after the trigger is created and before the close, so the close is the only thing that
    // could make a difference.
    const std::vector<std::string> antes = Tudo();
    FUi.AnswerButton(Botao::Sim);
    EXPECT_FALSE(Encerrar());
    EXPECT_THAT(Texto(), HasSubstr("Não foi possivél encerrar período de exercício social da empresa selecionada"));
    // The text of the trigger's exception reaches the person together with the general message,
    // which also proves that the close failed at the intended point.
    EXPECT_THAT(Texto(), HasSubstr("falha no meio do encerramento"));
    EXPECT_EQ(Tudo(), antes);
}

TEST_F(ExercicioSocial, RecusasNaoMudamNada) {
    // A company with no row in the configuration table, and so with no fiscal year to close.
    Inserir("EMPRESA", {{"CODIGOEMPRESA", 3}, {"NOMEEMPRESA", "Sem configuração"}});
    const std::vector<std::string> antes = Tudo();

    // Set by hand because Encerrar is not used for company 3, and Texto would otherwise have no
    // process to read.
    FEncerrar = &Processo("TOvexDPEncerrarPeriodoExercSocial");
    EXPECT_FALSE(Rodar(*FEncerrar, {{"pCodigoEmpresa", "3"}}));
    EXPECT_THAT(Texto(), HasSubstr("Empresa não possui exercício social definido no Kalvara!"));

    // The old year ends on 31/12/2024, so the new one would start on 01/01/2025, one day after the
    // end date asked for.
    EXPECT_FALSE(Encerrar({{"pDataFinal", "31/12/2024"}}));
    EXPECT_THAT(Texto(), HasSubstr("A nova data inicial não pode ser maior do que a nova data final!"));

    // Only this refusal comes from a question. The two before it stop earlier and have no answer
    // prepared.
    FUi.AnswerButton(Botao::Nao);
    EXPECT_FALSE(Encerrar());
    EXPECT_THAT(Texto(), HasSubstr("Processo cancelado pelo usuário!"));
    EXPECT_EQ(Tudo(), antes);

    // A month not posted is named and asked about; declined, nothing happens.
    Db().ExecutarSQLDireto("delete from LCTOCTB where CODIGOESTAB = 2 and DATALCTOCTB = '2024-11-30'");
    // This answers the question about the month without postings. Only branch 2 lost its posting
    // of 30/11/2024, so the message names the month together with that branch.
    FUi.AnswerButton(Botao::Nao);
    EXPECT_FALSE(Encerrar());
    EXPECT_THAT(Texto(), HasSubstr("Meses não contabilizados: 11/2024 (filial 2)."));
    EXPECT_THAT(FUi.Texts().back(), HasSubstr("não foram contabilizados: 11/2024 (filial 2)."));
    // The first snapshot still serves, because the postings deleted above are not among the tables
    // it covers.
    EXPECT_EQ(Tudo(), antes);

    // Months not calculated refuse the close before any question.
    Db().ExecutarSQLDireto("delete from PERIODOAPURADOPAT where CODIGOEMPRESA = 1 and DATAINICIAL in ('2024-03-01', "
                           "'2024-12-01')");
    // A new snapshot is needed here, since the deleted months belong to a table that Tudo reads.
    const std::vector<std::string> semMeses = Tudo();
    // The number of questions so far. It must be the same after the refusal, which proves that
    // none was asked, although November is still without its posting.
    const std::size_t perguntas = FUi.Texts().size();
    EXPECT_FALSE(Encerrar());
    EXPECT_THAT(Texto(), HasSubstr("Necessita apuração de encerramento de período! Meses sem apuração: 03/2024, 12/2024."));
    EXPECT_EQ(FUi.Texts().size(), perguntas);
    EXPECT_EQ(Tudo(), semMeses);
}

TEST_F(ExercicioSocial, MesNaoContabilizadoAceitoEncerraPeloJob) {
    // Leaves June 2024 without a posting in branch 1, so the job has something to ask about.
    Db().ExecutarSQLDireto("delete from LCTOCTB where CODIGOESTAB = 1 and DATALCTOCTB = '2024-06-30'");
    // Without a person a job stops at the question about unposted charges, unless confirmed.
    Ctx().SetUI(nullptr);
    std::ostringstream out, err;
    // The job ends with code 1 and names the month and the branch in its output, and the fiscal
    // year stays where it was.
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPEncerrarPeriodoExercSocial", {{"pCodigoEmpresa", "1"}}, out, err), 1);
    EXPECT_THAT(out.str(), HasSubstr("06/2024 (filial 1)"));
    EXPECT_EQ(Db().PegarValorCampo("CFGEMPRESAPAT", "DATAFINALEXERC", "CODIGOEMPRESA = 1").AsDate(), D(31, 12, 2024));

    // Posted, the close still asks before it deletes: the job stops there, or goes on confirmed.
    Lancamento(1, D(30, 6, 2024));
    // Each job gets its own streams, so a text from an earlier run cannot satisfy a later check.
    std::ostringstream out2, err2;
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPEncerrarPeriodoExercSocial",
                                  {{"pCodigoEmpresa", "1"}, {"pDataFinal", "30/06/2025"}}, out2, err2),
              1);
    // The output tells whoever runs the job which parameter answers the question.
    EXPECT_THAT(out2.str(), HasSubstr("pConfirmar=Sim"));
    EXPECT_EQ(Db().PegarValorCampo("CFGEMPRESAPAT", "DATAFINALEXERC", "CODIGOEMPRESA = 1").AsDate(), D(31, 12, 2024));
    std::ostringstream out3, err3;
    // The same arguments with the confirmation added. The end date given makes the new year a
    // short one, from 01/01/2025 to 30/06/2025.
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPEncerrarPeriodoExercSocial",
                                  {{"pCodigoEmpresa", "1"}, {"pDataFinal", "30/06/2025"}, {"pConfirmar", "Sim"}}, out3,
                                  err3),
              0)
        << out3.str() << err3.str();
    EXPECT_THAT(out3.str(), HasSubstr("novo Exercício Social: 01/01/2025 á 30/06/2025"));
    // Puts back the scripted interface that was removed for the jobs.
    Ctx().SetUI(&FUi);
}

// After an extension to mid-year, the close starts the new year the day after.
TEST_F(ExercicioSocial, ExtensaoContaAsEmpresasEEncerramentoSegue) {
    Inserir("EMPRESA", {{"CODIGOEMPRESA", 3}, {"NOMEEMPRESA", "Empresa 3"}});
    // Company 3 already ends later than the date used below, so it is the one an extension must
    // skip.
    InserirCfgEmpresaPat(3, {{"DATAFINALEXERC", D(31, 12, 2025)}});
    // Queries the table again at each call, so the same line can check the end dates before and
    // after the extension.
    auto fins = [&] { return Consulta("select CODIGOEMPRESA, DATAFINALEXERC from CFGEMPRESAPAT order by 1"); };

    struct Recusa {
        const char* empresas;
        const char* data;
        const char* mensagem;
    };
    // In order: a date before the current end, the current end itself, which extends nothing, a
    // company text that is no list or range of codes, no company at all, and no date. For the last
    // two the message names the missing parameter.
    for (const Recusa& r : {Recusa{"1-2", "30/06/2024", "Nenhuma empresa alterada"},
                            Recusa{"1-2", "31/12/2024", "Nenhuma empresa alterada"},
                            Recusa{"1;2) or (1=1", "30/06/2025", "Intervalo inválido"},
                            Recusa{"", "30/06/2025", "Empresa"}, Recusa{"1", "", "Data Final Novo Exercício Social"}}) {
        auto& p = Processo("TOvexDPAumentarPeriodoExercSocial");
        EXPECT_FALSE(Rodar(p, {{"pCodigoEmpresa", r.empresas}, {"pDataFinal", r.data}})) << r.empresas << " " << r.data;
        EXPECT_THAT(testing::PrintToString(Mensagens(p)), HasSubstr(r.mensagem)) << r.empresas << " " << r.data;
    }
    // Checked once after the five refusals: none of them moved an end date.
    EXPECT_THAT(fins(), ElementsAre("1 | 31/12/2024", "2 | 31/12/2024", "3 | 31/12/2025"));

    auto& p = Processo("TOvexDPAumentarPeriodoExercSocial");
    ASSERT_TRUE(Rodar(p, {{"pCodigoEmpresa", "1-3"}, {"pDataFinal", "30/06/2025"}}));
    // The whole list is compared. Company 3 is named in a warning and left out of the count, so
    // three companies chosen give two altered.
    EXPECT_THAT(Mensagens(p), ElementsAre("1 Empresa 3 - Empresa 3: o exercício social já termina em 31/12/2025, não foi "
                                          "alterada.",
                                          "5 Foram alterardas 2 empresas"));
    EXPECT_THAT(fins(), ElementsAre("1 | 30/06/2025", "2 | 30/06/2025", "3 | 31/12/2025"));

    // The extended year now includes January to June 2025, and the close refuses months that were
    // not calculated. The loop adds these six, each from its first day to its last.
    for (kestro::Date m = D(1, 1, 2025); m <= D(1, 6, 2025); m = kestro::IncMonth(m, 1))
        Inserir("PERIODOAPURADOPAT", {{"CODIGOEMPRESA", 1}, {"DATAINICIAL", m}, {"DATAFINAL", kestro::EndOfTheMonth(m)},
                                      {"CODIGOUSUARIO", 1}, {"DATAHORAUSUARIO", kestro::DateTime(m)}});
    FUi.AnswerButton(Botao::Sim);
    ASSERT_TRUE(Encerrar()) << Texto();
    // The old end is now 30/06/2025, so the new year starts on 01/07/2025 and again lasts twelve
    // months, crossing the calendar year.
    EXPECT_THAT(Texto(), HasSubstr("novo Exercício Social: 01/07/2025 á 30/06/2026"));
}

} // namespace
} // namespace ovex::test
