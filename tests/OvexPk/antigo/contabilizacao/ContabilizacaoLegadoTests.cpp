// The legacy posting through its classes created by name: a month's charges, a revaluation, a sale
// and a loss with their written-off charges, entry by entry in LCTOCTB and LCTOGER; the run that
// fails as a whole; the clearing; the import file; the error list; job mode.
#include "OvexPk/antigo/contabilizacao/ContabilizacaoLegadoFixture.h"

#include "pack/antigo/DMListaErro.h"
#include "pack/antigo/EncargoBaixa.h"

#include "kestro/app/Context.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/db/Database.h"
#include "kestro/process/JobRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace ovex::test {
namespace {

using kestro::Value;
using testing::ElementsAre;
using testing::HasSubstr;

// Adds the clearing process to the fixture's helpers; both suites share the same month of data.
class ContabilizacaoLegado : public ContabilizacaoLegadoFixture {
protected:
    // The backup question answered "Sim" (unless the panel refuses first).
    std::string Limpar(const std::string& excluir, const std::string& inicial = "01/2024",
                       const std::string& final_ = "01/2024", bool responder = true) {
        // The answer is queued before the run, because the question comes up during it. Pass false
        // when the panel refuses first, or the unused answer would stay in the queue for a later
        // question.
        if (responder) Ui.AnswerButton(kestro::ui::Botao::Sim);
        return Executar("TOvexDPLimparContabilizacao", {{"pCodigoEmpresa", "1"},
                                                         {"pCompetInicial", inicial},
                                                         {"pCompetFinal", final_},
                                                         {"pExcluir", excluir},
                                                         {"pCodigoEstab", "1"}});
    }
    long long Ger() { return Contar("LCTOGER"); }
};

// The month posted by account, in key order. Charges are summed by account, so they carry item 0
// and the last day of the period, and debit and credit are separate entries with 0 on the empty
// side. The other events keep their item and date and have both accounts in one entry. A centre
// line takes the side of the asset or charge account: C when a sale credits 1231, D when the
// written-off charge debits 1239. Tests refer to these lines by position, so a new line shifts
// their indexes.
const std::vector<std::string> kMesPorConta{
    "E 0 31/01/2024 D3311 C0 12.50 h10 «Depreciação 01/2024 - Máquinas» IM [5D 6.67] [7D 5.83]",
    "E 0 31/01/2024 D0 C1239 12.50 h10 «Depreciação acumulada 31/01/2024» IM [5C 6.67] [7C 5.83]",
    "E 0 31/01/2024 D3311 C0 45.00 h10 «Depreciação 01/2024 - Veículos» IM [5D 40.00] [7D 5.00]",
    "E 0 31/01/2024 D0 C1239 45.00 h10 «Depreciação acumulada 31/01/2024» IM [5C 40.00] [7C 5.00]",
    "R 5 10/01/2024 D1231 C4100 100.00 h20 «Reavaliação Reavaliação do torno» IM [5D 33.33] [7D 33.33] [8D 33.34]",
    "V 3 15/01/2024 D3611 C1231 600.00 h20 «Venda do bem 3/0» IM [5C 400.00] [7C 200.00]",
    "B 3 15/01/2024 D1239 C3613 102.50 h20 «Encargo baixado 01/2024» IM [5D 68.33] [7D 34.17]",
    "P 4 20/01/2024 D3612 C1233 1000.00 h20 «Perda 20/01/2024» IM [7C 1000.00]",
    "B 4 20/01/2024 D1239 C3613 305.00 h20 «Encargo baixado 01/2024» IM [7D 305.00]",
};

// The reference case: all origins, posted by account, compared with the full list and then checked
// for transactions and for centre totals.
TEST_F(ContabilizacaoLegado, UmMesPorContaLancamentoALancamento) {
    ASSERT_EQ(Contabilizar(), "") << testing::PrintToString(Linhas);
    EXPECT_THAT(Lancamentos(), testing::ElementsAreArray(kMesPorConta));
    EXPECT_THAT(Linhas, testing::Contains(HasSubstr("Contabilização com sucesso.")));
    // The entries of one event share a transaction; a written-off charge has its sale's or loss's.
    const std::vector<long long> t = Transacoes();
    // A size other than nine must stop the test here, since the indexes below would go past the
    // end.
    ASSERT_EQ(t.size(), 9u);
    EXPECT_EQ(t[0], t[1]);
    EXPECT_EQ(t[2], t[3]);
    EXPECT_EQ(t[5], t[6]);
    EXPECT_EQ(t[7], t[8]);
    // Nine entries in five events: the charges of two accounts, the revaluation, the sale and the
    // loss. Comparing only the pairs above would not notice two events that share a number.
    EXPECT_EQ(std::set<long long>(t.begin(), t.end()).size(), 5u);
    EXPECT_EQ(std::count(t.begin(), t.end(), 0), 0);
    // Every entry's cost-centre lines add up to it.
    EXPECT_TRUE(Db().ExecutarSQL("select L.CHAVELCTOCTB from LCTOCTB L join LCTOGER G on G.CHAVELCTOCTB = "
                                 "L.CHAVELCTOCTB group by L.CHAVELCTOCTB, L.VALORLCTOCTB having sum(G.VALORLCTOGER) "
                                 "<> L.VALORLCTOCTB")
                    ->IsEmpty());
}

// With type 2 the charges are posted item by item, so the key holds the item's number and the sums
// by account disappear: the 12.50 of account 1231 is now 10.00 for item 1 and 2.50 for item 3.
TEST_F(ContabilizacaoLegado, PorItemOEncargoVaiParaAContaDoItem) {
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set TIPOCONTABILIZACAO = 2");
    // Only item 2 gets an account of its own. It replaces the debit 3311 of the table, while the
    // credit 1239 still comes from there; items without one keep both.
    Db().ExecutarSQLDireto("update PATRIMONIOOBJCTB set CONTACTBENCARGO = 3312 where CODIGOPATRIMONIOOBJCTB = 2");
    ASSERT_EQ(Contabilizar({{"pContabilizar", "2"}}), "") << testing::PrintToString(Linhas);
    EXPECT_THAT(Lancamentos(),
                ElementsAre("E 1 31/01/2024 D3311 C0 10.00 h10 «Depreciação 01/2024 - Máquinas» IM [5D 5.00] [7D 5.00]",
                            "E 1 31/01/2024 D0 C1239 10.00 h10 «Depreciação acumulada 31/01/2024» IM [5C 5.00] [7C 5.00]",
                            "E 2 31/01/2024 D3312 C0 40.00 h10 «Depreciação 01/2024 - Veículos» IM [5D 40.00]",
                            "E 2 31/01/2024 D0 C1239 40.00 h10 «Depreciação acumulada 31/01/2024» IM [5C 40.00]",
                            "E 3 31/01/2024 D3311 C0 2.50 h10 «Depreciação 01/2024 - Máquinas» IM [5D 1.67] [7D 0.83]",
                            "E 3 31/01/2024 D0 C1239 2.50 h10 «Depreciação acumulada 31/01/2024» IM [5C 1.67] [7C 0.83]",
                            "E 4 31/01/2024 D3311 C0 5.00 h10 «Depreciação 01/2024 - Veículos» IM [7D 5.00]",
                            "E 4 31/01/2024 D0 C1239 5.00 h10 «Depreciação acumulada 31/01/2024» IM [7C 5.00]"));
    const std::vector<long long> t = Transacoes();
    // Eight entries, but a debit and its credit share a number, which leaves four.
    EXPECT_EQ(std::set<long long>(t.begin(), t.end()).size(), 4u); // one per item
}

// Cost centres come into use on 01/02/2024, after the last entry of the month, so the entries are
// the same nine but none is divided.
TEST_F(ContabilizacaoLegado, SemCentrosDeCustoOuAntesDoInicioNaoHaLinhasGerenciais) {
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set INICIOUTILCENTROCUSTO = '2024-02-01'");
    ASSERT_EQ(Contabilizar(), "") << testing::PrintToString(Linhas);
    EXPECT_EQ(Contar("LCTOCTB"), 9);
    EXPECT_EQ(Ger(), 0);
}

// Reposts a month that is already there after one account has lost its table. The old entries are
// cleared before the new ones are written, so a failure must bring back the cleared ones too.
TEST_F(ContabilizacaoLegado, UmaOrigemQueFalhaNaoDeixaNadaENemLimpaOQueHavia) {
    ASSERT_EQ(Contabilizar(), "");
    const std::vector<std::string> antes = Lancamentos();
    // The loss's account loses its table; the same month again, with the question answered.
    Db().ExecutarSQLDireto("delete from TABELACTBPAT where CONTACTB = 1233");
    // The queue follows the order of the questions: yes to replacing what is posted, then no to
    // seeing the error list.
    Ui.AnswerButton(kestro::ui::Botao::Sim).AnswerButton(kestro::ui::Botao::Nao);
    EXPECT_EQ(Contabilizar(), "Contabilização cancelada. Foram cancelados todos os lançamentos contábeis.");
    // Item 0 again, because the charge that failed is the sum of the account and not of one item.
    EXPECT_THAT(Linhas, testing::Contains(HasSubstr("Filial 1, Encargo do item 0: Tabela contábil não cadastrada "
                                                     "para a conta 1233 na filial 1.")));
    EXPECT_THAT(Linhas, testing::Contains(HasSubstr("Filial 1, Perda do item 4: Tabela contábil não cadastrada")));
    EXPECT_THAT(Linhas, testing::Contains(HasSubstr("Filial 1, Baixa Encargo do item 4:")));
    EXPECT_EQ(Lancamentos(), antes); // the clearing was undone with the rest
    // The list offered after the run holds the three failed origins.
    auto& lista = dynamic_cast<pack::TnDMListaErro&>(Ctx().CriarDM("TOvexDMListaErro"));
    EXPECT_EQ(lista.Count(), 3);
}

// Two different failures in one run, to show that the posting goes on after the first and reports
// both. The history is refused by its code, the division because there is nothing to divide by.
TEST_F(ContabilizacaoLegado, HistoricoInexistenteEDivisorZeroSaoErrosDaLista) {
    Db().ExecutarSQLDireto("update TABELACTBPAT set CODIGOHISTCTBPERDACUSTO = 99");
    // The centre's part is its share over the item's value, so a zero value leaves item 5 without
    // a divisor although its three shares are still stored.
    Db().ExecutarSQLDireto("update PATRIMONIOOBJCTB set VALORPATRIMONIO = 0 where CODIGOPATRIMONIOOBJCTB = 5");
    // The only question is the offer of the error list; nothing was posted before, so there is no
    // replacement to confirm.
    Ui.AnswerButton(kestro::ui::Botao::Nao);
    EXPECT_NE(Contabilizar(), "");
    EXPECT_THAT(Linhas, testing::Contains(HasSubstr("Filial 1, Perda do item 4: Lançamentos com históricos contábeis "
                                                     "inexistentes.")));
    EXPECT_THAT(Linhas, testing::Contains(HasSubstr("origem PAT20240110R0000000005: Rateio por centro de custo sem "
                                                     "valor para dividir")));
    EXPECT_EQ(Contar("LCTOCTB"), 0);
}

// Runs the full cycle twice, once through the clearing and once straight over the existing
// entries. Both must end in the same list and the same number of cost-centre lines.
TEST_F(ContabilizacaoLegado, ContabilizarLimparEContabilizarDeNovo) {
    ASSERT_EQ(Contabilizar(), "");
    // Kept as a number from the first run, so that the later runs are compared with it and not
    // with a fixed count.
    const long long gerenciais = Ger();
    ASSERT_EQ(Limpar("R;E;V;P"), "") << testing::PrintToString(Linhas);
    EXPECT_THAT(Linhas, testing::Contains("Excluídos 9 lançamentos contábeis."));
    EXPECT_EQ(Contar("LCTOCTB"), 0);
    EXPECT_EQ(Ger(), 0); // the cost-centre lines went with their entries
    ASSERT_EQ(Contabilizar(), "");
    EXPECT_THAT(Lancamentos(), testing::ElementsAreArray(kMesPorConta));
    EXPECT_EQ(Ger(), gerenciais);
    // Again over what is there: the question, then the same entries, never twice.
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_EQ(Contabilizar(), "");
    EXPECT_THAT(Lancamentos(), testing::ElementsAreArray(kMesPorConta));
    EXPECT_EQ(Ger(), gerenciais);
}

// Both disposals have a written-off charge under the letter B, so the letter alone does not tell
// which goes with a sale. Item 3's must go and item 4's must stay.
TEST_F(ContabilizacaoLegado, LimparVendasLevaSoOEncargoBaixadoDaVenda) {
    ASSERT_EQ(Contabilizar(), "");
    ASSERT_EQ(Limpar("V"), "");
    EXPECT_THAT(Linhas, testing::Contains("Excluídos 2 lançamentos contábeis."));
    std::vector<std::string> esperado = kMesPorConta;
    // Positions 5 and 6 are the sale of item 3 and its written-off charge; the end of the range is
    // not included.
    esperado.erase(esperado.begin() + 5, esperado.begin() + 7);
    EXPECT_THAT(Lancamentos(), testing::ElementsAreArray(esperado));
    // Entries of the current structure and of other modules in the month are never touched.
    Inserir("LCTOCTB", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", 900}, {"CODIGOESTAB", 1}, {"DATALCTOCTB", D(2024, 1, 31)},
                        {"VALORLCTOCTB", 1.0}, {"CHAVEORIGEM", "FOLHA202401"}, {"CONTACTBDEB", Value(3311LL)}});
    // This key has the same shape as a legacy charge, so it is the link row below in
    // PATTABELACTBLCTOCTB that marks entry 901 as belonging to the current structure. Without that
    // row the clearing would have no reason to spare it.
    Inserir("LCTOCTB", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", 901}, {"CODIGOESTAB", 1}, {"DATALCTOCTB", D(2024, 1, 31)},
                        {"VALORLCTOCTB", 1.0}, {"CHAVEORIGEM", "PAT20240131E0000000007"}, {"CONTACTBDEB", Value(3311LL)}});
    Inserir("PATTABELACTBLCTOCTB", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", 901}, {"CODIGOBEM", Value(7LL)},
                                    {"CONTACTB", Value(1231LL)}, {"SEQ", 1}, {"VALOR", 1.0}, {"PERIODO", D(2024, 1, 1)}});
    ASSERT_EQ(Limpar("R;E;V;P"), "");
    // The seven legacy entries are gone and the two inserted here remain. They are counted and not
    // listed, because Lancamentos cannot read the short key of entry 900.
    EXPECT_EQ(Contar("LCTOCTB"), 2);
}

