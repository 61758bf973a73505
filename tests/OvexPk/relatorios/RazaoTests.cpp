// The asset ledger on a company with an acquisition, a partial write-off, a transfer on the
// period's first day and monthly charges in two books: every balance and movement row, titles,
// account rows, the balances-only option and the refusals.
#include "OvexPk/relatorios/RelatoriosFixture.h"

#include "kestro/core/Numbers.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParamGrid.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Razao : public RelatoriosFixture {
protected:
    void SetUp() override {
        RelatoriosFixture::SetUp();
        // The base SetUp prepares only the plug-in and the names. The movements are built anew for
        // each test, since some tests change their rows.
        MontarEmpresa();
    }
    // The trailing underscore keeps the method from bearing the class's own name, which C++
    // reserves for constructors. extra is one more parameter as name=value, cut at the first
    // equals sign, or empty for none. The default period holds the transfer, the write-off and B's
    // purchase.
    bool Razao_(const std::string& classe, const std::string& tipo, const std::string& extra = "",
                const std::string& inicio = "01/07/2024", const std::string& fim = "31/12/2024") {
        std::vector<std::pair<std::string, std::string>> p{
            {"pCodigoEmpresa", "1"}, {"pDataInicial", inicio}, {"pDataFinal", fim}, {"pTipoEncargo", tipo}};
        if (!extra.empty())
            p.push_back({extra.substr(0, extra.find('=')), extra.substr(extra.find('=') + 1)});
        return Rodar(classe, p);
    }
    // The cast throws std::bad_cast for a process without a grid. The data set belongs to the
    // current process, so it must be fetched again after another Razao_.
    kestro::TnClientDataSet& Resultado() {
        return dynamic_cast<kestro::TnDMPowerParamGrid&>(Processo()).nClientDataSet();
    }
    // The master rows of one origin: "code op date value", in the result's order.
    std::vector<std::string> Mestres(int origem) {
        std::vector<std::string> linhas;
        kestro::TnClientDataSet& ds = Resultado();
        for (ds.First(); !ds.Eof(); ds.Next()) {
            // TipoRegistro is 0 for a branch title, 1 for a subtitle, 2 for a balance or movement
            // and 3 for an account row under one. Origem 0 holds the asset values and 1 the
            // charges.
            if (ds.FieldByName("TipoRegistro").AsInteger() != 2 ||
                ds.FieldByName("Origem").AsInteger() != origem)
                continue;
            linhas.push_back(fmt::format("{} {} {} {}", ds.FieldByName("CodigoLocal").AsString(),
                                         ds.FieldByName("Operacao").AsInteger(),
                                         ds.FieldByName("Data").AsString(),
                                         kestro::FormatarValorBr(ds.FieldByName("Valor").AsFloat(), 2)));
        }
        return linhas;
    }
    // Each plan code's charges: opening + what the period added - what it took = closing.
    void ConferirEncargos() {
        // A map gives 0 for a code without an opening or movement row, so such a code balances
        // from zero. Operations 1, 2 and 7 add charges and the others between the two balances
        // take them away: the 60,00 that A brings into 1020 by operation 7 are added.
        std::map<double, double> abertura, movimento, fechamento;
        kestro::TnClientDataSet& ds = Resultado();
        for (ds.First(); !ds.Eof(); ds.Next()) {
            if (ds.FieldByName("TipoRegistro").AsInteger() != 2 || ds.FieldByName("Origem").AsInteger() != 1)
                continue;
            const double local = ds.FieldByName("CodigoLocal").AsFloat();
            const int op = int(ds.FieldByName("Operacao").AsInteger());
            const double v = ds.FieldByName("Valor").AsFloat();
            if (op == 0)
                abertura[local] += v;
            else if (op == 13)
                fechamento[local] += v;
            else
                movimento[local] += (op == 1 || op == 2 || op == 7) ? v : -v;
        }
        ASSERT_FALSE(fechamento.empty());
        for (const auto& [local, v] : fechamento)
            EXPECT_TRUE(kestro::IgualCentavos(abertura[local] + movimento[local], v)) << "código " << local;
    }
    double SomaEncargos(const std::string& condicao) {
        // Reaches the same figures a second way, straight from the stored charges, with the
        // condition choosing account, book and dates. The signs follow TIPOENCARGO, whose codes
        // are not the Operacao numbers of the result.
        return Db()
            .PegarValorCampo("PATENCCONTACONTABIL",
                             "sum(VALOR * case when TIPOENCARGO in (1, 5, 6) then 1 else -1 end)", condicao)
            .AsFloat();
    }
};

