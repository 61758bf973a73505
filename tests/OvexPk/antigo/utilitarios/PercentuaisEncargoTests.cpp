// The charge percentage generation over the legacy fixture's company, for 2025: the listing, a
// save that one overlapping row refuses whole, a save that inserts, updates and deletes through
// the percentage register, and what the grid refuses as it is typed.
#include "OvexPk/antigo/saldos/SaldosFixture.h"

#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParamTab.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class PercentuaisEncargo : public SaldosFixture {
protected:
    kestro::TnDMPowerParamTab& Listar(const std::string& fim = "31/12/2025") {
        auto& p = dynamic_cast<kestro::TnDMPowerParamTab&>(Processo("TOvexDPAjustarPorcEncargo"));
        EXPECT_TRUE(Rodar(p, {{"pCodigoEmpresa", "1"}, {"pContaContabil", "1231;1232"}, {"pDataInicial", "01/01/2025"},
                              {"pDataFinal", fim}, {"pPercentual", "15"}}))
            << testing::PrintToString(Mensagens(p));
        return p;
    }
    std::vector<std::string> Percentuais() {
        std::vector<std::string> linhas;
        const auto ds = Db().ExecutarSQL("select CODIGOPATRIMONIOOBJCTB, DATAINICIAL, DATAFINAL, PERCENTUAL from "
                                         "PATRIMONIOOBJPERC where CODIGOEMPRESA = 1 order by 1, 2");
        for (int r = 0; r < ds->RecordCount(); ++r) {
            const kestro::Values& v = ds->Row(std::size_t(r));
            linhas.push_back(fmt::format("{} | {} | {} | {:.2f}", v[0].AsInteger(), v[1].AsDate().FormatBr(),
                                         v[2].AsDate().FormatBr(), v[3].AsFloat()));
        }
        return linhas;
    }
    static void Marcar(kestro::TnClientDataSet& ds, std::int64_t item, const char* acao, const char* fim = nullptr) {
        ASSERT_TRUE(ds.Locate("Item", kestro::Value(static_cast<long long>(item))));
        ds.Edit();
        ds.FieldByName("Gerar").SetAsString(acao);
        if (fim) ds.FieldByName("DataFinal").SetAsDate(kestro::Date::ParseBr(fim));
        ds.Post();
    }
};

