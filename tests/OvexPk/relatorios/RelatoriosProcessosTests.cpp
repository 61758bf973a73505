// The transferred-assets report, the general asset listing and the general movement report on the
// company of the fixture: their result rows, control-break totals and refusals.
#include "OvexPk/relatorios/RelatoriosFixture.h"

#include "pack/movimentos/ServicosBaixa.h"
#include "pack/movimentos/ServicosTransferencia.h"

#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/db/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Parametros = std::vector<std::pair<std::string, std::string>>;

// Runs the asset reports by class name against a small company and compares the rows they return,
// joined as text, with rows written out by hand. SetUp builds the company afresh before a test;
// the test then adds transfers, documents or assets, calls Rodar with text parameters and reads
// the result through Dados and Linhas. Dados() gives the main rows and Dados(0, true) the transfer
// rows with their total. Data must be in place before Rodar, and a later Rodar is followed by a
// new reading. A refused run returns false and leaves its message in Erros.
class Relatorios : public RelatoriosFixture {
protected:
    void SetUp() override {
        RelatoriosFixture::SetUp();
        MontarEmpresa();
    }
    // A zero account or cost centre keeps the one the asset already has: B moved with 0, 0 is
    // later expected as 1010 to 1010 and 50 to 50. The physical place is fixed at 70, so a test on
    // places would need another helper.
    void Transferir(std::int64_t bem, kestro::Date data, int estab, std::int64_t conta, std::int64_t centro) {
        pack::ITransferenciaInfo t;
        t.DataTransferencia = data;
        t.CodigoEstab = estab;
        t.ContaCtb = conta;
        t.CodigoCentroCusto = centro;
        t.CodigoLocalFisico = 70;
        pack::TOvexServicosTransferencia(Ctx()).EFetuarTranferencia(bem, t);
    }
    // Gives the asset a further purchase invoice to show that reports do not repeat it per
    // document. Code 901 is fixed, so call this once per test. Number 4513 differs from the 4512
    // the reports are expected to show, which reveals a row built from the wrong document.
    void SegundoDocumento(std::int64_t bem) {
        Inserir("LCTODOCUMENTOFISCAL", {{"CODIGODOCUMENTOFISCAL", 901},
                                        {"CODIGOPESSOA", 7},
                                        {"NUMERONF", 4513},
                                        {"ESPECIENF", "NFE"},
                                        {"SERIENF", "1"},
                                        {"DATALCTO", D(6, 1, 2024)},
                                        {"VALORCONTABIL", 10.0}});
        // The link comes after the invoice because it refers to it by code 901.
        Inserir("PATBEMDOCUMENTOFISCAL",
                {{"CODIGOBEM", bem}, {"CODIGODOCUMENTOFISCAL", 901}, {"TIPODOCUMENTO", 0}});
    }
};

// --- transferred assets