// Account 1010 closes as 2.200,00 + 600,00 - 400,00 - 1.200,00 = 1.200,00: A and C at the opening,
// B bought, four tenths of C written off, A transferred. The opening is dated the day before the
// period. Rows follow the operation number and not the date, so the transfer of 01/07 stands after
// the write-off of 15/10.
TEST_F(Razao, PorContaSaldoASaldoNoLivroFiscal) {
    ASSERT_TRUE(Razao_("TOvexDPRazaoContaCtb", "0")) << Erros();
    // A leaves 1010 on the first day: it opens there once and never in 1020.
    EXPECT_THAT(Mestres(0), ElementsAre("1010 0 30/06/2024 2.200,00", "1010 8 10/08/2024 600,00",
                                        "1010 9 15/10/2024 400,00", "1010 11 01/07/2024 1.200,00",
                                        "1010 13 31/12/2024 1.200,00", "1020 0 30/06/2024 0,00",
                                        "1020 10 01/07/2024 1.200,00", "1020 13 31/12/2024 1.200,00"));
    // A is charged 10 % of 1.200,00 a year, or 10,00 a month. January to June, with the month of
    // purchase counted in full, give the 60,00 expected below.
    const std::vector<std::string> encargos = Mestres(1);
    // What A had accumulated goes with it on the day, out of 1010 and into 1020.
    EXPECT_THAT(encargos, testing::Contains("1010 6 01/07/2024 60,00"));
    EXPECT_THAT(encargos, testing::Contains("1020 7 01/07/2024 60,00"));
    // The opening takes the charges that ended before 1 July, while the closing further down
    // includes those ending on the period's last day.
    EXPECT_THAT(encargos, testing::Contains(fmt::format(
                              "1010 0 30/06/2024 {}",
                              kestro::FormatarValorBr(SomaEncargos(
                                  "CONTACTB = 1010 and TIPODEPRECIACAO = 1 and DATAFINAL < '2024-07-01'")))));
    EXPECT_THAT(encargos,
                testing::Contains(fmt::format(
                    "1020 13 31/12/2024 {}",
                    kestro::FormatarValorBr(SomaEncargos(
                        "CONTACTB = 1020 and TIPODEPRECIACAO = 1 and DATAFINAL <= '2024-12-31'")))));
    ConferirEncargos();
    // Per branch a title, per account a subtitle, before their rows; no account rows by account.
    kestro::TnClientDataSet& ds = Resultado();
    ds.First();
    EXPECT_EQ(ds.FieldByName("TipoRegistro").AsInteger(), 0);
    EXPECT_EQ(ds.FieldByName("DescOrigem").AsString(), "       1 - Matriz");
    ds.Next();
    EXPECT_EQ(ds.FieldByName("TipoRegistro").AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName("DescOrigem").AsString(), "          1010   -   1.2.3.01   -   Máquinas");
    EXPECT_TRUE(ds.FieldByName("Operacao").IsNull());
    // Adding a comparison counts the rows that match. Two subtitles for two accounts show that the
    // values and the charges of an account share one heading.
    int detalhes = 0, subtitulos = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        detalhes += ds.FieldByName("TipoRegistro").AsInteger() == 3;
        subtitulos += ds.FieldByName("TipoRegistro").AsInteger() == 1;
    }
    EXPECT_EQ(detalhes, 0);
    EXPECT_EQ(subtitulos, 2);
}

TEST_F(Razao, NoLivroSocietarioOsValoresSaoOsDaConfiguracao) {
    // BemDoisLivros gives both books the same value, so without this doubling a report that read
    // the fiscal value would pass. C's write-off becomes 4 of 10 units of 2.000,00, that is
    // 800,00.
    Db().ExecutarSQLDireto(
        "update PATCFGBEM set VALORSOCIETARIO = VALORSOCIETARIO * 2 where TIPODEPRECIACAO = 2");
    ASSERT_TRUE(Razao_("TOvexDPRazaoContaCtb", "1")) << Erros();
    // Twice the fiscal values; the partial write-off counts its share of C's corporate value.
    EXPECT_THAT(Mestres(0), ElementsAre("1010 0 30/06/2024 4.400,00", "1010 8 10/08/2024 1.200,00",
                                        "1010 9 15/10/2024 800,00", "1010 11 01/07/2024 2.400,00",
                                        "1010 13 31/12/2024 2.400,00", "1020 0 30/06/2024 0,00",
                                        "1020 10 01/07/2024 2.400,00", "1020 13 31/12/2024 2.400,00"));
    EXPECT_THAT(Mestres(1),
                testing::Contains(fmt::format(
                    "1020 13 31/12/2024 {}",
                    kestro::FormatarValorBr(SomaEncargos(
                        "CONTACTB = 1020 and TIPODEPRECIACAO <> 1 and DATAFINAL <= '2024-12-31'")))));
    ConferirEncargos();
    // No asset has a fair-value configuration: that book is empty.
    ASSERT_TRUE(Razao_("TOvexDPRazaoContaCtb", "2")) << Erros();
    // An empty book is a successful run with no rows at all, not even a branch title.
    EXPECT_EQ(Resultado().RecordCount(), 0);
}

