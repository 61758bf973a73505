// The consultation model: pages of grids by role, sub-pages shown by what they hold, a detail
// that follows its master's row, and the grids written to CSV in job mode.
#include "ProcessFixture.h"

#include "kestro/process/DMPowerParamConsulta.h"
#include "kestro/process/JobRunner.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kestro::test {
namespace {

// Entries on a lateral list, each with its lines on a sub-page; a summary page shown by its rule.
class TConsultaLancamentos : public TnDMPowerParamConsulta {
public:
    using TnDMPowerParamConsulta::TnDMPowerParamConsulta;
    bool MostrarResumo = false;
    TnClientDataSet cdsLctos{"cdsLctos"};
    TnClientDataSet cdsLinhas{"cdsLinhas"};
    TnGerenteDBGrid FLctos{cdsLctos};
    TnGerenteDBGrid FLinhas{cdsLinhas};

protected:
    void CriarParametros() override {
        npqPowerParam().SetCaption("Lançamentos");
        npqPowerParam().AddParam({.Alias = "pLinhas", .Kind = TnParamKind::Inteiro});
    }
    void DataModuleCreate() override {
        cdsLctos.CreateDataSet({{.Name = "CHAVE", .Type = TnFieldType::Integer, .DisplayLabel = "Lançamento"},
                                {.Name = "HIST", .Type = TnFieldType::Text, .Size = 40, .DisplayLabel = "Histórico"},
                                {.Name = "VALOR", .Type = TnFieldType::Float, .DisplayLabel = "Valor"}});
        cdsLinhas.CreateDataSet({{.Name = "CHAVE", .Type = TnFieldType::Integer, .Visible = false},
                                 {.Name = "CENTRO", .Type = TnFieldType::Integer, .DisplayLabel = "Centro"},
                                 {.Name = "VALOR", .Type = TnFieldType::Float, .DisplayLabel = "Valor"}});
        cdsLinhas.SetIndexFieldNames("CHAVE");
        ConfigurarGridFields(FLctos);
        ConfigurarGridFields(FLinhas);
        TnAbaConsulta& lctos = CriarAba("TabLctos", "Lançamentos");
        lctos.AddGrade("dbgLctos", cdsLctos, FLctos, TnPapelGrade::Lateral);
        TnAbaConsulta& linhas = CriarAba("TabLinhas", "Gerenciais", "TabLctos");
        linhas.AddGrade("dbgLinhas", cdsLinhas, FLinhas).SetMestre(cdsLctos, "CHAVE", "CHAVE");
        linhas.SetSempreVisivel();
        CriarAba("TabVazia", "Sem grades", "TabLctos").CriarGrade("dbgVazia");
        CriarAba("TabResumo", "Resumo").SetVisivel([this] { return MostrarResumo; });
    }
    void Executar() override {
        TnDMPowerParamConsulta::Executar();
        cdsLctos.EmptyDataSet();
        cdsLinhas.EmptyDataSet();
        for (int chave = 1; chave <= ParamInteiro("pLinhas"); ++chave) {
            cdsLctos.Append();
            cdsLctos.FieldByName("CHAVE").SetAsInteger(chave);
            cdsLctos.FieldByName("HIST").SetAsString(chave == 1 ? "Depreciação; \"março\"" : "Baixa");
            cdsLctos.FieldByName("VALOR").SetAsFloat(1234.5 * chave);
            cdsLctos.Post();
            for (int centro : {50, 51}) {
                cdsLinhas.Append();
                cdsLinhas.FieldByName("CHAVE").SetAsInteger(chave);
                cdsLinhas.FieldByName("CENTRO").SetAsInteger(centro);
                cdsLinhas.FieldByName("VALOR").SetAsFloat(617.25 * chave);
                cdsLinhas.Post();
            }
        }
        cdsLctos.First();
    }
};

class ConsultaTest : public ProcessoTest {
protected:
    void SetUp() override {
        ProcessoTest::SetUp();
        Ctx.Classes().nRegisterClass(
            app::MakeClassInfo<TConsultaLancamentos>("TConsultaLancamentos", app::ClassKind::Process));
        FPasta = std::filesystem::temp_directory_path() /
                 ("consulta_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(FPasta);
    }
    void TearDown() override {
        std::filesystem::remove_all(FPasta);
        ProcessoTest::TearDown();
    }
    static std::string Ler(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path FPasta;
};

TEST_F(ConsultaTest, PagesShowByWhatTheyHoldAndTheDetailFollowsItsMaster) {
    auto dm = CriarProcessoNovo(Ctx, "TConsultaLancamentos");
    auto& c = dynamic_cast<TConsultaLancamentos&>(*dm);
    ui::FormModel& form = c.CriarForm();
    // The form knows its own pages; the sub-pages' grids sit on the page they belong to.
    ASSERT_EQ(form.Pages().size(), 2u);
    EXPECT_EQ(form.Find("dbgLinhas")->FPage, "TabLctos");
    EXPECT_EQ(c.DataSetPorNome("cdsLinhas"), &c.cdsLinhas);

    c.SetParam("pLinhas", "0");
    ASSERT_TRUE(c.ExecutarPeloFramework());
    // Nothing found: a page shows for a sub-page that always shows; an empty grid's page does not.
    EXPECT_TRUE(c.AbaVisivel("TabLctos"));
    EXPECT_FALSE(c.AbaVisivel("TabVazia"));
    EXPECT_FALSE(c.AbaVisivel("TabResumo"));
    EXPECT_EQ(Linhas(c.GetMsgTree()), std::vector<std::string>{"INFO: Nenhum registro encontrado"});

    c.MostrarResumo = true;
    c.SetParam("pLinhas", "3");
    ASSERT_TRUE(c.ExecutarPeloFramework());
    EXPECT_TRUE(c.AbaVisivel("TabResumo"));
    EXPECT_TRUE(c.GetMsgTree().IsEmpty());
    // The detail holds the current entry's lines, as the person moves on the list.
    TnGradeConsulta& linhas = *c.Grade("dbgLinhas");
    EXPECT_EQ(linhas.Linhas(), 2);
    c.cdsLctos.Locate("CHAVE", Value(3));
    EXPECT_EQ(c.cdsLinhas.FieldByName("CHAVE").AsInteger(), 3);
    EXPECT_EQ(linhas.Linhas(), 2);
    EXPECT_EQ(linhas.Gerente().Total("VALOR"), 2 * 617.25 * 3);
    c.SetOcultarAbasVazias(false);
    EXPECT_TRUE(c.AbaVisivel("TabVazia"));
}

// Job mode: one file per grid named after its data set, the grid's captions as header, every row
// of a detail (not only the current entry's), numbers without thousands, texts quoted when needed.
TEST_F(ConsultaTest, JobWritesEachGridToItsCsvAndCountsTheRows) {
    std::ostringstream out, err;
    const std::string arquivo = (FPasta / "lctos.csv").string();
    ASSERT_EQ(ExecutarJob(Ctx, "TConsultaLancamentos", {{"pLinhas", "2"}, {"pArquivo", arquivo}}, out, err), 0)
        << err.str();
    EXPECT_EQ(Ler(FPasta / "lctos_cdsLctos.csv"), "Lançamento;Histórico;Valor\r\n"
                                                   "1;\"Depreciação; \"\"março\"\"\";1234,50\r\n"
                                                   "2;Baixa;2469,00\r\n");
    EXPECT_EQ(Ler(FPasta / "lctos_cdsLinhas.csv"), "Centro;Valor\r\n50;617,25\r\n51;617,25\r\n50;1234,50\r\n"
                                                    "51;1234,50\r\n");
    EXPECT_FALSE(std::filesystem::exists(FPasta / "lctos_cdsVazia.csv")); // a grid never filled
    EXPECT_NE(out.str().find("Lançamentos (cdsLinhas): 4 linha(s) gravada(s) em " +
                             (FPasta / "lctos_cdsLinhas.csv").string()),
              std::string::npos)
        << out.str();

    // Without a file the counts alone; a folder that does not exist is the run's error.
    std::ostringstream semArquivo, erro;
    ASSERT_EQ(ExecutarJob(Ctx, "TConsultaLancamentos", {{"pLinhas", "1"}}, semArquivo, err), 0);
    EXPECT_NE(semArquivo.str().find("Lançamentos (cdsLctos): 1 linha(s)"), std::string::npos);
    EXPECT_EQ(ExecutarJob(Ctx, "TConsultaLancamentos",
                          {{"pLinhas", "1"}, {"pArquivo", (FPasta / "nao" / "x.csv").string()}}, erro, err),
              1);
    EXPECT_NE(erro.str().find("ERRO"), std::string::npos);
}

} // namespace
} // namespace kestro::test