// Goes through the ways a clearing can end without deleting: bad period, nothing chosen, question
// refused, branch without accounting. The count at the end covers all four.
TEST_F(ContabilizacaoLegado, LimpezaRecusaOQueNaoPodeEPerguntaAntes) {
    ASSERT_EQ(Contabilizar(), "");
    EXPECT_EQ(Limpar("R;E;V;P", "03/2024", "01/2024", false),
              "Competência inicial não pode ser maior que a competência final!");
    EXPECT_EQ(Limpar("", "01/2024", "01/2024", false), "Informe o campo \"Limpar\"");
    // The process is run directly here, since Limpar would queue a yes behind this no.
    Ui.AnswerButton(kestro::ui::Botao::Nao);
    EXPECT_EQ(Executar("TOvexDPLimparContabilizacao", {{"pCodigoEmpresa", "1"}, {"pCompetInicial", "01/2024"},
                                                        {"pCompetFinal", "01/2024"}, {"pExcluir", "E"},
                                                        {"pCodigoEstab", "1"}}),
              "Processo cancelado pelo usuário.");
    // A branch without accounting keeps its entries and says why.
    Db().ExecutarSQLDireto("update ESTAB set USACONTABILIDADE = '0' where CODIGOESTAB = 1");
    // A branch that is skipped is not an error: the run succeeds and the reason is only in the
    // messages.
    EXPECT_EQ(Limpar("E"), "");
    EXPECT_THAT(Linhas, testing::Contains(HasSubstr("esta filial não utiliza Contabilização.")));
    EXPECT_EQ(Contar("LCTOCTB"), 9);
}

