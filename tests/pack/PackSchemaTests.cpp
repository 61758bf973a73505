// The package's and the module's schema steps: recorded by the conversion, with their defaults,
// checks and generators in place.
#include "pack/PackFixture.h"

#include "kestro/db/Database.h"
#include "kestro/db/Schema.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

class PackSchema : public ovex::test::PackFixture {};

TEST_F(PackSchema, StepsAreRecordedWithTheirDefaultsChecksAndGenerators) {
    const std::vector<int> recorded = kestro::db::RecordedSchemaSteps(Db());
    for (int step = 10; step <= 19; ++step)
        EXPECT_THAT(recorded, testing::Contains(step)) << step;

    // A configuration row written with the required columns only gets the register's defaults.
    InserirCfgEmpresaPat(1);
    const auto row = Db().PegarValoresCampo(
        "CFGEMPRESAPAT",
        "USANUMERACAOAUTO, USACONTROLECHAPEIRA, USACONTROLEGARANTIA, DEPRECIACAORETROATIVA, UTILCENTROCUSTO,"
        " UTILLOCALFISICO, TIPOCONTABILIZACAODACON, CONTROLEENCARGO",
        "CODIGOEMPRESA = 1");
    const char* expected[] = {"0", "0", "0", "0", "0", "0", "2", "1"};
    for (std::size_t i = 0; i < row.size(); ++i)
        EXPECT_EQ(row[i].AsString(), expected[i]) << i;

    // A flag is "0" or "1", and the company has one row.
    EXPECT_ANY_THROW(InserirCfgEmpresaPat(2, {{"UTILCENTROCUSTO", "S"}}));
    EXPECT_ANY_THROW(InserirCfgEmpresaPat(1));

    Inserir("PATBEM", {{"CODIGOBEM", 1},
                       {"CODIGOEMPRESA", 1},
                       {"NUMEROBEM", 10},
                       {"ADICAO", 0},
                       {"DATAAQUISICAO", kestro::Date::FromYMD(2024, 3, 10)},
                       {"DATAINCORPORACAO", kestro::Date::FromYMD(2024, 3, 10)},
                       {"QUANTIDADE", 1.0},
                       {"VALOR", 1234.56},
                       {"DESCRISAO", "Torno"}});
    const auto bem = Db().PegarValoresCampo(
        "PATBEM", "TIPOPATRIMONIO, TIPOLANCAMENTOCONTABIL, SITUACAO, BEMAGLUTINADO", "CODIGOBEM = 1");
    EXPECT_EQ(bem[0].AsInteger(), 1);
    EXPECT_EQ(bem[1].AsInteger(), 1);
    EXPECT_EQ(bem[2].AsInteger(), 0);
    EXPECT_EQ(bem[3].AsString(), "0");

    for (const char* generator : {"GEN_CODIGOBEM", "GEN_CODIGOBEMCONTACONTABIL", "GEN_CODIGOCFGBEM"}) {
        const std::int64_t first = Db().PegarProximaSequence(generator);
        EXPECT_EQ(Db().PegarProximaSequence(generator), first + 1) << generator;
    }
}

} // namespace
