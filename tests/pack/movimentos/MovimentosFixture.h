#pragma once
// A company with three branches, a chart with analytic and synthetic accounts, cost centres and
// locations, the clock in December 2024, fiscal assets with their charges, and a snapshot of every
// row an asset's movements touch, to compare before and after.
#include "pack/encargos/EncargosFixture.h"

#include "kestro/core/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <string>

// The statement raises an exception whose message is exactly `mensagem`.
#define EXPECT_THROW_MSG(statement, mensagem)                                                                \
    do {                                                                                                     \
        try {                                                                                                \
            statement;                                                                                       \
            ADD_FAILURE() << "nada foi recusado";                                                            \
        } catch (const std::exception& e_) {                                                                 \
            EXPECT_EQ(std::string(e_.what()), std::string(mensagem));                                        \
        }                                                                                                    \
    } while (0)

namespace ovex::test {

class MovimentosFixture : public EncargosFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // 1,200.00 in `quantidade` units from 05/01/2024 at 10 % a year (10.00 a month) on `estab`,
    // account 1010, charges generated; `situacao` as stored.
    std::int64_t BemFiscal(int estab = 1, double quantidade = 10, int situacao = 0);
    // A second open allocation of the asset from the same day (the asset then worth 1,800.00).
    std::int64_t SegundaAlocacao(std::int64_t bem, int estab);

    // A PIS/COFINS credit of 24 instalments from the acquisition (codes 50), instalments generated,
    // and the codes of instalment 10 of its first branch corrected to 51 and 53 as a person types them.
    void CreditoComCstDigitado(std::int64_t bem);
    // The company posted (every branch) and calculated each month from January 2024 to the month
    // before `ate`; what was closed before goes.
    void FecharMesesAte(kestro::Date ate);

    // Every row of the asset's allocations (with keys), charges and credits (without: they are
    // written again), its situation, and its movement and document rows, as text.
    std::string Foto(std::int64_t bem);
    // Rows of the movement tables of the whole database.
    int Movimentos();

    kestro::FixedClock FRelogio{kestro::DateTime::Parse("15/12/2024 10:00")};
};

} // namespace ovex::test
