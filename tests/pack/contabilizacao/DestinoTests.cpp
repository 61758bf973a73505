// The export files byte for byte on a small group, and the factory of destinations.
#include "pack/contabilizacao/PostingFixture.h"

#include "pack/config/ConfiguracaoPacote.h"
#include "pack/contabilizacao/DestinoContabilizacao.h"

#include "kestro/core/Clock.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/process/MsgTree.h"
#include "kestro/ui/ScriptedUserInterface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ovex::test {
namespace {

using testing::ElementsAre;

// Writes one small group of entries through each kind of destination and compares the resulting
// files byte for byte. The path is the same throughout: the factory creates a destination from its
// type number, ProcessarGrupoLancamentos prepares the content, and only Confirmar makes the file
// appear under its final name. The three layouts treat the same awkward text differently, so the
// expected strings document what each reader receives. Files go to a temporary folder that is
// created and removed around every test.
class Destino : public PostingFixture {
protected:
    void SetUp() override {
        PostingFixture::SetUp();
        // The process number keeps test processes running at the same time out of each other's
        // folder, which matters because TearDown removes it whole.
        FPasta = std::filesystem::temp_directory_path() / ("ovex_destino_" + std::to_string(::getpid()));
        std::filesystem::create_directories(FPasta);
    }
    void TearDown() override {
        std::filesystem::remove_all(FPasta);
        PostingFixture::TearDown();
    }
    // Two entries: a debit of 12.50 on 3311 with two cost-centre lines and a text with quotes,
    // ";", "|" and a line break; a credit of 12.50 on 1239 without lines.
    pack::TGrupoLancamento Grupo() {
        auto g = pack::TGrupoLancamento::ParaOvexLancamento();
        bool novo = false;
        auto& d = g.Obter("d", novo);
        d.CodigoEmpresa = 1;
        d.CodigoEstab = 3;
        d.DataLcto = D(31, 3, 2024);
        d.TipoLancamento = "LF";
        d.ContaCtbDebito = 3311;
        d.CodigoHistCtb = 10;
        d.ComplHistCtbModelo = "Depr. \"A\"; lote|1\nfim";
        d.Valor = 12.5;
        // 10 + 2.5 adds up to the entry's 12.5, so the cost-centre lines cover the full value.
        d.SomarGerencial(10, 1, 10);
        d.SomarGerencial(20, 1, 2.5);
        auto& c = g.Obter("c", novo);
        c.CodigoEmpresa = 1;
        c.CodigoEstab = 3;
        c.DataLcto = D(31, 3, 2024);
        c.TipoLancamento = "LF";
        c.ContaCtbCredito = 1239;
        c.CodigoHistCtb = 10;
        // The mark is replaced by the entry's number when the file is written: this is the second
        // entry, so the files show "Chave 2".
        c.ComplHistCtbModelo = "Chave [CHAVELANCAMENTO]";
        c.Valor = 12.5;
        return g;
    }
    std::string Ler(const std::string& nome) {
        // Binary mode keeps "\r\n" as it was written. A file that cannot be opened gives an empty
        // string, so a missing file shows up as a failed comparison.
        std::ifstream in(nome, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string FPasta;
};

// The file appears only when the run that prepared it confirms it (after its commit); a run that
// fails leaves no file and keeps the one of an earlier run.
TEST_F(Destino, OArquivoSoApareceQuandoAExecucaoConfirma) {
    kestro::TnMsgTree tree;
    // Directs the messages to this test's tree for as long as the binding lives. It is declared
    // after the tree and so is released before it.
    pack::TControleMensagem::Vinculo vinculo(pack::ControleMensagem(Ctx()), tree);
    auto g = Grupo();
    {
        auto destino = pack::TOvexFactoryDestinoContabilizacao::CriarDestino(Ctx(), 1);
        // Confirmar is deliberately not called, and the inner block destroys the destination as a
        // failed run would.
        destino->ProcessarGrupoLancamentos(g, FPasta + "/falhou");
        EXPECT_FALSE(std::filesystem::exists(FPasta + "/falhou.txt"));
    }
    EXPECT_FALSE(std::filesystem::exists(FPasta + "/falhou.txt"));
    // Counts what is in the folder, whatever its name, so a leftover working file would also fail
    // the test.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FPasta), std::filesystem::directory_iterator()), 0);
    EXPECT_EQ(tree.RootCount(), 0u);
}

TEST_F(Destino, ArquivoDaSuiteComAspasComoEstaoEQuebrasDeLinhaTrocadas) {
    kestro::TnMsgTree tree;
    pack::TControleMensagem::Vinculo vinculo(pack::ControleMensagem(Ctx()), tree);
    auto destino = pack::TOvexFactoryDestinoContabilizacao::CriarDestino(Ctx(), 1);
    auto g = Grupo();
    destino->ProcessarGrupoLancamentos(g, FPasta + "/suite");
    destino->Confirmar();
    // The quotes inside the complement stay as typed: the suite's importer reads the field so.
    EXPECT_EQ(Ler(FPasta + "/suite.txt"), "3, 31032024, 3311, 0, 12.50, 10, \"Depr. \"A\"; lote|1 fim\"\r\n"
                                          "XX; D, 10, 10.00\r\n"
                                          "XX; D, 20, 2.50\r\n"
                                          "3, 31032024, 0, 1239, 12.50, 10, \"Chave 2\"\r\n");
    ASSERT_EQ(tree.RootCount(), 1u);
    EXPECT_EQ(tree.Root(0).Texto(), "Arquivo gerado com sucesso: " + FPasta + "/suite.txt");
}

TEST_F(Destino, ArquivoDoClienteComOsDoisLadosEVirgulaDecimal) {
    pack::SetEhVantrel(Ctx(), true);
    auto destino = pack::TOvexFactoryDestinoContabilizacao::CriarDestino(Ctx(), 1);
    auto g = Grupo();
    // The index starts at zero, so this is the credit entry; it now has 3312 on debit and 1239 on
    // credit.
    g.Lancamento(1).ContaCtbDebito = 3312; // an entry with both sides keeps both
    destino->ProcessarGrupoLancamentos(g, FPasta + "/cliente.txt");
    destino->Confirmar();
    // An entry with both sides gives two lines under the same number, 000000000002, debit first.
    // In the text ";" becomes "," because it separates the fields, and the bar is dropped. The
    // first entry keeps one line with the full 12,50 despite its two cost-centre lines.
    EXPECT_EQ(Ler(FPasta + "/cliente.txt"),
              "20240331;000000000001;3311;D;12,50;;10;3;10;;;;;;;;;;;Depr. \"A\", lote1 fim;\r\n"
              "20240331;000000000002;3312;D;12,50;;10;3;;;;;;;;;;;;Chave 2;\r\n"
              "20240331;000000000002;1239;C;12,50;;10;3;;;;;;;;;;;;Chave 2;\r\n");
}

TEST_F(Destino, ArquivoDoSistemaExternoComRegistrosDeLarguraFixa) {
    auto destino = pack::TOvexFactoryDestinoContabilizacao::CriarDestino(Ctx(), 2);
    // Casting to a reference throws if the factory returned another type, so the test stops here
    // instead of using a wrong object.
    auto& moltra = dynamic_cast<pack::TOvexDestinoArquivoMoltra&>(*destino);
    moltra.CodigoEmpresaMoltra = "7";
    moltra.TipoDocumento = "NF";
    moltra.NumeroDocumento = 45;
    auto g = Grupo();
    g.Lancamento(1).ContaCtbDebito = 9999; // not in the chart: blank classification
    destino->ProcessarGrupoLancamentos(g, FPasta + "/externo.txt");
    destino->Confirmar();
    const std::string texto1 = kestro::PreencherDireita("Depr. 'A'; lote1 fim", 300, ' ');
    const std::string texto2 = kestro::PreencherDireita("Chave 2", 300, ' ');
    // The record number grows with each line, not with each entry: the second entry takes 2 for
    // its credit and 3 for its debit. The account column holds the chart's classification padded
    // to ten places, and 12.50 is written in cents with leading zeros. Double quotes in the text
    // become single ones, as the record itself is enclosed in double quotes.
    const std::string esperado =
        "\"7 92320240300001003" "33101     " "010NF00000004531032024010D000000000001250" + texto1 + "\"\r\n" +
        "\"7 92320240300002003" "12309     " "000NF00000004531032024010C000000000001250" + texto2 + "\"\r\n" +
        "\"7 92320240300003003" "          " "000NF00000004531032024010D000000000001250" + texto2 + "\"\r\n";
    const std::string lido = Ler(FPasta + "/externo.txt");
    EXPECT_EQ(lido, esperado);
    // 71 bytes up to the text, counting the opening quote, plus 300 of text and the closing quote
    // make 372.
    EXPECT_EQ(lido.find("\r\n"), 372u);
}

TEST_F(Destino, RegistroDoSistemaExternoComAcentosTem372Bytes) {
    auto destino = pack::TOvexFactoryDestinoContabilizacao::CriarDestino(Ctx(), 2);
    auto g = Grupo();
    // Accents, a dash and the euro sign take two or three bytes each in UTF-8 but one in the
    // output. Padding to 300 before the conversion would leave the record short.
    g.Lancamento(0).ComplHistCtbModelo = "Depreciação de máquinas – março €";
    destino->ProcessarGrupoLancamentos(g, FPasta + "/acentos.txt");
    destino->Confirmar();
    const std::string lido = Ler(FPasta + "/acentos.txt");
    const std::size_t fim = lido.find("\r\n");
    // Fatal because the substring below starts at byte 71, where the text begins, and would throw
    // on a shorter result.
    ASSERT_EQ(fim, 372u);
    // Each accented letter is one byte of the single-byte page the external system reads.
    const std::string texto = lido.substr(71, 33);
    // The text has 33 characters and takes exactly 33 bytes, the dash being 0x96 and the euro sign
    // 0x80.
    EXPECT_EQ(texto, "Deprecia\xE7\xE3o de m\xE1quinas \x96 mar\xE7o \x80");
    EXPECT_EQ(lido.substr(fim + 2).find("\r\n"), 372u);
}

TEST_F(Destino, GrupoVazioNaoGravaNadaENomeUnicoNoJob) {
    auto destino = pack::TOvexFactoryDestinoContabilizacao::CriarDestino(Ctx(), 1);
    auto vazio = pack::TGrupoLancamento::ParaOvexLancamento();
    destino->ProcessarGrupoLancamentos(vazio, FPasta + "/vazio.txt");
    // Confirming after an empty group is allowed and has no effect, and the same destination can
    // then be used for a real group.
    destino->Confirmar();
    EXPECT_FALSE(std::filesystem::exists(FPasta + "/vazio.txt"));

    kestro::FixedClock relogio(kestro::DateTime::Parse("05/04/2024 13:07:09"));
    Ctx().SetClock(relogio);
    // Under the job executor the name is extended so that runs do not overwrite each other:
    // "lctos.TXT" becomes "lctos_1_3_05042024130709.txt", with the group's company 1 and branch 3
    // followed by the fixed clock's date and time.
    Ctx().GetGlobals().SetEhExecutorJobs(true);
    auto g = Grupo();
    destino->ProcessarGrupoLancamentos(g, FPasta + "/lctos.TXT");
    destino->Confirmar();
    EXPECT_EQ(destino->ArquivoGerado(), FPasta + "/lctos_1_3_05042024130709.txt");
    EXPECT_TRUE(std::filesystem::exists(destino->ArquivoGerado()));
    // The fixed clock is local to this test, so the context is given its own clock back before
    // that one is destroyed.
    Ctx().ResetClock();
}

TEST_F(Destino, TipoDesconhecidoNuncaVaiParaAContabilidade) {
    // The destination is a temporary that ends with this statement, so its pointer is compared at
    // once and not kept.
    EXPECT_NE(dynamic_cast<pack::TOvexDestinoBancoDados*>(pack::TOvexFactoryDestinoContabilizacao::CriarDestino(Ctx(), 0).get()),
              nullptr);
    try {
        pack::TOvexFactoryDestinoContabilizacao::CriarDestino(Ctx(), 5);
        // Type 5 has to raise; falling back to type 0 would send the entries to the database.
        FAIL();
    } catch (const kestro::Exception& e) {
        EXPECT_STREQ(e.what(), "Tipo de contabilização inválido: 5.");
    }
}

TEST_F(Destino, DialogoDoSistemaExternoAntesDaRodada) {
    kestro::ui::ScriptedUserInterface ui;
    Ctx().SetUI(&ui);
    auto destino = pack::TOvexFactoryDestinoContabilizacao::CriarDestino(Ctx(), 2);
    auto& moltra = dynamic_cast<pack::TOvexDestinoArquivoMoltra&>(*destino);
    // The answer is set up before the dialog is opened; the function fills in the form as a user
    // would and then confirms it.
    ui.AnswerConfirm([](kestro::ui::FormModel& form) {
        auto& painel = dynamic_cast<pack::TFrmDadosMoltra&>(form).Painel();
        painel.Param("CodigoEmpresaMoltra").SetValue("07");
        painel.Param("TipoDocumento").SetValue("NF");
        painel.Param("NumeroDocumento").SetValue("45");
    });
    EXPECT_TRUE(moltra.ColetarInformacoesAdicionais());
    // The company code is text and keeps its leading zero, while the document number typed as "45"
    // arrives as a number.
    EXPECT_EQ(moltra.CodigoEmpresaMoltra, "07");
    EXPECT_EQ(moltra.TipoDocumento, "NF");
    EXPECT_EQ(moltra.NumeroDocumento, 45);
    ASSERT_FALSE(ui.Interactions().empty());
    ui.AnswerCancel();
    EXPECT_FALSE(moltra.ColetarInformacoesAdicionais());
    // Cancelling also empties what the earlier confirmation had filled in, so a later run cannot
    // pick up old values.
    EXPECT_EQ(moltra.CodigoEmpresaMoltra, "");
    EXPECT_EQ(moltra.NumeroDocumento, 0);
    // The scripted interface lives on this test's stack, so the context must let go of it before
    // the test ends.
    Ctx().SetUI(nullptr);
}

} // namespace
} // namespace ovex::test
