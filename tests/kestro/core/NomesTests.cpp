// Names, word lists and history tokens.
#include "kestro/core/Nomes.h"

#include <gtest/gtest.h>

namespace kestro {
namespace {

TEST(Capitalize, NamesWithParticlesAndAccents) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"JOSÉ DA SILVA E SOUZA", "José da Silva e Souza"},
        {"maria das graças do nascimento", "Maria das Graças do Nascimento"},
        {"ÁLVARO DE ÇOUTO", "Álvaro de Çouto"},         // accented first letters go up, others down
        {"ângela dos santos", "Ângela dos Santos"},
        {"DE PAULA", "De Paula"},                       // a particle that begins the name
        {"E", "E"},
        {"ana-lúcia JOÃO", "Ana-Lúcia João"},
        {"  joão   da  silva ", "  João   da  Silva "}, // blanks kept as they were
        {"Desconhecido", "Desconhecido"},
        {"", ""},
        {"ÑANDU ÕES ÆGIR", "Ñandu Ões Ægir"},
        {"3º ofício", "3º Ofício"},
    };
    for (const auto& c : cases) EXPECT_EQ(Capitalize(c.in), c.out) << c.in;
}

TEST(InStrArray, ExactOrWithoutCase) {
    const std::vector<std::string> words{"BAIXA", "VENDA", "PERDA"};
    EXPECT_TRUE(InStrArray("VENDA", words));
    EXPECT_FALSE(InStrArray("venda", words));
    EXPECT_TRUE(InStrArray("venda", words, true));
    EXPECT_FALSE(InStrArray("VEND", words)); // membership, not a prefix
    EXPECT_FALSE(InStrArray("", words));
    EXPECT_FALSE(InStrArray("X", {}));
}

TEST(SubstituirDic, BracketedTokensOfTheListedNames) {
    const std::string text = "Encargo [COMPET] do bem [numerobem] - [DESCRBEM] [OUTRO]";
    // No names: the text keeps its tokens for the posting to fill.
    EXPECT_EQ(SubstituirDic(text, "", ""), text);
    EXPECT_EQ(SubstituirDic(text, "COMPET;NUMEROBEM", "01/2024;15"), "Encargo 01/2024 do bem 15 - [DESCRBEM] [OUTRO]");
    // A value list shorter than the names empties the rest; names are found in any case.
    EXPECT_EQ(SubstituirDic(text, "compet;DescrBem", "01/2024"), "Encargo 01/2024 do bem [numerobem] -  [OUTRO]");
    EXPECT_EQ(SubstituirDic("[A][A]x[a]", "A", "1"), "11x1");
    // A value holding a token is not replaced again.
    EXPECT_EQ(SubstituirDic("[A] [B]", "A;B", "[B];2"), "[B] 2");
}

} // namespace
} // namespace kestro
