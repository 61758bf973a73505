// ControleEstab: company keys from CFGEMPRESAPAT and branch keys from ESTAB, case ignored.
#include "pack/PackFixture.h"

#include "pack/config/DMControleEstab.h"

#include "kestro/core/Exception.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using kestro::Date;
using namespace pack;

namespace {

// Looks up single configuration values by company, branch and key name, where the key decides
// which table answers. SetUp writes one company row and two branch rows, and the tests read them
// through the typed accessors with keys in mixed case. Company keys pay no attention to the branch
// number, while branch keys need an existing branch. A missing row gives an empty answer, but an
// unknown key raises, so a mistyped name cannot pass for a setting that is switched off.
class ControleEstabTest : public ovex::test::PackFixture {
protected:
    void SetUp() override {
        PackFixture::SetUp();
        InserirCfgEmpresaPat(1, {{"UTILCENTROCUSTO", "1"},
                                 {"INICIOUTILCENTROCUSTO", Date::FromYMD(2024, 2, 1)},
                                 {"USACONTROLEGARANTIA", "1"},
                                 {"CONTROLEENCARGO", "2"}});
        Inserir("EMPRESA", {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa 1"}});
        Inserir("ESTAB", {{"CODIGOEMPRESA", 1},
                          {"CODIGOESTAB", 3},
                          {"APELIDOESTAB", "FILIAL SP"},
                          {"USACONTABILIDADE", "0"}});
        // USACONTABILIDADE is left out here, unlike in branch 3, so that the value the table
        // itself supplies can be tested.
        Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 4}, {"APELIDOESTAB", "MATRIZ"}});
    }
};

TEST_F(ControleEstabTest, CompanyKeysIgnoreCaseAndTheBranch) {
    TnDMControleEstab& estab = ControleEstab(Ctx());
    // Branch 7 is not in ESTAB and the key still answers, as it does for branch 0 below: a company
    // key does not look for the branch.
    EXPECT_EQ(estab.AsDateTime(1, 7, "datainicialexerc"), Date::FromYMD(2024, 1, 1));
    EXPECT_EQ(estab.AsDateTime(1, 0, "DataFinalExerc"), Date::FromYMD(2024, 12, 31));
    EXPECT_EQ(estab.AsDateTime(1, 1, "InicioUtilCentroCusto"), Date::FromYMD(2024, 2, 1));
    EXPECT_EQ(estab.AsDateTime(1, 1, "InicioUtilLocalFisico"), Date()); // empty
    EXPECT_TRUE(estab.AsBoolean(1, 0, "UtilCentroCusto"));
    EXPECT_TRUE(estab.AsBoolean(1, 1, "UTILCENTROCUSTO"));
    EXPECT_FALSE(estab.AsBoolean(1, 1, "UtilLocalFisico"));
    EXPECT_TRUE(estab.AsBoolean(1, 1, "usacontrolegarantia"));
    EXPECT_EQ(estab.AsInteger(1, 0, "CONTROLEENCARGO"), 2);
    // The same stored value is read as a number and as text; the accessor chosen by the caller
    // decides the type, not the key.
    EXPECT_EQ(estab.AsString(1, 0, "ControleEncargo"), "2");
    EXPECT_EQ(estab.AsInteger(1, 0, "TipoContabilizacao"), 1);
}

TEST_F(ControleEstabTest, BranchKeysComeFromTheBranchRow) {
    TnDMControleEstab& estab = ControleEstab(Ctx());
    EXPECT_FALSE(estab.AsBoolean(1, 3, "UsaContabilidade"));
    EXPECT_TRUE(estab.AsBoolean(1, 4, "USACONTABILIDADE"));  // the column's default
    EXPECT_FALSE(estab.AsBoolean(1, 9, "UsaContabilidade")); // no such branch
    EXPECT_EQ(estab.AsString(1, 3, "ApelidoEstab"), "FILIAL SP");
    EXPECT_EQ(estab.AsString(1, 4, "apelidoestab"), "MATRIZ");
}

TEST_F(ControleEstabTest, MissingRowsGiveEmptyAnswersAndUnknownKeysRaise) {
    TnDMControleEstab& estab = ControleEstab(Ctx());
    EXPECT_FALSE(estab.AsBoolean(5, 0, "UtilCentroCusto"));
    // Zero here, while ControlePat answers 1 for a company without a row: this lookup adds no
    // fallback of its own, so callers of the two cannot be swapped freely.
    EXPECT_EQ(estab.AsInteger(5, 0, "CONTROLEENCARGO"), 0);
    EXPECT_EQ(estab.AsDateTime(5, 0, "DataInicialExerc"), Date());
    EXPECT_EQ(estab.AsString(5, 0, "DataInicialExerc"), "");

    // Only the known names reach SQL: anything else is refused before any statement runs.
    for (const char* key : {"Qualquer", "UTILCENTROCUSTO from CFGEMPRESAPAT --", "1) or (1=1", ""}) {
        try {
            // The answer is dropped because the call is expected to raise. The non-fatal failure
            // after it lets the remaining keys be tried.
            estab.AsBoolean(1, 1, key);
            ADD_FAILURE() << "accepted " << key;
        } catch (const kestro::Exception& e) {
            // Only the start is compared, since the rest of the message depends on the key, which
            // may also be empty.
            EXPECT_THAT(e.Message(), testing::StartsWith("Configuração desconhecida: ")) << key;
        }
    }
    try {
        estab.AsBoolean(1, 1, "Qualquer");
    } catch (const kestro::Exception& e) {
        // The key comes back in capitals, which shows that it is normalised before it is looked up
        // and reported.
        EXPECT_EQ(e.Message(), "Configuração desconhecida: QUALQUER");
    }
}

TEST_F(ControleEstabTest, ManagementLinesForEveryAccountInTheChart) {
    TnDMControleEstab& estab = ControleEstab(Ctx());
    EXPECT_TRUE(estab.LancaGerencial("1.2.01.001"));
    // A short classification counts as much as a full one.
    EXPECT_TRUE(estab.LancaGerencial("3.1"));
    EXPECT_FALSE(estab.LancaGerencial(""));
    // Blanks alone count as no account, the same as an empty text.
    EXPECT_FALSE(estab.LancaGerencial("  "));
}

} // namespace