// Charges and sales go to the file in the order in which they would be posted. The written-off
// charge of the sale is included without being asked for, while the loss of item 4 and its own are
// not.
TEST_F(ContabilizacaoLegado, ArquivoParaImportacaoByteAByte) {
    const std::filesystem::path arquivo = std::filesystem::temp_directory_path() / "ovex_legado_35.txt";
    // A file left by an earlier run must not be mistaken for this one's result.
    std::filesystem::remove(arquivo);
    ASSERT_EQ(Contabilizar({{"pContabilizar", "2;3"}, {"pTipoContabilizar", "1"}, {"pArquivo", arquivo.string()},
                            {"pOrigem", "1"}}),
              "")
        << testing::PrintToString(Linhas);
    EXPECT_EQ(Contar("LCTOCTB"), 0); // the file only
    // Binary mode keeps each \r\n as it was written; text mode could turn it into \n on Windows
    // and hide a wrong line end.
    std::ifstream in(arquivo, std::ios::binary);
    const std::string conteudo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One line for each entry with date, debit, credit, value, history, complement and origin key,
    // followed by an XX line for each centre with its side and value. Numbers use a point and two
    // decimals, whatever the regional settings.
    EXPECT_EQ(conteudo,
              "1, 31012024, 3311, 0, 12.50, 10, \"Depreciação 01/2024 - Máquinas\", \"PAT20240131E0000000000\"\r\n"
              "XX; D, 5, 6.67\r\nXX; D, 7, 5.83\r\n"
              "1, 31012024, 0, 1239, 12.50, 10, \"Depreciação acumulada 31/01/2024\", \"PAT20240131E0000000000\"\r\n"
              "XX; C, 5, 6.67\r\nXX; C, 7, 5.83\r\n"
              "1, 31012024, 3311, 0, 45.00, 10, \"Depreciação 01/2024 - Veículos\", \"PAT20240131E0000000000\"\r\n"
              "XX; D, 5, 40.00\r\nXX; D, 7, 5.00\r\n"
              "1, 31012024, 0, 1239, 45.00, 10, \"Depreciação acumulada 31/01/2024\", \"PAT20240131E0000000000\"\r\n"
              "XX; C, 5, 40.00\r\nXX; C, 7, 5.00\r\n"
              "1, 15012024, 3611, 1231, 600.00, 20, \"Venda do bem 3/0\", \"PAT20240115V0000000003\"\r\n"
              "XX; C, 5, 400.00\r\nXX; C, 7, 200.00\r\n"
              "1, 15012024, 1239, 3613, 102.50, 20, \"Encargo baixado 01/2024\", \"PAT20240115B0000000003\"\r\n"
              "XX; D, 5, 68.33\r\nXX; D, 7, 34.17\r\n");
    std::filesystem::remove(arquivo);
}