TEST_F(PercentuaisEncargo, GravaPeloCadastroTudoOuNada) {
    const std::vector<std::string> antes = Percentuais();
    auto& p = Listar();
    kestro::TnClientDataSet& ds = p.nClientDataSet();
    // Only the active items; item 2's span of 2024 starts on another day, so it is a new row.
    EXPECT_THAT(Linhas(ds, {"Gerar", "Item", "Conta", "DescConta", "DataInicial", "DataFinal", "Percentual", "Banco"}),
                ElementsAre("Sim | 1 | 1231 | 1.2.1 . MÁQUINAS | 01/01/2025 | 31/12/2025 | 15.00 | 2",
                            "Sim | 2 | 1232 | 1.2.2 . VEÍCULOS | 01/01/2025 | 31/12/2025 | 15.00 | 2",
                            "Sim | 4 | 1231 | 1.2.1 . MÁQUINAS | 01/01/2025 | 31/12/2025 | 15.00 | 2",
                            "Sim | 6 | 1231 | 1.2.1 . MÁQUINAS | 01/01/2025 | 31/12/2025 | 15.00 | 2",
                            "Sim | 8 | 1232 | 1.2.2 . VEÍCULOS | 01/01/2025 | 31/12/2025 | 15.00 | 2"));

    // Item 2's new span would overlap its span to June 2025: the register refuses it and nothing
    // of the save stays, nor is any count reported.
    EXPECT_FALSE(p.Gravar());
    EXPECT_THAT(Mensagens(p), testing::Contains(HasSubstr("Erro ao tentar gravar o lançamento !\r\nItem 2: O período "
                                                          "informado sobrepõe o percentual de 01/07/2024 a 30/06/2025 do "
                                                          "item.")));
    EXPECT_THAT(Mensagens(p), testing::Not(testing::Contains(HasSubstr("Quantidade de itens"))));
    EXPECT_EQ(Percentuais(), antes);

    Marcar(ds, 2, "não");
    p.GetMsgTree().Clear();
    ASSERT_TRUE(p.Gravar()) << testing::PrintToString(Mensagens(p));
    EXPECT_THAT(Mensagens(p), ElementsAre("5 Quantidade de itens 5", "5 Quantidade de lançamentos de encargos incluidos: 4",
                                          "5 Quantidade de lançamentos de encargos alterados: 0",
                                          "5 Quantidade de lançamentos de encargos excluidos: 0"));

    // Listed again: the rows that exist say "Não"; item 1 moved to another end is the same row,
    // updated, not a second one with the same start.
    auto& p2 = Listar();
    kestro::TnClientDataSet& ds2 = p2.nClientDataSet();
    EXPECT_THAT(Linhas(ds2, {"Gerar", "Item", "Banco"}),
                ElementsAre("Não | 1 | 1", "Sim | 2 | 2", "Não | 4 | 1", "Não | 6 | 1", "Não | 8 | 1"));
    Marcar(ds2, 1, "Sim", "30/06/2025");
    Marcar(ds2, 2, "Não");
    ASSERT_TRUE(p2.Gravar()) << testing::PrintToString(Mensagens(p2));
    EXPECT_THAT(Mensagens(p2), testing::Contains("5 Quantidade de lançamentos de encargos alterados: 1"));
    EXPECT_THAT(Percentuais(), testing::Contains("1 | 01/01/2025 | 30/06/2025 | 15.00"));

    // Every row to delete: the four rows that start that day go; item 2 has none.
    p2.ExecutarAction("actMarcaTodosExcluir");
    p2.GetMsgTree().Clear();
    ASSERT_TRUE(p2.Gravar()) << testing::PrintToString(Mensagens(p2));
    EXPECT_THAT(Mensagens(p2), testing::Contains("5 Quantidade de lançamentos de encargos excluidos: 4"));
    EXPECT_EQ(Percentuais(), antes);
}

TEST_F(PercentuaisEncargo, RecusasAoDigitar) {
    auto& invertido = dynamic_cast<kestro::TnDMPowerParamTab&>(Processo("TOvexDPAjustarPorcEncargo"));
    EXPECT_FALSE(Rodar(invertido, {{"pCodigoEmpresa", "1"}, {"pContaContabil", "1231"}, {"pDataInicial", "01/01/2025"},
                                   {"pDataFinal", "31/12/2024"}, {"pPercentual", "15"}}));
    EXPECT_THAT(Mensagens(invertido), testing::Contains(HasSubstr("A data final não pode ser anterior à data inicial.")));

    auto& p = Listar();
    kestro::TnClientDataSet& ds = p.nClientDataSet();
    EXPECT_THAT([&] { ds.Append(); }, testing::ThrowsMessage<kestro::Exception>(
                                         HasSubstr("Não é permitido incluir registro nesta tabela!")));
    ds.First();
    ds.Edit();
    EXPECT_THAT([&] { ds.FieldByName("Gerar").SetAsString("Talvez"); },
                testing::ThrowsMessage<kestro::Exception>(HasSubstr("Valor Invalido")));
    EXPECT_THAT([&] { ds.FieldByName("Percentual").SetAsFloat(-1); },
                testing::ThrowsMessage<kestro::Exception>(HasSubstr("O percentual não pode ser negativo.")));
    EXPECT_TRUE(ds.FieldByName("Item").ReadOnly());
    ds.FieldByName("Gerar").SetAsString("3");
    ds.Post();
    EXPECT_EQ(ds.FieldByName("Gerar").AsString(), "Excluir");
}

} // namespace
} // namespace ovex::test
