// The conversion as the real program runs it, killed at every step boundary, refused where it
// cannot work, and on accented paths: the database is always whole, old or new, never half.
#include "RunProgram.h"
#include "kestro/db/Database.h"
#include "kestro/db/Schema.h"
#include "support/DatabaseFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using ovex::test::Resultado;

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Conversao : public ::testing::Test {
protected:
    void SetUp() override {
        FPasta = fs::path(ovex::test::UniqueDatabasePath("conversao"));
        fs::create_directories(FPasta);
    }
    void TearDown() override { fs::remove_all(FPasta); }

    Resultado Converter(const fs::path& banco, int matarAposEtapa = 0) {
        std::map<std::string, std::string> env{{"OVEX_PLUGIN_DIR", OVEX_TEST_PLUGINS}, {"OVEX_DATABASE", ""},
                                               {"OVEX_LOG", (FPasta / "ovex.log").string()}};
        if (!matarAposEtapa) return ovex::test::RunProgram(OVEX_BINARY, {"--database", banco.string(), "--convert"}, env);
        // Only the test build of the program can be stopped at a step.
        env["OVEX_TESTE_MATAR_APOS_ETAPA"] = std::to_string(matarAposEtapa);
        return ovex::test::RunProgram(OVEX_BINARIO_TESTE, {"--database", banco.string(), "--convert"}, env);
    }
    static std::vector<int> Etapas(const fs::path& banco) {
        kestro::db::Database db;
        db.Open(banco.string());
        return kestro::db::RecordedSchemaSteps(db);
    }
    static std::vector<int> TodasAsEtapas() {
        std::vector<int> out;
        for (const auto& s : kestro::db::EmbeddedSchemaSteps()) out.push_back(s.Number);
        return out;
    }
    // A database at the first `n` steps, with a company in it.
    fs::path BancoAntigo(std::size_t n) {
        const fs::path banco = FPasta / "antigo.fdb";
        kestro::db::Database db;
        db.Open(banco.string());
        const auto& todas = kestro::db::EmbeddedSchemaSteps();
        kestro::db::Converter(db, std::vector<kestro::db::SchemaStep>(todas.begin(), todas.begin() + std::ptrdiff_t(n)));
        db.ExecutarSQLDireto("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'Matriz')");
        return banco;
    }

    fs::path FPasta;
};

// Every boundary is killed at by one of the parts, which ctest runs side by side: part p takes the
// boundaries i with i % Partes == p, from the first steps to the last.
constexpr int Partes = 6;
class ConversaoMorta : public Conversao, public ::testing::WithParamInterface<int> {};

TEST_P(ConversaoMorta, NewDatabaseKilledAtEveryStepBoundaryNeverLeavesAHalfFile) {
    const fs::path banco = FPasta / "novo.fdb";
    const std::vector<int> todas = TodasAsEtapas();
    for (std::size_t i = std::size_t(GetParam()); i < todas.size(); i += Partes) {
        SCOPED_TRACE(todas[i]);
        Resultado morto = Converter(banco, todas[i]);
        EXPECT_EQ(morto.Codigo, -1) << morto.Out << morto.Err; // killed, never exited
        EXPECT_FALSE(fs::exists(banco)); // only a complete database takes the name
        if (i % 7 != 0 && i + 1 != todas.size()) continue;
        Resultado r = Converter(banco);
        ASSERT_EQ(r.Codigo, 0) << r.Err;
        EXPECT_EQ(Etapas(banco), todas);
        EXPECT_FALSE(fs::exists(banco.string() + ".convertendo"));
        fs::remove(banco);
    }
}

INSTANTIATE_TEST_SUITE_P(Partes, ConversaoMorta, ::testing::Range(0, Partes));

