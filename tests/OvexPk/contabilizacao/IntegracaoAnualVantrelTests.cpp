// The customer's annual integration file over the posting examples' company: fiscal and corporate
// charges of two months and two branches, the file byte for byte, and a failure or a bad folder
// that leaves no file.
#include "pack/contabilizacao/PostingFixture.h"

#include "pack/config/ConfiguracaoPacote.h"

#include "kestro/app/PluginLoader.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/process/MsgTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace ovex::test {
namespace {

using kestro::Date;
using testing::HasSubstr;

class IntegracaoAnualVantrel : public PostingFixture {
protected:
    void SetUp() override {
        PostingFixture::SetUp();
        ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(OVEX_PK_PLUGIN)) << testing::PrintToString(Ctx().Plugins().Falhas());
        pack::SetEhVantrel(Ctx(), true);
        Linha(1231, 3, "LS", 1, 3312, "VLRENCSOC");
        Linha(1231, 4, "LS", -1, 1239, "VLRENCSOC");
        // Two assets share branch 1, account and cost centre; one more in branch 2.
        const auto a = Bem(1, 1000, 1, 1231, 7);
        const auto b = Bem(2, 500, 1, 1231, 7);
        const auto c = Bem(3, 700, 2, 1231);
        Encargo(a, 10, Date::FromYMD(2024, 1, 31), 1, 1, 1, 1, 1231, 7);
        Encargo(a, 8, Date::FromYMD(2024, 1, 31), 1, 2, 1, 1, 1231, 7);
        Encargo(b, 5, Date::FromYMD(2024, 1, 31), 1, 1, 1, 1, 1231, 7);
        Encargo(c, 7, Date::FromYMD(2024, 1, 31), 1, 1, 1, 2, 1231);
        Encargo(a, 10, Date::FromYMD(2024, 2, 29), 1, 1, 1, 1, 1231, 7);
        FDir = std::filesystem::temp_directory_path() / ("ovex_anual_" + std::to_string(::getpid()));
        std::filesystem::create_directories(FDir);
    }
    void TearDown() override {
        std::filesystem::remove_all(FDir);
        FProcesso.reset();
        Ctx().Classes().DestroyAllOwned();
        Ctx().Plugins().DescarregarTodos();
        PostingFixture::TearDown();
    }
    bool Gerar(const std::string& dir, const std::string& fim = "02/2024") {
        FProcesso = kestro::CriarProcessoNovo(Ctx(), "TOvexDPIntegracaoAnualVantrel");
        FProcesso->Inicializar();
        for (auto [alias, valor] : std::vector<std::pair<std::string, std::string>>{
                 {"pDataInicial", "01/2024"}, {"pDataFinal", fim}, {"pCodigoEmpresa", "1"},
                 {"pContasSocietarias", "3312"}, {"pContasFiscais", "3311"}, {"pCaminhoArquivo", dir}})
            FProcesso->SetParam(alias, valor);
        return FProcesso->ExecutarPeloFramework();
    }
    std::string Texto() {
        std::string t;
        FProcesso->GetMsgTree().Walk([&](const kestro::TnMsgNode& n, int) { t += n.Texto() + "\n"; });
        return t;
    }
    static std::string Ler(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path FDir;
    kestro::TnPtr<kestro::TnDMPowerParam> FProcesso;
};

TEST_F(IntegracaoAnualVantrel, ArquivoByteAByte) {
    ASSERT_TRUE(Gerar(FDir.string())) << Texto();
    const auto arquivo = FDir / "IntegracaoContabilAnual2024.txt";
    EXPECT_THAT(Texto(), HasSubstr("Arquivo gerado com sucesso: "));
    // Branch 1 sums its two assets' fiscal charges; the corporate figure of the same place is a
    // record of its own, on its own account; the month's last day as YYYYMMDD.
    EXPECT_EQ(Ler(arquivo), "       1;    3311;       7;20240131;00000015,00\r\n"
                            "       1;    3312;       7;20240131;00000008,00\r\n"
                            "       2;    3311;       0;20240131;00000007,00\r\n"
                            "       1;    3311;       7;20240229;00000010,00\r\n");
    std::vector<std::string> nomes;
    for (const auto& e : std::filesystem::directory_iterator(FDir)) nomes.push_back(e.path().filename().string());
    EXPECT_THAT(nomes, testing::ElementsAre("IntegracaoContabilAnual2024.txt"));
}

TEST_F(IntegracaoAnualVantrel, FalhaOuPastaRuimNaoDeixaArquivo) {
    // A value too wide for its field stops the run half-way: no file under its name, nor a part of one.
    Encargo(Bem(4, 1e9, 2, 1231), 123456789, Date::FromYMD(2024, 2, 29));
    EXPECT_TRUE(Gerar(FDir.string()));
    EXPECT_THAT(Texto(), HasSubstr("Erro ao processar o arquivo: "));
    EXPECT_TRUE(std::filesystem::is_empty(FDir));

    EXPECT_FALSE(Gerar((FDir / "nao-existe").string()));
    EXPECT_THAT(Texto(), HasSubstr("O diretório informado não existe: "));
    EXPECT_FALSE(Gerar(FDir.string(), "12/2023"));
    EXPECT_THAT(Texto(), HasSubstr("O período final não pode ser anterior ao período inicial!"));
    EXPECT_TRUE(std::filesystem::is_empty(FDir));
}

} // namespace
} // namespace ovex::test
