// Codes and numbers as the framework checks them before any process sees them: read the Brazilian
// way or refused, range-checked against their column's type, and looked up when they name a row.
#include "ProcessFixture.h"

#include "kestro/core/Numbers.h"
#include "kestro/data/DataDictionary.h"

#include <gmock/gmock.h>

namespace kestro::test {
namespace {

TEST(NumerosBr, LidosComoUmBrasileiroEscreveOuRecusados) {
    struct Caso {
        const char* Texto;
        std::optional<double> Valor;
    };
    // A dot followed by groups of exactly three digits separates thousands, so "1.000" is 1000; a
    // single dot followed by another number of digits is a decimal point, so "1234.56" keeps its
    // cents and "1.0000" is 1. Mixed forms that break the grouping, such as "1.234.56,0", give
    // nullopt instead of a best guess. Outer blanks and a sign are accepted, exponents are not.
    const Caso casos[] = {
        {"1.000", 1000},         {"1.234.567", 1234567}, {"1.234,56", 1234.56}, {"-1.000,5", -1000.5},
        {"1234,56", 1234.56},    {"1234.56", 1234.56},   {" 7 ", 7},            {"+3", 3},
        {"1e3", std::nullopt},   {"1E3", std::nullopt},  {"inf", std::nullopt}, {"nan", std::nullopt},
        {"1.00.0", std::nullopt}, {"1.0000", 1.0}, {"1,000,0", std::nullopt}, {"12a", std::nullopt},
        {"1.2.3", std::nullopt}, {",5", std::nullopt},   {"0x10", std::nullopt}, {"1.234.56,0", std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Texto);
        EXPECT_EQ(ParseValorBr(c.Texto), c.Valor);
    }
    EXPECT_EQ(ParseInteiroBr("1.000"), 1000);
    EXPECT_EQ(ParseInteiroBr("9223372036854775807"), INT64_MAX);
    // One above the largest 64-bit integer is refused, not wrapped. Reading through a double would
    // not do, as this value and the one before it round to the same number.
    EXPECT_EQ(ParseInteiroBr("9223372036854775808"), std::nullopt);
    EXPECT_EQ(ParseInteiroBr("1,5"), std::nullopt);
    EXPECT_EQ(ParseInteiroBr("1e3"), std::nullopt);
}

class TTesteCodigos : public TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;
    int Execucoes = 0;

protected:
    void CriarParametros() override {
        npqPowerParam().AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa});
        npqPowerParam().AddParam({.Alias = "pCodigoEstab", .Caption = "Filial", .Kind = TnParamKind::Estab});
        npqPowerParam().AddParam({.Alias = "pBem", .Caption = "Bem", .Kind = TnParamKind::Inteiro,
                                  .Dictionary = "TESTEBEM"});
        // Unlike pBem, this one takes several codes in one text: ";" separates items and "-" gives
        // a range, as in "10-12;11".
        npqPowerParam().AddParam({.Alias = "pBens", .Caption = "Bens", .Kind = TnParamKind::Inteiro,
                                  .Dictionary = "TESTEBEM", .Multiple = true});
        npqPowerParam().AddParam({.Alias = "pQuantidade", .Kind = TnParamKind::Inteiro, .Dictionary = "DICINTEIRO6"});
    }
    void Executar() override {
        TnDMPowerParam::Executar();
        // Counted after the inherited Executar returns, so a run that throws there leaves the
        // count at 0.
        ++Execucoes;
    }
};

// Prepares two companies that hold different codes, so that a code valid in one can be tried in
// the other.
class Codigos : public ProcessoTest {
protected:
    void SetUp() override {
        ProcessoTest::SetUp();
        Ctx.Classes().nRegisterClass(app::MakeClassInfo<TTesteCodigos>("TTesteCodigos", app::ClassKind::Process));
        // An asset-like register whose codes are unique within a company.
        Ctx.Singleton<TnDataDictionary>().RegistrarDicionario(
            {.Name = "TESTEBEM", .Type = TnDataType::Integer32, .TabelaCadastro = "TESTEBEM", .PorEmpresa = true});
        Db().ExecutarDDL("create table TESTEBEM (CODIGOEMPRESA SMALLINT, TESTEBEM INTEGER)");
        InserirEmpresa(1);
        InserirEmpresa(2);
        Db().ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (1, 1, 'Matriz')");
        // Company 1 holds assets 10 to 12 and company 2 only 20. Together with the single branch,
        // which belongs to company 1, this makes asset 10 or branch 1 unknown once company 2 is
        // chosen.
        for (int bem : {10, 11, 12}) Db().ExecutarSQLDireto("insert into TESTEBEM values (1, :B)", {{"B", bem}});
        Db().ExecutarSQLDireto("insert into TESTEBEM values (2, 20)");
    }
};