// The list gets only the origin key and works out the rest from it: the letter gives the name and
// the ten digits give the item, without leading zeros, so E0000012345 is the charge of item 12345.
TEST_F(ContabilizacaoLegado, ListaDeErrosLeOrigemEItemDaChave) {
    auto& lista = dynamic_cast<pack::TnDMListaErro&>(Ctx().CriarDM("TOvexDMListaErro"));
    struct Caso {
        const char* Chave;
        const char* Origem;
        Value Item;
    };
    for (const Caso& c : {Caso{"PAT20240131E0000012345", "Encargo", Value(12345LL)},
                          Caso{"PAT20240131B0000000007", "Baixa Encargo", Value(7LL)},
                          Caso{"PAT20240131P0000000008", "Perda", Value(8LL)},
                          Caso{"PAT20240131V0000000009", "Venda", Value(9LL)},
                          Caso{"PAT20240131T0000000010", "Transferência", Value(10LL)},
                          Caso{"PAT20240131R0000000011", "", Value()}}) {
        // Emptied on each turn, so that the record read below is the one just registered.
        lista.Esvaziar();
        lista.RegistrarErro(1, 1, c.Chave, "falhou");
        const kestro::TnClientDataSet& ds = lista.nClientDataSet();
        EXPECT_EQ(ds.FieldByName("Origem").AsString(), c.Origem) << c.Chave;
        EXPECT_EQ(ds.FieldByName("Chave").Value(), c.Item) << c.Chave;
    }
}