TEST_F(Conversao, UpgradeKilledLeavesTheOldDatabaseAndThenKeepsItAsTheBackup) {
    const std::vector<int> todas = TodasAsEtapas();
    const fs::path banco = BancoAntigo(todas.size() - 3);
    const std::vector<int> antes = Etapas(banco);
    for (std::size_t i = todas.size() - 3; i < todas.size(); ++i) {
        Resultado morto = Converter(banco, todas[i]);
        EXPECT_EQ(morto.Codigo, -1);
        EXPECT_EQ(Etapas(banco), antes); // untouched
    }
    Resultado r = Converter(banco);
    ASSERT_EQ(r.Codigo, 0) << r.Err;
    EXPECT_EQ(Etapas(banco), todas);
    EXPECT_TRUE(Has(r.Out, "3 etapas aplicadas")) << r.Out;
    // The backup is named, holds the database as it was, and a person is told how to go back.
    fs::path copia;
    for (const auto& e : fs::directory_iterator(FPasta))
        if (Has(e.path().filename().string(), "antigo.antes-da-conversao-")) copia = e.path();
    ASSERT_FALSE(copia.empty()) << r.Out;
    EXPECT_TRUE(Has(r.Out, copia.string())) << r.Out;
    EXPECT_TRUE(Has(r.Out, "copie esse arquivo sobre " + banco.string())) << r.Out;
    EXPECT_EQ(Etapas(copia), antes);
    kestro::db::Database db;
    db.Open(banco.string());
    EXPECT_EQ(db.PegarValorCampo("EMPRESA", "NOMEEMPRESA", "CODIGOEMPRESA = 1").AsString(), "Matriz");
}

