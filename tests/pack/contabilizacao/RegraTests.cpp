// The rule grammar, the variables and the validator, as the rule registers and the posting use them.
#include "pack/contabilizacao/RegraBaseCalculo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using pack::ERegraInvalida;
using pack::TnDMRegraBaseCalculo;
using pack::TValidadorRegraContabil;

// One rule checked by two independent calls. Pat can be true while Erro holds a message, because
// ValidarFormulaPAT takes no book and also accepts rules that mix events.
struct CasoRegra {
    const char* Regra;
    const char* Livro;
    bool Pat;          // ValidarFormulaPAT
    const char* Erro;  // ValidarFormula; "" passes
};

TEST(Regras, GramaticaEValidadorPorLivroEEvento) {
    // Positions in the messages count from 1. In "VLRENC ** 2" the second asterisk is character 9;
    // "VLRENC * (2 + " has 14 characters, so its unexpected end is at 15; an unclosed parenthesis
    // is reported where it opens. Names and books are accepted in lower case too.
    const CasoRegra casos[] = {
        {"VLRENC", "LF", true, ""},
        {"vlrvenda - VlrEncVenda", "LF", true, ""},
        {"VLRENCSOC", "LF", true, "A variável VLRENCSOC é do livro societário e não pode ser usada em lançamento fiscal."},
        {"VLRENC", "LS", true, "A variável VLRENC é do livro fiscal e não pode ser usada em lançamento societário."},
        {"VLRCREDPIS + VLRCREDCOFINS", "LS", true, ""},
        {"VLRBEM + VLRENC", "LF", true, "A regra mistura valores de eventos diferentes (VLRBEM e VLRENC)."},
        {"(VLRENC * 0,5", "LF", false, "Fórmula inválida: parêntese não fechado na posição 1."},
        {"VLRENC * (2 + ", "LF", false, "Fórmula inválida: fim inesperado da regra na posição 15."},
        {"VLRENC ** 2", "LF", false, "Fórmula inválida: caractere inesperado \"*\" na posição 9."},
        {"VLRENC 2", "LF", false, "Fórmula inválida: caractere inesperado \"2\" na posição 8."},
        {"VLRENC * 2,", "LF", false, "Fórmula inválida: número incompleto na posição 11."},
        {"100", "LF", false, "A regra deve usar ao menos uma variável de valor."},
        {"", "LF", false, "Fórmula inválida: regra vazia."},
        {"   ", "LF", false, "Fórmula inválida: regra vazia."},
        {"VLRXYZ + 1", "LF", false, "Variável desconhecida: VLRXYZ."},
        {"VLRENC", "LX", true, "Tipo de lançamento inválido: LX."},
        {"-(VLRENCSOC - VLRENCVENDASOC)", "LS", true,
         "A regra mistura valores de eventos diferentes (VLRENCSOC e VLRENCVENDASOC)."},
        {"VLRENC", "ln", true, ""},
    };
    TValidadorRegraContabil validador(std::make_unique<TnDMRegraBaseCalculo>());
    for (const CasoRegra& c : casos) {
        SCOPED_TRACE(c.Regra);
        EXPECT_EQ(validador.Regras().ValidarFormulaPAT(c.Regra), c.Pat);
        try {
            // Reaching the next line means nothing was thrown, which is right just for an empty
            // Erro. A rule that throws although it should pass fails in the handler, where its
            // message is compared with "".
            validador.ValidarFormula(c.Regra, c.Livro);
            EXPECT_STREQ(c.Erro, "");
        } catch (const ERegraInvalida& e) {
            EXPECT_EQ(std::string(e.what()), c.Erro);
        }
    }
}

TEST(Regras, AvaliacaoComPrecedenciaVirgulaMenosUnarioEDivisaoPorZero) {
    TnDMRegraBaseCalculo regras;
    // Avaliar gets a bare pointer, so the vector needs one slot per variable, placed by
    // IndiceVariavel. Slots left at 0 serve as the zero divisor below.
    std::vector<double> valores(regras.Variaveis().size(), 0.0);
    valores[std::size_t(regras.IndiceVariavel("VLRENC"))] = 10;
    valores[std::size_t(regras.IndiceVariavel("VLRBEM"))] = 3;
    // With VLRENC 10 and VLRBEM 3, subtraction and division group from the left: 10 - 3 - 2 is 5,
    // not 9, and 10 / 4 / 5 is 0.5, not 12.5. Dividing by VLRENCSOC, which is 0, yields 0 instead
    // of infinity.
    const std::pair<const char*, double> casos[] = {
        {"2*VLRENC+VLRBEM", 23},     {"2*(VLRENC+VLRBEM)", 26}, {"VLRENC * 0,3", 3},
        {"VLRENC * 0.7", 7},         {"-VLRENC + 1", -9},       {"VLRENC / VLRENCSOC", 0},
        {"VLRENC - VLRBEM - 2", 5},  {"VLRENC / 4 / 5", 0.5},    {"--VLRENC", 10},
    };
    for (const auto& [regra, esperado] : casos)
        EXPECT_DOUBLE_EQ(regras.Compilar(regra).Avaliar(valores.data()), esperado) << regra;
}

// Values reach a compiled rule by position, so these indexes are a contract: inserting a variable
// in the middle would shift the ones after it. Lookup by name ignores case.
TEST(Regras, VariaveisNaOrdemDaConsulta) {
    TnDMRegraBaseCalculo regras;
    const auto& v = regras.Variaveis();
    ASSERT_EQ(v.size(), 43u);
    EXPECT_EQ(v[0].Nome, "VLRBEM");
    EXPECT_EQ(v[7].Nome, "VLRVENDA");
    EXPECT_EQ(v[10].Nome, "VLRENCVENDA");
    EXPECT_EQ(v[25].Nome, "VLRENTTRANSF");
    EXPECT_EQ(v[37].Nome, "VLRBASECALCULO");
    EXPECT_EQ(v[42].Nome, "VLRAGLUTINACAO");
    EXPECT_EQ(regras.IndiceVariavel("vlrenc"), 4);
}

} // namespace
} // namespace ovex::test
