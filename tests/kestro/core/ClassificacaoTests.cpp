// Classifications and their masks.
#include "kestro/core/Classificacao.h"

#include <gtest/gtest.h>

namespace kestro {
namespace {

TEST(ValidarMascaraPlanoContas, LevelsOfNinesSeparatedBySinglePoints) {
    for (const char* good : {"9", "9.99", "9.99.999", "99.9", "9.9.9.9.9.9"}) EXPECT_TRUE(ValidarMascaraPlanoContas(good)) << good;
    for (const char* bad : {"", ".", "9.", ".9", "9..99", "9.98", "9,99", "9.99 ", "X"})
        EXPECT_FALSE(ValidarMascaraPlanoContas(bad)) << bad;
}

TEST(FormatarClassificacao, LevelsPaddedToTheMask) {
    struct Case { const char* mask; const char* in; const char* out; };
    const Case cases[] = {
        {"9.99.999", "1.1.3", "1.01.003"},
        {"9.99.999", "1.01.003", "1.01.003"},
        {"9.99.999", "101003", "1.01.003"},    // digits alone are cut into the mask's levels
        {"9.99.999", "1010", "1.01.000"},
        {"9.99.999", "1", "1"},
        {"9.99.999", "1.", "1"},                // the start of a level not typed yet
        {"9.999.9999", "1.01.003", "1.001.0003"}, // a wider mask keeps every level's number
        {"9.99", "1.100", "1.00"},              // too wide: the number changes (callers check)
        {"9.99", "1.01.003", "1.01"},           // levels beyond the mask are dropped
        {"9.99.999", "1,01;3", "1.01.003"},  // other characters are dropped
        {"", "1.1", "1.1"},                     // no mask: as typed
        {"9..9", "1.1", "1.1"},                 // a broken mask: as typed
        {"9.99", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatarClassificacao(c.mask, c.in), c.out) << c.mask << " " << c.in;
}

TEST(Classificacao, ParentAndLevels) {
    struct Case { const char* in; const char* parent; int levels; };
    const Case cases[] = {
        {"1.01.003", "1.01", 3}, {"1.01", "1", 2}, {"1", "", 1}, {"", "", 0}, {" 2.05 ", "2", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RetirarUltimoNivelClassificacao(c.in), c.parent) << c.in;
        EXPECT_EQ(QtdNiveis(c.in), c.levels) << c.in;
    }
}

TEST(Classificacao, AbaixoDePorNiveisInteiros) {
    struct Case { const char* c; const char* ancestral; bool abaixo; };
    const Case cases[] = {
        {"1.2.3", "1.2", true}, {"1.2", "1.2", true},  {"1.20", "1.2", false}, {"1.1.2", "1.2", false},
        {"1", "1.2", false},    {"1.2", "", false},    {" 1.2.01 ", "1.2", true},
    };
    for (const auto& c : cases) EXPECT_EQ(ClassificacaoAbaixoDe(c.c, c.ancestral), c.abaixo) << c.c << " " << c.ancestral;
}

} // namespace
} // namespace kestro