TEST_F(Relatorios, BensTransferidosUmaLinhaPorBemEAsTransferenciasComOTotal) {
    SegundoDocumento(FBemA); // listed once all the same
    Transferir(FBemB, D(1, 9, 2024), 2, 0, 0);
    // The centre passed is the one B already has, so this move changes branch and account but not
    // centre.
    Transferir(FBemB, D(1, 11, 2024), 1, 1020, 50);
    const Parametros p{{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}};
    ASSERT_TRUE(Rodar("TOvexDPRelacBensTransfContaContabil", p)) << Erros();
    // Linhas puts one space between fields, so empty ones leave runs of spaces: B has neither
    // invoice nor supplier, hence three before -1. B also stays on one row in spite of its two
    // transfers.
    EXPECT_THAT(Linhas(Dados(), "CODIGOBEM;DESCRICAO;VALAQUISICAO;NUMERONF;NOMEPESSOA;TIPOREGISTRO"),
                ElementsAre("1 Torno 1.200,00 4512 Metalúrgica Sul -1", "3 Torno 600,00   -1"));
    // The total row first, then each transfer in date order.
    EXPECT_THAT(
        Linhas(
            Dados(0, true),
            "CODIGOBEM;DATATRANSF;CTAORIGEM;CTADESTINO;CODIGOESTABDESTINO;QTDETRANSF;VALTRANSF;TIPOREGISTRO"),
        ElementsAre("-1     3 2.400,00 1", "1 01/07/2024 1010 1020 1 1 1.200,00 0",
                    "3 01/09/2024 1010 1010 2 1 600,00 0", "3 01/11/2024 1010 1020 1 1 600,00 0"));
    // By cost centre a change of account alone is listed with equal codes.
    ASSERT_TRUE(Rodar("TOvexDPRelacBensTransfCentroCusto", p)) << Erros();
    // In this report CTAORIGEM and CTADESTINO carry cost centre codes, not accounts. A's move from
    // 50 to 51 comes from the fixture, not from this test.
    EXPECT_THAT(Linhas(Dados(0, true), "CODIGOBEM;CTAORIGEM;CTADESTINO"),
                ElementsAre("-1  ", "1 50 51", "3 50 50", "3 50 50"));
    // The branch filter picks by the branch the asset left.
    ASSERT_TRUE(Rodar("TOvexDPRelacBensTransfContaContabil", {{"pCodigoEmpresa", "1"},
                                                              {"pDataInicial", "01/01/2024"},
                                                              {"pDataFinal", "31/12/2024"},
                                                              {"pCodigoEstab", "2"}}))
        << Erros();
    // B left branch 1 in September and branch 2 in November, so filter 2 keeps the November move
    // alone and the total falls to 600,00. A filter on the destination would have picked September
    // instead.
    EXPECT_THAT(Linhas(Dados(0, true), "CODIGOBEM;DATATRANSF;VALTRANSF"),
                ElementsAre("-1  600,00", "3 01/11/2024 600,00"));
}