TEST_F(Conversao, RefusedOrFailedConversionLeavesTheDatabaseAsItWas) {
    const std::vector<int> todas = TodasAsEtapas();
    struct Caso {
        const char* Nome;
        std::string Estrago; // done to a database at every step but the last
        const char* Mensagem;
    };
    const kestro::db::SchemaStep& ultima = kestro::db::EmbeddedSchemaSteps().back();
    // What the last step makes first, made by hand: the step then fails half-way. It begins with
    // a new table or with a new column of an existing one.
    std::string estragoEtapa;
    if (const auto criar = ultima.Sql.find("CREATE TABLE "); criar != std::string::npos) {
        std::string tabela = ultima.Sql.substr(criar + 13);
        tabela = tabela.substr(0, tabela.find_first_of(" (\n"));
        estragoEtapa = "create table " + tabela + " (X integer)";
    } else {
        const auto alterar = ultima.Sql.find("ALTER TABLE ");
        ASSERT_NE(alterar, std::string::npos) << ultima.Sql;
        std::string resto = ultima.Sql.substr(alterar + 12); // "TABELA ADD COLUNA TIPO..."
        const std::string tabela = resto.substr(0, resto.find(' '));
        resto = resto.substr(resto.find(" ADD ") + 5);
        const std::string coluna = resto.substr(0, resto.find_first_of(" \n"));
        estragoEtapa = "alter table " + tabela + " add " + coluna + " integer";
    }
    const Caso casos[] = {
        {"etapa desconhecida", "insert into OVEXVERSAOSCHEMA values (3, '003_outra', CURRENT_TIMESTAMP)",
         "registra a etapa 3 da estrutura, que este programa não conhece"},
        {"registro apagado", "drop table OVEXVERSAOSCHEMA", "não tem o registro das etapas de conversão"},
        {"etapa que falha", estragoEtapa, "não foi alterado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        const fs::path banco = BancoAntigo(todas.size() - 1);
        {
            kestro::db::Database db;
            db.Open(banco.string());
            db.ExecutarSQLDireto(c.Estrago);
        }
        const auto tamanho = fs::file_size(banco);
        Resultado r = Converter(banco);
        EXPECT_EQ(r.Codigo, 1) << r.Out;
        EXPECT_TRUE(Has(r.Err, c.Mensagem)) << r.Err;
        EXPECT_EQ(fs::file_size(banco), tamanho);
        kestro::db::Database db;
        db.Open(banco.string());
        EXPECT_EQ(db.PegarValorCampo("EMPRESA", "NOMEEMPRESA", "CODIGOEMPRESA = 1").AsString(), "Matriz");
        db.Close();
        fs::remove_all(FPasta);
        fs::create_directories(FPasta);
    }
}

// The switch that stops a conversion is the tests' alone: neither the program nor its database
// library knows it, and the program converts to the end whatever the environment says.
TEST_F(Conversao, TheProgramHasNoSwitchToStopAConversion) {
    for (const char* binario : {OVEX_BINARY, OVEX_KESTRO_DB}) {
        SCOPED_TRACE(binario);
        std::ifstream in(binario, std::ios::binary);
        const std::string conteudo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(conteudo.empty());
        EXPECT_FALSE(Has(conteudo, "OVEX_TESTE_MATAR_APOS_ETAPA"));
    }
    const fs::path banco = FPasta / "novo.fdb";
    std::map<std::string, std::string> env{{"OVEX_PLUGIN_DIR", OVEX_TEST_PLUGINS},
                                           {"OVEX_DATABASE", ""},
                                           {"OVEX_TESTE_MATAR_APOS_ETAPA", std::to_string(TodasAsEtapas().front())}};
    Resultado r = ovex::test::RunProgram(OVEX_BINARY, {"--database", banco.string(), "--convert"}, env);
    ASSERT_EQ(r.Codigo, 0) << r.Err;
    EXPECT_EQ(Etapas(banco), TodasAsEtapas());
}

// Two conversions of one new file at once: the second is told one is under way and leaves the
// first one's work alone; the first ends with the whole database.
TEST_F(Conversao, ASecondConversionAtOnceIsToldOneIsRunning) {
    const fs::path banco = FPasta / "novo.fdb";
    const fs::path marca = FPasta / "marca";
    std::map<std::string, std::string> env{{"OVEX_PLUGIN_DIR", OVEX_TEST_PLUGINS},
                                           {"OVEX_DATABASE", ""},
                                           {"OVEX_LOG", (FPasta / "ovex.log").string()},
                                           {"OVEX_TESTE_PAUSAR_APOS_ETAPA", std::to_string(TodasAsEtapas().front())},
                                           {"OVEX_TESTE_MARCA", marca.string()}};
    Resultado segunda;
    Resultado primeira =
        ovex::test::RunProgram(OVEX_BINARIO_TESTE, {"--database", banco.string(), "--convert"}, env, [&](int) {
            const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!fs::exists(marca) && std::chrono::steady_clock::now() < limite)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            segunda = Converter(banco);
        });
    ASSERT_TRUE(fs::exists(marca));
    EXPECT_EQ(segunda.Codigo, 1) << segunda.Out << segunda.Err;
    EXPECT_TRUE(Has(segunda.Err, "Uma conversão do banco de dados " + banco.string() + " já está em andamento"))
        << segunda.Err;
    ASSERT_EQ(primeira.Codigo, 0) << primeira.Err;
    EXPECT_EQ(Etapas(banco), TodasAsEtapas());
    EXPECT_FALSE(fs::exists(banco.string() + ".convertendo"));
    EXPECT_FALSE(fs::exists(banco.string() + ".convertendo.trava"));
}

TEST_F(Conversao, AccentedPathConvertsAndRuns) {
    for (const fs::path& banco : {FPasta / "joão" / "patrimônio\"2024\".fdb", FPasta / "d'ávila" / "cópia 1.fdb"}) {
        SCOPED_TRACE(banco.string());
        Resultado r = Converter(banco);
        ASSERT_EQ(r.Codigo, 0) << r.Err;
        EXPECT_EQ(Etapas(banco), TodasAsEtapas());
    }
    const fs::path ruim = FPasta / "espaço e \"aspas\"" / "banco.fdb";
    Resultado recusado = Converter(ruim);
    EXPECT_NE(recusado.Codigo, 0);
    EXPECT_TRUE(Has(recusado.Err, "espaços e aspas duplas")) << recusado.Err;
    EXPECT_FALSE(fs::exists(ruim.parent_path()));
}

} // namespace