// Calls the calculation directly, without posting. Each disposal takes its fraction of the charge
// gathered up to its own date, less what earlier disposals have already taken.
TEST_F(ContabilizacaoLegado, EncargoBaixadoPorBaixaComASuaData) {
    // Item 6 (1,000.00, 400.00 before the year) loses a quarter on 10/01 and is sold on 25/01; 20.00
    // of charge in January before the loss, 15.00 after it.
    InserirItem(6, 6, D(2023, 1, 1), 10, 1000, {{"VALORENCARGOACUM", 400.0}});
    // No centres are given, as only the total matters here. The two periods lie on either side of
    // the loss, so the first is counted in it and the second only in the sale.
    Encargo(6, 20, {}, D(2024, 1, 1), D(2024, 1, 9));
    Encargo(6, 15, {}, D(2024, 1, 11), D(2024, 1, 25));
    // 250 of 1,000 is the quarter, and it is taken of 400.00 + 20.00. The sale then covers the
    // whole of the 750 that is left, so it takes all the remaining charge.
    Baixa(6, 1, 2, D(2024, 1, 10), 250, 1000);
    Baixa(6, 2, 1, D(2024, 1, 25), 750, 750);
    const auto baixas = pack::EncargosBaixados(Db(), {.Empresa = 1, .Inicio = D(2024, 1, 1), .Fim = D(2024, 1, 31),
                                                      .Item = 6});
    ASSERT_EQ(baixas.size(), 2u);
    EXPECT_EQ(baixas[0].TipoBaixa, 2);
    EXPECT_DOUBLE_EQ(baixas[0].Encargo, 105); // a quarter of 420.00
    EXPECT_EQ(baixas[1].TipoBaixa, 1);
    EXPECT_DOUBLE_EQ(baixas[1].Encargo, 330); // what is left: 435.00 - 105.00
    // A sale after the period is none of it; the loss alone is when only losses are asked.
    EXPECT_EQ(pack::EncargosBaixados(Db(), {.Empresa = 1, .Inicio = D(2024, 1, 1), .Fim = D(2024, 1, 20), .Item = 6})
                  .size(),
              1u);
    EXPECT_EQ(pack::EncargosBaixados(Db(), {.Empresa = 1, .Inicio = D(2024, 1, 1), .Fim = D(2024, 1, 31), .Item = 6,
                                            .TipoBaixa = 2})
                  .size(),
              1u);
}

