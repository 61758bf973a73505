// The customer's annual integration file from the program's menu, as a person writes it: the
// months, the company, the fiscal and corporate accounts and the folder typed in the panel, the run
// button; the file in the folder, line by line; a folder that does not exist refused with nothing
// written. A picture of the window goes to the build folder.
#include "OvexPk/JanelaMenuFixture.h"
#include "pack/contabilizacao/PostingFixture.h"

#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/PainelParametros.h"
#include "pack/config/ConfiguracaoPacote.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace ovex::test {
namespace {

using kestro::Date;
using testing::Contains;
using testing::HasSubstr;

// Runs the annual file process inside the menu window and compares the file it writes with the
// expected text. SetUp stores rules and charges, creates the folder FDir and then opens the window
// with its plug-ins. The test fills one panel through Digitar and runs it twice, first with a
// missing folder and then with FDir, and Ler fetches the result. TearDown deletes FDir with
// whatever was written in it.
class IntegracaoAnualVantrelJanela : public JanelaMenuFixture<PostingFixture> {
protected:
    void SetUp() override {
        PostingFixture::SetUp();
        Linha(1231, 3, "LS", 1, 3312, "VLRENCSOC");
        Linha(1231, 4, "LS", -1, 1239, "VLRENCSOC");
        const auto a = Bem(1, 1000, 1, 1231, 7);
        const auto c = Bem(3, 700, 2, 1231);
        // This charge and the next differ in amount and in the fifth argument: the 10 comes out on
        // fiscal account 3311, the 8 on corporate account 3312.
        Encargo(a, 10, Date::FromYMD(2024, 1, 31), 1, 1, 1, 1, 1231, 7);
        Encargo(a, 8, Date::FromYMD(2024, 1, 31), 1, 2, 1, 1, 1231, 7);
        Encargo(c, 7, Date::FromYMD(2024, 1, 31), 1, 1, 1, 2, 1231);
        Encargo(a, 10, Date::FromYMD(2024, 2, 29), 1, 1, 1, 1, 1231, 7);
        // The process id in the name keeps test processes running at the same time out of each
        // other's folder.
        FDir = std::filesystem::temp_directory_path() / ("ovex_anual_janela_" + std::to_string(::getpid()));
        std::filesystem::create_directories(FDir);
        Ctx().GetGlobals().SetExternalVar("gCodigoEmpresa", "1");
        AbrirJanela({OVEX_SUITE_PLUGIN, OVEX_PKPB_PLUGIN, OVEX_PK_PLUGIN}, [this] { pack::SetEhVantrel(Ctx(), true); });
    }
    void TearDown() override {
        std::filesystem::remove_all(FDir);
        JanelaMenuFixture<PostingFixture>::TearDown();
    }
    // Tries the control as a spin box, then as a line edit; qobject_cast gives null on a mismatch.
    // The finishing signal is emitted by hand because setting a value in code does not send it.
    static void Digitar(kestro::qt::JanelaProcesso& j, const char* alias, const QString& texto) {
        kestro::qt::EditorParametro* editor = j.Painel().Editor(alias);
        ASSERT_NE(editor, nullptr) << alias;
        if (auto* spin = qobject_cast<QSpinBox*>(editor->Controle())) {
            spin->setValue(texto.toInt());
            emit spin->editingFinished();
            return;
        }
        auto* edit = qobject_cast<QLineEdit*>(editor->Controle());
        ASSERT_NE(edit, nullptr) << alias;
        edit->setText(texto);
        emit edit->editingFinished();
    }
    // Binary mode keeps the \r\n endings as written. A file that cannot be opened gives an empty
    // string, so the comparison fails instead of throwing.
    static std::string Ler(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path FDir;
};

TEST_F(IntegracaoAnualVantrelJanela, ArquivoGeradoPeloMenuEPastaInexistenteRecusada) {
    kestro::qt::JanelaProcesso& j = Abrir("actTOvexDPIntegracaoAnualVantrel");
    Digitar(j, "pDataInicial", "01/2024");
    Digitar(j, "pDataFinal", "02/2024");
    Digitar(j, "pCodigoEmpresa", "1");
    Digitar(j, "pContasSocietarias", "3312");
    Digitar(j, "pContasFiscais", "3311");
    // The missing folder lies inside FDir, so the emptiness check below would also catch a run
    // that created it.
    Digitar(j, "pCaminhoArquivo", QString::fromStdString((FDir / "nao-existe").string()));
    QPushButton* executar = j.Botao("actExecutar");
    ASSERT_NE(executar, nullptr);
    executar->click();
    // Lets queued events be delivered before the lines are read; several passes give events posted
    // during one pass a chance in the next.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_THAT(Linhas(j), Contains(HasSubstr("O diretório informado não existe: ")));
    EXPECT_TRUE(std::filesystem::is_empty(FDir));

    // Only the folder is retyped; the months, company and accounts stay from the refused run.
    Digitar(j, "pCaminhoArquivo", QString::fromStdString(FDir.string()));
    Foto("integracao_anual_painel");
    executar->click();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_THAT(Linhas(j), Contains(HasSubstr("Arquivo gerado com sucesso: ")));
    // Branch, account and cost centre are padded with spaces to eight places, and the value with
    // zeros to eight digits before the comma: 10 becomes 00000010,00. The asset without a cost
    // centre shows 0.
    EXPECT_EQ(Ler(FDir / "IntegracaoContabilAnual2024.txt"), "       1;    3311;       7;20240131;00000010,00\r\n"
                                                             "       1;    3312;       7;20240131;00000008,00\r\n"
                                                             "       2;    3311;       0;20240131;00000007,00\r\n"
                                                             "       1;    3311;       7;20240229;00000010,00\r\n");
    Foto("integracao_anual");
}

} // namespace
} // namespace ovex::test