TEST_F(Relatorios, BensTransferidosSemTransferenciasERecusas) {
    // The fixture's one transfer is dated 01/07/2024, so a period starting in August finds
    // nothing; that is still a successful run, not a refusal.
    ASSERT_TRUE(
        Rodar("TOvexDPRelacBensTransfLocalFisico",
              {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/08/2024"}, {"pDataFinal", "31/12/2024"}}))
        << Erros();
    EXPECT_EQ(Dados().RecordCount(), 0);
    EXPECT_EQ(Dados(0, true).RecordCount(), 0); // not even a total row
    // Company 2 is registered first so that the refusal below comes from choosing two companies,
    // not from an unknown code.
    Inserir("EMPRESA", {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Outra"}});
    EXPECT_FALSE(
        Rodar("TOvexDPRelacBensTransfContaContabil",
              {{"pCodigoEmpresa", "1;2"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}}));
    EXPECT_THAT(Erros(), HasSubstr("Codigo de Empresa inválido"));
    // The base report is refused on creation, by an exception, so there is no run and Erros is not
    // involved.
    EXPECT_THAT([&] { kestro::CriarProcessoNovo(Ctx(), "TOvexDPRelacBensTransf"); },
                testing::ThrowsMessage<std::exception>(HasSubstr("é a base de outras")));
}

// --- general listing

Parametros Listagem(const std::string& modelo, const std::string& inicio = "01/07/2024",
                    const std::string& fim = "31/12/2024", const std::string& extra = "") {
    Parametros p{{"pCodigoEmpresa", "1"},
                 {"pDataInicial", inicio},
                 {"pDataFinal", fim},
                 {"pDataAquisicaoInicial", "01/01/2020"},
                 {"pDataAquisicaoFinal", "31/12/2024"},
                 {"pFormaDeprec", "0"},
                 {"pModelo", modelo}};
    // Takes a single "name=value" pair, cut at the first equals sign: "pCodigoEstab=1" becomes
    // pCodigoEstab with value 1. Further parameters have to be pushed by the caller.
    if (!extra.empty()) p.push_back({extra.substr(0, extra.find('=')), extra.substr(extra.find('=') + 1)});
    return p;
}

TEST_F(Relatorios, RelacaoGeralAnaliticaComTitulosETotais) {
    SegundoDocumento(FBemA);
    ASSERT_TRUE(Rodar("TOvexDPRelacGeralBemContaContabil", Listagem("0"))) << Erros();
    // Totals build up level by level: the accounts give 1.600,00 + 1.200,00 = 2.800,00 for the
    // branch, and the residual is value less accumulated charge, 2.800,00 - 234,97 = 2.565,03. A
    // appears under 1020, the account it reached on 01/07. Its 60,00 for the period is six monthly
    // quotas of 10,00, and its 120,00 accumulated is twelve.
    EXPECT_THAT(Linhas(Dados(), "TIPOREGISTRO;DESCRICAO;VALAQUISICAO;ENCACUMULADO;ENCPERIODO;VALRESIDUAL"),
                ElementsAre("0 Filial 0001 - Matriz    ", "2 Conta Contábil: 1.2.3.01 - 1010 - Máquinas    ",
                            "3 Torno 1.000,00 89,97 39,99 910,03",
                            "3 *** Total Bem 0000000002 1.000,00 89,97 39,99 910,03",
                            "3 Torno 600,00 25,00 25,00 575,00",
                            "3 *** Total Bem 0000000003 600,00 25,00 25,00 575,00",
                            "4 *** Total Conta Contábil 1010 - Máquinas 1.600,00 114,97 64,99 1.485,03",
                            "2 Conta Contábil: 1.2.3.02 - 1020 - Veículos    ",
                            // A, with its two purchase documents, once.
                            "3 Torno 1.200,00 120,00 60,00 1.080,00",
                            "3 *** Total Bem 0000000001 1.200,00 120,00 60,00 1.080,00",
                            "4 *** Total Conta Contábil 1020 - Veículos 1.200,00 120,00 60,00 1.080,00",
                            "6 *** Total Filial 0001 - Matriz 2.800,00 234,97 124,99 2.565,03",
                            "7 *** Total Periodo 01/07/2024 a 31/12/2024 2.800,00 234,97 124,99 2.565,03"));
    // The quota follows from the rate: 1.200,00 at 10 % a year is 120,00, or 10,00 a month. The
    // invoice shown stays 4512 although 4513 is linked too.
    EXPECT_THAT(Linhas(Dados(), "CODIGOBEM;QUOTAMENSAL;DESCTIPODEPRECIACAO;VALTIPODEPRECIACAO;NUMERONF"),
                testing::Contains("1 10,00 Taxa......: 10,00 % 4512"));
}

TEST_F(Relatorios, RelacaoGeralSinteticaFilialUnicaEFatiasMensais) {
    // "Sintético": one line per asset under its allocation's text, no asset or allocation totals;
    // one branch chosen: no branch titles or totals.
    Parametros p = Listagem("1", "01/07/2024", "31/12/2024", "pCodigoEstab=1");
    p.push_back({"pRelacionarContaCtb", "0"});
    ASSERT_TRUE(Rodar("TOvexDPRelacGeralBemCentroCusto", p)) << Erros();
    EXPECT_THAT(Linhas(Dados(), "TIPOREGISTRO;DESCRICAO;VALAQUISICAO"),
                ElementsAre("3 Centro de Custo: 01 - 50 - Produção 1.000,00",
                            "3 Centro de Custo: 01 - 50 - Produção 600,00",
                            "3 Centro de Custo: 02 - 51 - Logística 1.200,00",
                            "7 *** Total Periodo 01/07/2024 a 31/12/2024 2.800,00"));
    // Month slices from 15/10 to 10/12: three slices, each closing with the whole period's total.
    ASSERT_TRUE(Rodar("TOvexDPRelacGeralBemContaContabil",
                      Listagem("1", "15/10/2024", "10/12/2024", "pListarMesAMes=1")))
        << Erros();
    // The slices are 15 to 31 October, all of November and 1 to 10 December. Their totals carry
    // the same period text, so their order is what tells them apart. November's 20,00 is 10,00 for
    // A and 5,00 each for B and C.
    std::vector<std::string> totais;
    // The record type is the first column, so a line starting with "7 " is a period total; rfind
    // from position 0 tests the start alone.
    for (const std::string& l : Linhas(Dados(), "TIPOREGISTRO;DESCRICAO;ENCPERIODO"))
        if (l.rfind("7 ", 0) == 0) totais.push_back(l);
    // October from the 15th holds only what C's remainder was charged; December ends before its charges.
    EXPECT_THAT(totais, ElementsAre("7 *** Total Periodo 15/10/2024 a 10/12/2024 5,00",
                                    "7 *** Total Periodo 15/10/2024 a 10/12/2024 20,00",
                                    "7 *** Total Periodo 15/10/2024 a 10/12/2024 0,00"));
    EXPECT_FALSE(Rodar("TOvexDPRelacGeralBemContaContabil", Listagem("0", "02/12/2024", "01/12/2024")));
    EXPECT_THAT(Erros(), HasSubstr("A data inicial deve ser menor que a final"));
}

TEST_F(Relatorios, RelacaoGeralAlocacaoAbertaComADataZero) {
    // The zero date stands for "no end" here just as a null does. Read as a real date, it would
    // end B's allocation long before the period and drop the asset.
    Db().ExecutarSQLDireto("update PATBEMCONTACONTABIL set DATAFINAL = '1899-12-30' where CODIGOBEM = :B",
                           {{"B", FBemB}});
    ASSERT_TRUE(Rodar("TOvexDPRelacGeralBemContaContabil", Listagem("1"))) << Erros();
    // The synthetic model matters: it has no account totals, so 1.600,00 cannot satisfy this
    // search by accident. Without B the rows would show 1.000,00, 1.200,00 and a total of
    // 2.200,00.
    EXPECT_THAT(Linhas(Dados(), "TIPOREGISTRO;DESCRICAO;VALAQUISICAO"),
                testing::Contains(HasSubstr("600,00")));
}

// --- general movement

Parametros Movimentacao(const std::string& forma, const std::string& extra = "") {
    Parametros p{{"pCodigoEmpresa", "1"},
                 {"pDataInicial", "01/07/2024"},
                 {"pDataFinal", "31/12/2024"},
                 {"pFormaDeprec", forma},
                 {"pModelo", "1"},
                 {"pListarTaxaEncargo", "0"},
                 {"pOrdem", "1"}};
    if (!extra.empty()) p.push_back({extra.substr(0, extra.find('=')), extra.substr(extra.find('=') + 1)});
    return p;
}

TEST_F(Relatorios, MovimentacaoGeralCadaMovimentoUmaVez) {
    // A second fiscal configuration (a change of rate) must not double A's movements.
    Configurar(FBemA, 1, D(1, 1, 2025), {{"PERCENTUALENCARGO", 20}});
    ASSERT_TRUE(Rodar("TOvexDPMovimentacaoGeral", Movimentacao("0"))) << Erros();
    // C shows the plain sum: 950,02 - 400,00 - 39,99 = 510,03. A enters 1020 at its full 1.200,00,
    // but the 60,00 charged before the transfer travels with it, so the closing balance is
    // 1.200,00 - 60,00 - 60,00 = 1.080,00.
    EXPECT_THAT(
        Linhas(Dados(),
               "TIPOMOV;CODIGOBEM;CONTACTB;DATA;SALDOINICIAL;AQUISICOES;BAIXAS;DEPRECIACAO;SALDOFINAL"),
        ElementsAre(
            // A leaves 1010 on the first day: opening balance, write-off, no charge there.
            "1 1 1010 01/07/2024 1.140,00 0,00 1.200,00 0,00 0,00",
            "1 1 1020 01/07/2024 0,00 1.200,00 0,00 60,00 1.080,00",
            // The loss counts the four units lost.
            "1 2 1010 15/10/2024 950,02 0,00 400,00 39,99 510,03",
            "1 3 1010 10/08/2024 0,00 600,00 0,00 25,00 575,00"));
}

TEST_F(Relatorios, MovimentacaoGeralCompraEVendaNoPeriodoEIntangivel) {
    // Purchase on 01/08 and sale on 30/11 both fall inside the period, which is what makes this
    // asset yield two rows.
    const auto d = BemDoisLivros(300, D(1, 8, 2024));
    pack::IBaixaInfo venda;
    venda.TipoBaixa = 3;
    venda.DataBaixa = D(30, 11, 2024);
    pack::TOvexServicosBaixa(Ctx()).EfetuarBaixa(d, venda, 0);
    // 1020 as intangible: A's entry goes to the second group and nowhere else.
    ASSERT_TRUE(Rodar("TOvexDPMovimentacaoGeral", Movimentacao("0", "pContaCtbInt=1020"))) << Erros();
    // TIPOMOV 2 marks the intangible group, yet rows stay in asset order, so A's two entries
    // remain together. The sold asset's 10,00 of charges sits on the sale row alone and is
    // therefore added once.
    EXPECT_THAT(
        Linhas(Dados(),
               "TIPOMOV;CODIGOBEM;CONTACTB;AQUISICOES;BAIXAS;DEPRECIACAO_TOTALIZAR;SALDOFINAL_TOTALIZAR"),
        ElementsAre("1 1 1010 0,00 1.200,00 0,00 0,00", "2 1 1020 1.200,00 0,00 60,00 1.080,00",
                    "1 2 1010 0,00 400,00 39,99 510,03", "1 3 1010 600,00 0,00 25,00 575,00",
                    // Bought and sold: the purchase is not totalled, the sale is.
                    "1 4 1010 300,00 0,00 0,00 0,00", "1 4 1010 0,00 300,00 10,00 0,00"));
}

TEST_F(Relatorios, MovimentacaoGeralNoLivroSocietario) {
    // A corporate asset on decreasing balances counts in the corporate book.
    const auto e = NovoBem(900, D(1, 9, 2024));
    Alocar(e, 1, 900, D(1, 9, 2024), {{"VALORSOCIETARIO", 900}});
    Configurar(e, 3, D(1, 9, 2024), {{"VIDAUTIL", 60}, {"VALORSOCIETARIO", 900}, {"VALORRESIDUAL", 0}});
    // The charges are generated last, as they depend on the allocation and the configuration
    // stored just above.
    Regerar(e);
    ASSERT_TRUE(Rodar("TOvexDPMovimentacaoGeral", Movimentacao("1"))) << Erros();
    EXPECT_THAT(Linhas(Dados(), "CODIGOBEM;AQUISICOES"), testing::Contains("4 900,00"));
    ASSERT_TRUE(Rodar("TOvexDPMovimentacaoGeral", Movimentacao("2"))) << Erros();
    EXPECT_EQ(Dados().RecordCount(), 0); // nobody has a fair value
    // The parameters are written out because Movimentacao fixes its own dates, and adding others
    // would leave two values for the same name.
    EXPECT_FALSE(Rodar("TOvexDPMovimentacaoGeral", {{"pDataInicial", "31/12/2024"},
                                                    {"pDataFinal", "01/12/2024"},
                                                    {"pFormaDeprec", "0"},
                                                    {"pModelo", "1"},
                                                    {"pListarTaxaEncargo", "0"},
                                                    {"pOrdem", "1"}}));
    EXPECT_THAT(Erros(), HasSubstr("A data inicial deve ser menor que a final"));
}

} // namespace
} // namespace ovex::test