// The single-item process posts three origins of item 4 in one transaction. The history of the
// last one is made invalid, to show that the two before it are not kept.
TEST_F(ContabilizacaoLegado, IndividualNumaSoTransacao) {
    Db().ExecutarSQLDireto("update TABELACTBPAT set CODIGOHISTCTBBAIXAENC = 99");
    const std::string erro = Executar("TOvexDPContabilizacao",
                                      {{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pCodigoPatrimonioObjCtb", "4"},
                                       {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/01/2024"}, {"pEncargo", "1"},
                                       {"pPerda", "1"}, {"pIndividual", "1"}, {"pGravarLctoCtb", "1"},
                                       {"pConferencia", "0"}});
    EXPECT_EQ(erro, "Contabilização Cancelada! Lançamentos com históricos contábeis inexistentes.");
    EXPECT_EQ(Contar("LCTOCTB"), 0); // the item's charge and loss went back with its written-off charge
    Db().ExecutarSQLDireto("update TABELACTBPAT set CODIGOHISTCTBBAIXAENC = 20");
    // The same parameters with the history restored, which shows that the first run left nothing
    // behind that blocks a second.
    ASSERT_EQ(Executar("TOvexDPContabilizacao",
                       {{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pCodigoPatrimonioObjCtb", "4"},
                        {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/01/2024"}, {"pEncargo", "1"},
                        {"pPerda", "1"}, {"pIndividual", "1"}, {"pGravarLctoCtb", "1"}, {"pConferencia", "0"}}),
              "");
    // The charge's debit and credit, the loss and its written-off charge.
    EXPECT_EQ(Contar("LCTOCTB"), 4);
}

// Refusing to replace what is posted must leave the branch untouched without counting as a failure
// of the run.
TEST_F(ContabilizacaoLegado, PerguntaRecusadaDeixaAFilialComoEstava) {
    ASSERT_EQ(Contabilizar({{"pContabilizar", "2"}}), "");
    // Doubling the charges makes the two outcomes differ: the old entries sum to 115.00, and a new
    // posting would give 230.00.
    Db().ExecutarSQLDireto("update PATRIMONIOENCCTB set VALORENCARGO = VALORENCARGO * 2");
    Ui.AnswerButton(kestro::ui::Botao::Nao);
    EXPECT_EQ(Contabilizar({{"pContabilizar", "2"}}), "");
    EXPECT_THAT(Linhas, testing::Contains("Filial não contabilizada: cancelado pelo usuário."));
    EXPECT_THAT(Ui.Texts(), testing::Contains(HasSubstr("Esses lançamentos serão excluídos  e contabilizados "
                                                         "novamente, deseja continuar?")));
    // Debit and credit are separate entries, so each charge counts twice: 2 x (12.50 + 45.00) =
    // 115.00.
    EXPECT_DOUBLE_EQ(Ler("LCTOCTB", "sum(VALORLCTOCTB)", "1 = 1").AsFloat(), 115);
    // Only revaluations asked: the charges posted are no reason to ask.
    Db().ExecutarSQLDireto("delete from PATRIMONIOOBJCCUSTO where CODIGOPATRIMONIOOBJCTB = 5");
    // No answer is queued, as none should be needed. The revaluation joins the four charge
    // entries, which makes the five counted below, and it is posted even without shares by centre.
    EXPECT_EQ(Contabilizar({{"pContabilizar", "1"}}), "");
    EXPECT_EQ(Contar("LCTOCTB"), 5);
}

// The same processes without any user interface. A question cannot be asked there, so the
// pConfirmar parameter has to carry the answer.
TEST_F(ContabilizacaoLegado, PeloJobComAConfirmacao) {
    Ctx().SetUI(nullptr);
    Ctx().SetApresentador({});
    const std::vector<std::pair<std::string, std::string>> params{
        {"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/01/2024"},
        {"pContabilizar", "1;2;3;4"}, {"pTipoContabilizar", "2"}, {"pCodigoEstab", "1"}};
    std::ostringstream out, err;
    ASSERT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPContabilizar", params, out, err), 0) << out.str() << err.str();
    EXPECT_THAT(out.str(), HasSubstr("OK: Contabilização com sucesso."));
    EXPECT_EQ(Contar("LCTOCTB"), 9);
    out.str("");
    // The month is already posted, so this run needs a confirmation that it lacks. It ends with 1,
    // and its output names the parameter to add.
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPContabilizar", params, out, err), 1);
    EXPECT_THAT(out.str(), HasSubstr("pConfirmar=Sim"));
    auto comConfirmacao = params;
    comConfirmacao.emplace_back("pConfirmar", "Sim");
    // The stream is emptied before each run, so that a text found in it cannot come from the run
    // before.
    out.str("");
    ASSERT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPContabilizar", comConfirmacao, out, err), 0) << out.str();
    // Still nine: the confirmed run replaced the entries and did not add to them.
    EXPECT_EQ(Contar("LCTOCTB"), 9);
    out.str("");
    ASSERT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPLimparContabilizacao",
                                  {{"pCodigoEmpresa", "1"}, {"pCompetInicial", "01/2024"}, {"pCompetFinal", "01/2024"},
                                   {"pExcluir", "E;R;V;P"}, {"pCodigoEstab", "1"}, {"pConfirmar", "Sim"}},
                                  out, err),
              0)
        << out.str();
    EXPECT_EQ(Contar("LCTOCTB"), 0);
    // The fixture's interface goes back in its place before the teardown, which began life with it
    // set.
    Ctx().SetUI(&Ui);
}

} // namespace
} // namespace ovex::test