TEST_F(Razao, PorCentroDeCustoComAsContasDeCadaMovimento) {
    ASSERT_TRUE(Razao_("TOvexDPRazaoCentroCusto", "0", "pRelacionarConta=1")) << Erros();
    EXPECT_THAT(Mestres(0),
                ElementsAre("50 0 30/06/2024 2.200,00", "50 8 10/08/2024 600,00", "50 9 15/10/2024 400,00",
                            "50 11 01/07/2024 1.200,00", "50 13 31/12/2024 1.200,00", "51 0 30/06/2024 0,00",
                            "51 10 01/07/2024 1.200,00", "51 13 31/12/2024 1.200,00"));
    // Under each movement its account's row; a balance row only for an amount above zero.
    std::vector<std::string> detalhes;
    // The eight value rows yield seven account rows, because centre 51 opens at 0,00.
    kestro::TnClientDataSet& ds = Resultado();
    for (ds.First(); !ds.Eof(); ds.Next())
        if (ds.FieldByName("TipoRegistro").AsInteger() == 3 && ds.FieldByName("Origem").AsInteger() == 0)
            detalhes.push_back(fmt::format("{} {} {} {}", ds.FieldByName("CodigoLocal").AsString(),
                                           ds.FieldByName("Operacao").AsInteger(),
                                           ds.FieldByName("ContaCtb").AsString(),
                                           ds.FieldByName("DescrConta").AsString()));
    EXPECT_THAT(detalhes, ElementsAre("50 0 1010 Máquinas", "50 8 1010 Máquinas", "50 9 1010 Máquinas",
                                      "50 11 1010 Máquinas", "50 13 1010 Máquinas", "51 10 1020 Veículos",
                                      "51 13 1020 Veículos"));
    ConferirEncargos();
    // Without the option no account rows.
    ASSERT_TRUE(Razao_("TOvexDPRazaoCentroCusto", "0", "pRelacionarConta=0")) << Erros();
    // The second run has replaced the process, so the result is fetched anew; ds belonged to the
    // earlier one.
    kestro::TnClientDataSet& sem = Resultado();
    for (sem.First(); !sem.Eof(); sem.Next())
        EXPECT_NE(sem.FieldByName("TipoRegistro").AsInteger(), 3);
}

TEST_F(Razao, SomenteSaldosEAsDatasDoPeriodo) {
    ASSERT_TRUE(Razao_("TOvexDPRazaoContaCtb", "0", "pListarSomenteSaldos=1")) << Erros();
    kestro::TnClientDataSet& ds = Resultado();
    ASSERT_GT(ds.RecordCount(), 0);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const auto tipo = ds.FieldByName("TipoRegistro").AsInteger();
        // Headings carry no operation, so only balance and movement rows are tested.
        if (tipo == 2) {
            EXPECT_THAT(ds.FieldByName("Operacao").AsInteger(), testing::AnyOf(0, 13));
        }
    }
    // One day is a period; the end before the start is not.
    EXPECT_TRUE(Razao_("TOvexDPRazaoContaCtb", "0", "", "15/10/2024", "15/10/2024")) << Erros();
    // Both ends of the period count, so the write-off made on that single day is found.
    EXPECT_THAT(Mestres(0), testing::Contains("1010 9 15/10/2024 400,00"));
    EXPECT_FALSE(Razao_("TOvexDPRazaoContaCtb", "0", "", "15/10/2024", "14/10/2024"));
    EXPECT_THAT(Erros(), HasSubstr("A data inicial deve ser menor que a final"));
}

TEST_F(Razao, AlocacaoAbertaComADataZeroEstaEmVigor) {
    // 30/12/1899 is day zero of Delphi's calendar and here stands for no date. Taken as a real
    // end, it would close B's allocation and leave 1010 with C's remaining 600,00 instead of
    // 1.200,00.
    Db().ExecutarSQLDireto("update PATBEMCONTACONTABIL set DATAFINAL = '1899-12-30' where CODIGOBEM = :B and "
                           "DATAFINAL is null",
                           {{"B", FBemB}});
    ASSERT_TRUE(Razao_("TOvexDPRazaoContaCtb", "0")) << Erros();
    EXPECT_THAT(Mestres(0), testing::Contains("1010 13 31/12/2024 1.200,00"));
}

TEST_F(Razao, ABaseNaoRodaPeloNome) {
    EXPECT_THAT([&] { kestro::CriarProcessoNovo(Ctx(), "TOvexDPRazao"); },
                testing::ThrowsMessage<std::exception>(HasSubstr("A classe TOvexDPRazao é a base de outras e não pode ser criada por si.")));
    // Its action exists and stays out of the menus.
    Ctx().GerarActions();
    // The actions have to be generated first; the name looked up is the class name with act in
    // front.
    const kestro::app::TnAction* base = Ctx().Actions().FindByName("actTOvexDPRazao");
    ASSERT_NE(base, nullptr);
    EXPECT_FALSE(base->CriarMenu);
}

} // namespace
} // namespace ovex::test
