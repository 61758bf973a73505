// Export files and the record file generator.
#include "kestro/core/Arquivo.h"
#include "kestro/core/Exception.h"
#include "kestro/core/GeneratorFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kestro {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own under the system's temporary one, named after the
// run's seed and the test. SetUp also clears what an interrupted run may have left, and TearDown
// removes the folder, so the tests can check its complete contents.
class ArquivoTest : public ::testing::Test {
protected:
    void SetUp() override {
        FDir = fs::temp_directory_path() /
               ("kestro-arquivo-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(FDir);
        fs::create_directories(FDir);
    }
    void TearDown() override { fs::remove_all(FDir); }

    // Binary mode keeps CR LF visible on platforms that translate line ends. A missing file also
    // reads as "", so an empty result alone does not prove that the file exists.
    static std::string Ler(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::vector<std::string> Arquivos() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(FDir)) names.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting makes the list comparable. Upper case sorts
        // before lower case, byte by byte.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path FDir;
};

TEST_F(ArquivoTest, LinesEndWithCrLfAndTheExtensionIsAddedOnce) {
    // The returned path is the one really written, with the added extension, so callers must use
    // it rather than the name they passed.
    const std::string written = GravarConteudoEmArquivo({"Conta;Valor", "11681;1.234,56", "Descrição ção"},
                                                        (FDir / "export").string());
    EXPECT_EQ(written, (FDir / "export.txt").string());
    EXPECT_EQ(Ler(written), "Conta;Valor\r\n11681;1.234,56\r\nDescrição ção\r\n");

    // A name that already ends with the extension, in any case, keeps it; a rewrite replaces the file.
    EXPECT_EQ(GravarConteudoEmArquivo({"x"}, (FDir / "EXPORT.TXT").string()), (FDir / "EXPORT.TXT").string());
    // No lines still means a file: the earlier three-line export is replaced by an empty one.
    GravarConteudoEmArquivo({}, (FDir / "export.txt").string());
    EXPECT_EQ(Ler(FDir / "export.txt"), "");
    EXPECT_EQ(Arquivos(), (std::vector<std::string>{"EXPORT.TXT", "export.txt"})); // no temporary left
    // Only the requested extension counts as already present; ".csv" is kept as part of the name.
    EXPECT_EQ(NomeComExtensao("a.csv", "txt"), "a.csv.txt");
    EXPECT_EQ(NomeComExtensao("a", ""), "a");
}

// A stored text's control characters never end a record early nor reach the other system as
// commands: each is one blank; a tab, which a layout may use as separator, stays.
TEST_F(ArquivoTest, ControlCharactersOfStoredTextsBecomeBlanks) {
    // The BEL literal is split because "\x07f" would be read as one longer hex escape. Line feed
    // and ESC side by side give two blanks, so a text keeps its length and fixed columns do not
    // shift.
    const std::string written =
        GravarConteudoEmArquivo({"1;Mesa\rTorno\n\x1b[2J;\x07" "fim\x7f", "2\tCadeira\x01ção", "3;\xc2\x80\xe7"},
                                (FDir / "c").string());
    // The last line is in a single-byte code page ("Â€ç"): its high bytes are letters, kept.
    EXPECT_EQ(Ler(written), std::string("1;Mesa Torno  [2J; fim \r\n2\tCadeira ção\r\n3;\xc2\x80\xe7\r\n"));
}

TEST_F(ArquivoTest, AFileThatCannotBeWrittenIsAnError) {
    // Three paths that cannot name a file: a folder that does not exist and is not created, an
    // empty name, and a name ending at a folder.
    EXPECT_THROW(GravarConteudoEmArquivo({"x"}, (FDir / "nao-existe" / "a").string()), Exception);
    EXPECT_THROW(GravarConteudoEmArquivo({"x"}, ""), Exception);
    EXPECT_THROW(GravarConteudoEmArquivo({"x"}, FDir.string() + "/"), Exception);
    EXPECT_TRUE(Arquivos().empty());
}

TEST_F(ArquivoTest, AnUnconfirmedFileLeavesTheOldOneInPlace) {
    GravarConteudoEmArquivo({"antigo"}, (FDir / "a.txt").string());
    {
        // The block ends without the file being confirmed, so its destructor must discard the
        // temporary and leave "antigo" untouched.
        TnArquivoTemporario file((FDir / "a.txt").string());
        file.EscreverLinha("novo, mas incompleto");
    }
    EXPECT_EQ(Ler(FDir / "a.txt"), "antigo\r\n");
    EXPECT_EQ(Arquivos(), (std::vector<std::string>{"a.txt"}));
}

// The annual integration layout: five fields separated by ";".
void DescreverLancamento(TnRegistroArquivo& r) {
    r.AddCampo({.Nome = "Estabelecimento", .Tipo = TnTipoCampoArquivo::Numerico, .Tamanho = 8});
    r.AddCampo({.Nome = "ContaContabil", .Tipo = TnTipoCampoArquivo::Numerico, .Tamanho = 8});
    r.AddCampo({.Nome = "CentroCusto", .Tipo = TnTipoCampoArquivo::Numerico, .Tamanho = 8});
    r.AddCampo({.Nome = "Data", .Tipo = TnTipoCampoArquivo::Data, .Tamanho = 8, .FormatoData = "YYYYMMDD"});
    r.AddCampo({.Nome = "Valor", .Tipo = TnTipoCampoArquivo::Moeda, .Tamanho = 11, .Decimais = 2,
                .Preenchimento = '0', .SeparadorDecimal = ','});
}

TEST(TnRegistroArquivo, FieldsLaidOutByTheirDescription) {
    TnRegistroArquivo r;
    DescreverLancamento(r);
    r.SetValue("Estabelecimento", 3);
    // Field names are found in any case, and 11681.0 shows no decimals because the field declares
    // none.
    r.SetValue("contacontabil", 11681.0);
    r.SetValue("CentroCusto", 0.0);
    r.SetValue("Data", Date::FromYMD(2024, 2, 29));
    // Half a cent rounds away from zero, giving 1234,57, then four zeros fill the field up to 11
    // characters.
    r.SetValue("Valor", 1234.565);
    EXPECT_EQ(r.Montar(";"), "       3;   11681;       0;20240229;00001234,57");
    // The sign goes before the zero fill: "-" and "0000012,50" make 11 characters.
    r.SetValue("Valor", -12.5);
    EXPECT_EQ(r.Montar(";"), "       3;   11681;       0;20240229;-0000012,50");

    // Fixed widths: no delimiter; texts go left and are cut, alignment and fill as described.
    TnRegistroArquivo f;
    f.AddCampo({.Nome = "Nome", .Tamanho = 6});
    f.AddCampo({.Nome = "Codigo", .Tipo = TnTipoCampoArquivo::Texto, .Tamanho = 4, .Preenchimento = '0',
                .Alinhamento = TnAlinhamentoCampo::Direita});
    f.AddCampo({.Nome = "Qtd", .Tipo = TnTipoCampoArquivo::Numerico, .Tamanho = 6, .Decimais = 3,
                .Alinhamento = TnAlinhamentoCampo::Esquerda, .SeparadorDecimal = '.'});
    // No width is given, so the date takes the eight characters of its format.
    f.AddCampo({.Nome = "Dia", .Tipo = TnTipoCampoArquivo::Data, .FormatoData = "DD/MM/YY"});
    f.SetValue("Nome", "Conceição Silva");
    f.SetValue("Codigo", "7");
    // Text is read as a Brazilian number, 1.5, and written with this field's point and three
    // decimals. "1.500" is five characters, so left alignment leaves one blank after it.
    f.SetValue("Qtd", "1,5");
    f.SetValue("Dia", Date::FromYMD(2024, 1, 5));
    EXPECT_EQ(f.Montar(""), "Concei00071.500 05/01/24");
    f.Limpar();
    // Cleared fields are written as pure fill: six blanks, "0000", six blanks. Dia has no width
    // and therefore adds nothing.
    EXPECT_EQ(f.Montar(""), std::string(6, ' ') + "0000" + std::string(6, ' '));
}

TEST(TnRegistroArquivo, ValuesThatDoNotFitAreRefused) {
    TnRegistroArquivo r;
    DescreverLancamento(r);
    r.AddCampo({.Nome = "Historico"});
    EXPECT_THROW(r.AddCampo({.Nome = "VALOR"}), Exception); // names compare without case
    EXPECT_THROW(r.SetValue("Inexistente", 1), Exception);

    // Clearing first leaves the tested field as the only possible cause. SetValue accepts the
    // value; the refusal comes from Montar, which knows the width and the delimiter.
    auto refused = [&](const char* field, Value v) {
        r.Limpar();
        r.SetValue(field, std::move(v));
        EXPECT_THROW(r.Montar(";"), Exception) << field;
    };
    refused("Estabelecimento", 123456789);           // a number is never cut
    refused("Valor", 123456789.0);                    // 123456789,00 is 12 characters
    refused("ContaContabil", "abc");
    refused("Historico", "com ; no meio");            // would shift the fields after it
    refused("Historico", "duas\r\nlinhas");
    refused("Data", "31/02/2024");
}

TEST_F(ArquivoTest, GeneratorWritesTheRecordsTheEventsFeed) {
    struct Lancamento { int Estab; double Valor; };
    // The last value is below half a cent, yet it must still produce a record, with 00000000,00.
    const std::vector<Lancamento> rows{{1, 10.0}, {2, 20.5}, {2, 0.004}};
    TGeneratorFile gen;
    DescreverLancamento(gen.Record());
    gen.SetDiretorio(FDir.string());
    gen.SetNomeArquivo("IntegracaoContabilAnual2024.txt");
    std::size_t index = 0;
    bool started = false;
    // The generator fires this before each request for data, the first included. Without the
    // started flag the first row would be skipped.
    gen.OnNextRecord = [&](TGeneratorFile&) {
        if (started) ++index;
        started = true;
    };
    // Returning false ends the run without writing a record, so three rows give three lines and
    // progress 1, 2, 3.
    gen.OnNeedData = [&](TGeneratorFile&, TnRegistroArquivo& r) {
        if (index >= rows.size()) return false;
        r.SetValue("Estabelecimento", rows[index].Estab);
        r.SetValue("ContaContabil", 11681);
        r.SetValue("Data", Date::FromYMD(2024, 1, 31));
        r.SetValue("Valor", rows[index].Valor); // CentroCusto left Null on purpose
        return true;
    };
    std::vector<std::size_t> progress;
    gen.OnProgress = [&](std::size_t n) { progress.push_back(n); };

    // The order is fixed: start, process, finish. Lines go elsewhere until the last call, which
    // puts the complete file under its final name.
    gen.IniciarArquivo();
    gen.ProcessarArquivo();
    EXPECT_FALSE(fs::exists(FDir / "IntegracaoContabilAnual2024.txt")); // not before it is complete
    gen.FinalizarArquivo();
    EXPECT_EQ(Ler(FDir / "IntegracaoContabilAnual2024.txt"),
              "       1;   11681;        ;20240131;00000010,00\r\n"
              "       2;   11681;        ;20240131;00000020,50\r\n"
              "       2;   11681;        ;20240131;00000000,00\r\n");
    EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(gen.Linhas(), 3u);
}

TEST_F(ArquivoTest, AFailedRunLeavesNoFile) {
    {
        TGeneratorFile gen;
        DescreverLancamento(gen.Record());
        gen.SetDiretorio(FDir.string());
        gen.SetNomeArquivo("falha.txt");
        int calls = 0;
        gen.OnNeedData = [&](TGeneratorFile&, TnRegistroArquivo& r) {
            // The first record is good and the second has nine digits for a width of eight, so the
            // run fails with output already written. The limit of five calls ends the loop should
            // no error come.
            r.SetValue("Estabelecimento", ++calls == 2 ? 999999999 : 1);
            return calls < 5;
        };
        gen.IniciarArquivo();
        EXPECT_THROW(gen.ProcessarArquivo(), Exception);
        EXPECT_THROW(TGeneratorFile().ProcessarArquivo(), Exception); // not started
    }
    // Checked after the block so that the generator's destructor has already run and removed its
    // partial output.
    EXPECT_TRUE(Arquivos().empty());
}

} // namespace
} // namespace kestro