// Each case sets its values on a fresh process and runs it; what is refused never reaches the work.
TEST_F(Codigos, TabelaDeCodigosDeEmpresaFilialEBem) {
    struct Caso {
        std::vector<std::pair<const char*, const char*>> Valores;
        const char* Erro; // nullptr: runs
    };
    // Range is checked apart from existence. 32768 is one more than a SMALLINT holds and
    // 2147483648 one more than a 32-bit integer, so both do not fit; 0 and -1 fit but name no
    // company. 4294967297 is 2^32 + 1, which cut to 32 bits would become 1, a company that exists.
    // In a list one unknown code is enough to refuse ("10;13"), while "100-200" is refused because
    // it finds no code at all. An overlap such as "10-12;11" is accepted.
    const Caso casos[] = {
        {{{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pBem", "10"}, {"pBens", "10-12;11"}}, nullptr},
        {{{"pCodigoEmpresa", "1.000"}}, "o código 1000 não está cadastrado"}, // read as a thousand, never as 1
        {{{"pCodigoEmpresa", "4294967297"}}, "não cabe no campo \"Empresa\""},
        {{{"pCodigoEmpresa", "32768"}}, "não cabe no campo \"Empresa\""},
        {{{"pCodigoEmpresa", "1e3"}}, "Valor inválido para o campo \"Empresa\""},
        {{{"pCodigoEmpresa", "1,5"}}, "Valor inválido para o campo \"Empresa\""},
        {{{"pCodigoEmpresa", "-1"}}, "Campo \"Empresa\": o código -1 não está cadastrado."},
        {{{"pCodigoEmpresa", "0"}}, "Campo \"Empresa\": o código 0 não está cadastrado."},
        {{{"pCodigoEmpresa", "999"}}, "Campo \"Empresa\": o código 999 não está cadastrado."},
        {{{"pCodigoEmpresa", "2"}, {"pCodigoEstab", "1"}}, "Campo \"Filial\": o código 1 não está cadastrado."},
        {{{"pCodigoEmpresa", "2"}, {"pBem", "10"}}, "Campo \"Bem\": o código 10 não está cadastrado."},
        {{{"pCodigoEmpresa", "2"}, {"pBem", "20"}}, nullptr},
        {{{"pCodigoEmpresa", "1"}, {"pBem", "2147483648"}}, "não cabe no campo \"Bem\""},
        {{{"pCodigoEmpresa", "1"}, {"pBens", "10;13"}}, "Campo \"Bens\": o código 13 não está cadastrado."},
        {{{"pCodigoEmpresa", "1"}, {"pBens", "100-200"}}, "nenhum código da seleção \"100-200\""},
        {{{"pCodigoEmpresa", "1"}, {"pBens", "1-99999999999"}}, "não cabe no campo \"Bens\""},
        {{{"pQuantidade", "1.000"}}, nullptr},
        {{{"pQuantidade", "3000000000"}}, "não cabe no campo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.Valores.front().first) + "=" + c.Valores.front().second);
        auto process = CriarProcessoNovo(Ctx, "TTesteCodigos");
        std::string erro;
        try {
            // Values are set in the order listed, with the company ahead of the branch and asset
            // codes that depend on it.
            for (const auto& [alias, valor] : c.Valores) process->SetParam(alias, valor);
            // A refusal can show in two ways: an EnParam exception, caught below, or a false
            // result with the reason in the message tree. The texts of all nodes are joined, so
            // the reason is found at whatever depth it sits.
            if (!process->ExecutarPeloFramework()) process->GetMsgTree().Walk([&](const TnMsgNode& n, int) {
                erro += n.Texto();
            });
        } catch (const EnParam& e) {
            erro = e.Message();
        }
        if (c.Erro) {
            EXPECT_THAT(erro, ::testing::HasSubstr(c.Erro));
            // The message alone would not show that the work was held back; the counter does. The
            // cast holds because the process was created under this class's registered name.
            EXPECT_EQ(static_cast<TTesteCodigos&>(*process).Execucoes, 0);
        } else {
            EXPECT_EQ(erro, "");
            // Exactly one run, so an accepted case cannot pass on an empty message alone.
            EXPECT_EQ(static_cast<TTesteCodigos&>(*process).Execucoes, 1);
        }
    }
}

} // namespace
} // namespace kestro::test
