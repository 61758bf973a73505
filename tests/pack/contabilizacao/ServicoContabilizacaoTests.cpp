// The posting service on the worked examples, entry by entry, and the repository's writing.
#include "pack/contabilizacao/PostingFixture.h"

#include "pack/config/ConfiguracaoPacote.h"
#include "pack/contabilizacao/RepositorioContabilizacao.h"
#include "pack/contabilizacao/ServicoContabilizacao.h"

#include "kestro/db/Database.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using testing::ElementsAre;

// Runs the service on the fixture's data and turns entries, asset links, cost centre rows and
// query results into short strings, so that a test can compare whole lists in order.
class Servico : public PostingFixture {
protected:
    // Takes a new service and an empty group on each call, so results of two calls can be compared
    // without one adding to the other. The defaults are branch 1, March 2024, the fiscal book and
    // posting by account.
    pack::TGrupoLancamento Gerar(const std::string& livros = "LF", bool item = false, int estab = 1,
                                 kestro::Date mes = D(1, 3, 2024)) {
        pack::TGrupoLancamento grupo = pack::TGrupoLancamento::ParaOvexLancamento();
        auto servico = pack::TOvexFactoryContabilizacao::NovoServicoContabilizacao(Ctx());
        servico->GerarLancamentos(grupo, 1, estab, mes, livros, item, nullptr);
        return grupo;
    }
    // "D 3311 125.00" / "C 1239 125.00": side, account and value of each entry.
    static std::vector<std::string> Lados(const pack::TGrupoLancamento& g) {
        // The book comes first in the text, as in "LF D 3311 125.00". A nonzero debit account
        // decides the side, so an entry with both accounts filled would show just its debit.
        std::vector<std::string> out;
        for (const auto& l : g.Lancamentos())
            out.push_back(fmt::format("{} {} {} {:.2f}", l->TipoLancamento, l->ContaCtbDebito ? "D" : "C",
                                      l->ContaCtbDebito ? l->ContaCtbDebito : l->ContaCtbCredito, l->Valor));
        return out;
    }
    static std::vector<std::string> Bens(const pack::TLancamentoBase& l) {
        // The asset links exist on the derived entry type; the reference cast throws std::bad_cast
        // if the group holds another type.
        const auto& o = dynamic_cast<const pack::TOvexLancamento&>(l);
        std::vector<std::string> out;
        for (int i = 0; i < o.BensRelacCount(); ++i) {
            const auto& b = o.GetBenRelac(i);
            out.push_back(fmt::format("{} {} {} {:.2f}", b.CodigoBem, b.TabelaCtb, b.Seq, b.Valor));
        }
        return out;
    }
    static std::vector<std::string> Gerenciais(const pack::TLancamentoBase& l) {
        std::vector<std::string> out;
        for (const auto& g : l.Gerenciais) out.push_back(fmt::format("{} {} {:.2f}", g.CodigoCentroCusto, g.Natureza, g.Valor));
        return out;
    }
    // Joins the columns of each row with "|". AsString gives the text seen in the expectations: a
    // decimal comma, dates as day/month/year, and nothing between two bars for an empty field.
    std::vector<std::string> Linhas(const std::string& sql) {
        auto ds = Db().ExecutarSQL(sql);
        std::vector<std::string> out;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            std::string linha;
            for (std::size_t i = 0; i < ds->ColumnCount(); ++i) linha += (i ? "|" : "") + ds->Field(i).AsString();
            out.push_back(linha);
        }
        return out;
    }
    // P1: assets 101 (number 15) 83.33 and 102 (number 16) 41.67 charged in March 2024.
    std::pair<std::int64_t, std::int64_t> DadosP1() {
        // The pair holds the asset codes, not the numbers 15 and 16. The two charges add up to
        // 125.00, the amount expected for the account.
        const auto a = Bem(15), b = Bem(16);
        Encargo(a, 83.33, D(31, 3, 2024));
        Encargo(b, 41.67, D(31, 3, 2024));
        return {a, b};
    }
};

// Posting by account adds the assets of a table line into one entry per side, yet keeps each
// asset's share in the links: 83.33 + 41.67 = 125.00.
TEST_F(Servico, P1PorContaSomaOsBensNumaEntradaPorLado) {
    const auto [a, b] = DadosP1();
    const auto g = Gerar("LF");
    ASSERT_THAT(Lados(g), ElementsAre("LF D 3311 125.00", "LF C 1239 125.00"));
    // Both sides share one transaction. The origin key is PAT, the entry date, the event letter E
    // and ten digits for the asset, which stay zero when several assets are added together. The
    // complement takes the description of the table's account 1231, even on the entry for 1239.
    for (const auto& l : g.Lancamentos()) {
        EXPECT_EQ(l->DataLcto, D(31, 3, 2024));
        EXPECT_EQ(l->CodigoHistCtb, 10);
        EXPECT_EQ(l->ComplHistCtb(), "Depreciação 03/2024 - MÁQUINAS E EQUIPAMENTOS");
        EXPECT_EQ(l->ChaveOrigem, "PAT20240331E0000000000");
        EXPECT_EQ(l->IdTransacao, g.Lancamento(0).IdTransacao);
        EXPECT_EQ(l->Periodo, D(1, 3, 2024));
        EXPECT_TRUE(l->Gerenciais.empty());
    }
    EXPECT_THAT(Bens(g.Lancamento(0)), ElementsAre(fmt::format("{} 1231 1 83.33", a), fmt::format("{} 1231 1 41.67", b)));
    EXPECT_THAT(Bens(g.Lancamento(1)), ElementsAre(fmt::format("{} 1231 2 83.33", a), fmt::format("{} 1231 2 41.67", b)));
    EXPECT_FALSE(g.PossuiDiferenca());
    EXPECT_EQ(Gerar("LS").Count(), 0);
    // The list of books tolerates lower case and spaces, and an unknown book adds nothing. LN and
    // LS have no lines in this table, so the result equals that of LF alone.
    EXPECT_EQ(Lados(Gerar("LN;lf; LS; XX")), Lados(g));
    EXPECT_EQ(Gerar("").Count(), 0);
    EXPECT_EQ(Gerar("LF", false, 2).Count(), 0);            // the other branch has no charge
    EXPECT_EQ(Gerar("LF", false, 1, D(1, 4, 2024)).Count(), 0); // nor the next month
}

// Posting by item gives each asset its own transaction and its own pair of entries, in place of
// the sum by account.
TEST_F(Servico, P1bPorItemUmaTransacaoPorBemEContaDeEncargoDaConfiguracao) {
    const auto [a, b] = DadosP1();
    // The configured charge account replaces the debit account 3311 of the line for this asset
    // only. The credit stays on 1239, and asset b, with no configuration here, keeps 3311. The
    // percentage does not change the posted value, which remains 83.33.
    Configurar(a, 1, D(1, 1, 2023), {{"CONTACTBENCARGO", 3312}, {"PERCENTUALENCARGO", 10}});
    const auto g = Gerar("LF", true);
    ASSERT_THAT(Lados(g), ElementsAre("LF D 3312 83.33", "LF C 1239 83.33", "LF D 3311 41.67", "LF C 1239 41.67"));
    // By item, the last ten digits of the origin key carry the asset code, padded with zeros.
    EXPECT_EQ(g.Lancamento(0).ChaveOrigem, fmt::format("PAT20240331E{:010}", a));
    EXPECT_EQ(g.Lancamento(2).ChaveOrigem, fmt::format("PAT20240331E{:010}", b));
    EXPECT_EQ(g.Lancamento(0).IdTransacao, g.Lancamento(1).IdTransacao);
    EXPECT_NE(g.Lancamento(0).IdTransacao, g.Lancamento(2).IdTransacao);
    // A charge account the chart lacks skips the asset's charge on that table (the audit tells).
    Db().ExecutarSQLDireto("update PATCFGBEM set CONTACTBENCARGO = 9999 where CODIGOBEM = :B", {{"B", a}});
    // Both sides of the first asset's charge disappear, not just the debit with the unknown
    // account, so what is left still balances.
    EXPECT_THAT(Lados(Gerar("LF", true)), ElementsAre("LF D 3311 41.67", "LF C 1239 41.67"));
}

// Rounding is done per entry to two decimals and the group then compares its sides, so a split by
// percentages can miss the total by a cent.
TEST_F(Servico, P2ArredondaCadaLinhaEAcusaDiferencaDeUmCentavo) {
    Db().ExecutarSQLDireto("delete from PATTABELACTBLCTO");
    Linha(1231, 1, "LF", 1, 3311, "VLRENC * 0.3");
    Linha(1231, 2, "LF", 1, 3312, "VLRENC * 0,7");
    Linha(1231, 3, "LF", -1, 1239, "VLRENC");
    const auto bem = Bem(15);
    Encargo(bem, 83.33, D(31, 3, 2024));
    auto g = Gerar();
    // 83.33 * 0.3 = 24.999 becomes 25.00 and 83.33 * 0.7 = 58.331 becomes 58.33; together they
    // give the credit of 83.33 exactly.
    EXPECT_THAT(Lados(g), ElementsAre("LF D 3311 25.00", "LF D 3312 58.33", "LF C 1239 83.33"));
    EXPECT_FALSE(g.PossuiDiferenca());
    Db().ExecutarSQLDireto("update PATENCCONTACONTABIL set VALOR = 10.05");
    g = Gerar();
    // 10.05 * 0.3 = 3.015 rounds up to 3.02 and 10.05 * 0.7 = 7.035 to 7.04. The debits make 10.06
    // against a credit of 10.05, and the difference is reported, not absorbed into a line.
    EXPECT_THAT(Lados(g), ElementsAre("LF D 3311 3.02", "LF D 3312 7.04", "LF C 1239 10.05"));
    EXPECT_TRUE(g.PossuiDiferenca());
}

// One sale posts in both books from different sources: the fiscal book uses the written-off value
// and the fiscal charge, the corporate book the configured value and the corporate charge.
TEST_F(Servico, P3VendaNosDoisLivrosComValorSocietarioDaConfiguracao) {
    const auto bem = Bem(20, 1000);
    Configurar(bem, 2, D(1, 1, 2023), {{"TIPOCONFIGURACAO", 1}, {"VALORSOCIETARIO", 1200}, {"VIDAUTIL", 60}});
    // Bem returns just the asset code, so the allocation code the write-off row refers to has to
    // be read back.
    const auto alocacao = Db().PegarValorCampo("PATBEMCONTACONTABIL", "CODIGOBEMCONTACONTABIL", "CODIGOBEM = :B",
                                               {{"B", bem}}).AsInteger();
    const auto operacao = Operacao(bem, D(20, 3, 2024), 1);
    Inserir("PATBAIXABEMCONTACONTABIL", {{"CODIGOBAIXABEMCONTACONTABIL", 1}, {"CODIGOCONTROLEBAIXA", operacao},
                                         {"CODIGOBEMCONTACONTABIL", alocacao}, {"DATABAIXA", D(20, 3, 2024)},
                                         {"QUANTIDADE", 1}, {"VALOR", 1000}, {"TIPOBAIXA", 3},
                                         {"SUMARIABAIXA", "Venda a terceiros"}});
    // Both charges are kind 3, dated on the day of the sale; the depreciation type separates them,
    // 1 feeding VLRENCVENDA and 2 feeding VLRENCVENDASOC.
    Encargo(bem, 300, D(20, 3, 2024), 3, 1);
    Encargo(bem, 250, D(20, 3, 2024), 3, 2, 1);
    const std::string texto = "Baixa [DESCRSUMARIA] bem [NUMEROBEM]";
    // Each book closes by itself. Fiscal: 300 + (1000 - 300) = 1000. Corporate: 250 + (1200 - 250)
    // = 1200. The fixture's VLRENC lines add no entry, since a sale charge does not feed that
    // variable.
    Linha(1231, 10, "LF", 1, 1239, "VLRENCVENDA", 20, texto);
    Linha(1231, 11, "LF", 1, 3611, "VLRVENDA - VLRENCVENDA", 20, texto);
    Linha(1231, 12, "LF", -1, 1231, "VLRVENDA", 20, texto);
    Linha(1231, 20, "LS", 1, 1239, "VLRENCVENDASOC", 20, texto);
    Linha(1231, 21, "LS", 1, 3611, "VLRVENDASOC - VLRENCVENDASOC", 20, texto);
    Linha(1231, 22, "LS", -1, 1231, "VLRVENDASOC", 20, texto);
    const auto g = Gerar("LF;LS");
    ASSERT_THAT(Lados(g), ElementsAre("LF D 1239 300.00", "LF D 3611 700.00", "LF C 1231 1000.00", "LS D 1239 250.00",
                                      "LS D 3611 950.00", "LS C 1231 1200.00"));
    // Entries carry the date of the sale, not the month end, and the origin key has the letter V
    // in place of E. The complement can name asset 20 because it is the one behind these entries.
    for (const auto& l : g.Lancamentos()) {
        EXPECT_EQ(l->DataLcto, D(20, 3, 2024));
        EXPECT_EQ(l->ComplHistCtb(), "Baixa Venda a terceiros bem 20");
        EXPECT_EQ(l->ChaveOrigem, "PAT20240320V0000000000");
        EXPECT_EQ(l->CodigoHistCtb, 20);
    }
    EXPECT_FALSE(g.PossuiDiferenca());
}

// A kind 3 charge with no write-off row is still posted on both sides. The value must come from
// the charge itself, so a join that requires the write-off would lose 300.00 here.
TEST_F(Servico, MovimentoSemBaixaAindaContabilizaSeuEncargo) {
    const auto bem = Bem(20);
    Encargo(bem, 300, D(20, 3, 2024), 3, 1);
    Linha(1231, 10, "LF", 1, 1239, "VLRENCVENDA", 20, "Baixa [DESCRSUMARIA]");
    Linha(1231, 11, "LF", -1, 3611, "VLRENCVENDA", 20, "Baixa [DESCRSUMARIA]");
    EXPECT_THAT(Lados(Gerar()), ElementsAre("LF D 1239 300.00", "LF C 3611 300.00"));
}

// One combination of company settings: the two switches as stored text, the date from which cost
// centres are in use, and whether cost centre rows are expected.
struct CasoGerencial {
    const char* UtilCentroCusto;
    const char* Rateio;
    kestro::Date Inicio;
    bool Linhas;
};

TEST_F(Servico, P4LinhasDeCentroDeCustoSoQuandoTodasAsCondicoesValem) {
    const auto bem = Bem(15, 1000, 1, 1231, 10);
    // A second allocation puts the same asset on centre 20 as well, so its charges of 50 and 33.33
    // fall on two centres.
    Alocar(bem, 1, 500, D(1, 1, 2023), {{"CONTACTB", 1231}, {"CODIGOCENTROCUSTO", 20}});
    Encargo(bem, 50, D(31, 3, 2024), 1, 1, 1, 1, 1231, 10);
    Encargo(bem, 33.33, D(31, 3, 2024), 1, 1, 1, 1, 1231, 20);
    // The first case meets the three conditions. Each of the others breaks exactly one: a start
    // date after March 2024, the apportionment switch off, or the cost centre switch off.
    const CasoGerencial casos[] = {
        {"1", "1", D(1, 1, 2024), true},
        {"1", "1", D(1, 4, 2024), false},
        {"1", "0", D(1, 1, 2024), false},
        {"0", "1", D(1, 1, 2024), false},
    };
    for (const auto& c : casos) {
        Db().ExecutarSQLDireto("update CFGEMPRESAPAT set UTILCENTROCUSTO = :U, UTILIZARATEIOGERENCIAL = :R, "
                               "INICIOUTILCENTROCUSTO = :I",
                               {{"U", c.UtilCentroCusto}, {"R", c.Rateio}, {"I", c.Inicio}});
        const auto g = Gerar();
        // The settings decide about the cost centre rows alone. In each case the entries stay at
        // 50 + 33.33 = 83.33, and the asset has a single link with that sum, not one per centre.
        ASSERT_THAT(Lados(g), ElementsAre("LF D 3311 83.33", "LF C 1239 83.33"));
        EXPECT_THAT(Bens(g.Lancamento(0)), ElementsAre(fmt::format("{} 1231 1 83.33", bem)));
        EXPECT_THAT(Bens(g.Lancamento(1)), ElementsAre(fmt::format("{} 1231 2 83.33", bem)));
        if (c.Linhas) {
            // The rows of an entry add up to its value and follow its side: nature 1 on the debit,
            // -1 on the credit.
            EXPECT_THAT(Gerenciais(g.Lancamento(0)), ElementsAre("10 1 50.00", "20 1 33.33"));
            EXPECT_THAT(Gerenciais(g.Lancamento(1)), ElementsAre("10 -1 50.00", "20 -1 33.33"));
        } else {
            EXPECT_TRUE(g.Lancamento(0).Gerenciais.empty() && g.Lancamento(1).Gerenciais.empty());
        }
    }
}

// Checks what writing a group stores: the entries, the asset links, and the final keys put back
// into the group in memory.
TEST_F(Servico, P5GravaLancamentosGerenciaisELigacoes) {
    const auto [a, b] = DadosP1();
    // Fixes the next numbers so that the stored rows can be compared as text: the first entry gets
    // key 501 and the transaction gets 77.
    Db().ExecutarSQLDireto("set generator GEN_CHAVELCTOCTB to 500");
    Db().ExecutarSQLDireto("set generator GEN_TRANSCTB to 76");
    Ctx().GetGlobals().SetUsuario(7, "ANA");
    auto g = Gerar();
    Linha(1231, 3, "LF", 1, 3311, "VLRENC", 10, "Lançamento [CHAVELANCAMENTO]"); // not in this group: rules cached
    // The return value counts the entries written, not the four link rows.
    EXPECT_EQ(pack::TOvexRespositorioContabilizacao::GravarGrupoLancamentos(Ctx(), g), 2);
    // Both entries share transaction 77, and the side an entry does not use is stored as account
    // 0. The last column is the user set in the globals above.
    EXPECT_THAT(Linhas("select CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, TIPOLANCAMENTO, CONTACTBDEB, "
                       "CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB, CHAVEORIGEM, CODIGOORIGLCTOCTB, "
                       "ORIGEMDADO, NUMERODCTO, TRANSCTB, CODIGOESTABORI, CODIGOUSUARIO from LCTOCTB order by 2"),
                ElementsAre("1|501|1|31/03/2024|LF|3311|0|10|Depreciação 03/2024 - MÁQUINAS E EQUIPAMENTOS|125|"
                            "PAT20240331E0000000000|IM|1||77|0|7",
                            "1|502|1|31/03/2024|LF|0|1239|10|Depreciação 03/2024 - MÁQUINAS E EQUIPAMENTOS|125|"
                            "PAT20240331E0000000000|IM|1||77|0|7"));
    // There is one link per entry and asset, with the sequence of the table line that produced it.
    // PERIODO is the first day of the month, while the entry itself is dated on the last.
    EXPECT_THAT(Linhas("select CODIGOEMPRESA, CHAVELCTOCTB, CODIGOBEM, CONTACTB, SEQ, VALOR, PERIODO from "
                       "PATTABELACTBLCTOCTB order by CHAVELCTOCTB, CODIGOBEM"),
                ElementsAre(fmt::format("1|501|{}|1231|1|83,33|01/03/2024", a),
                            fmt::format("1|501|{}|1231|1|41,67|01/03/2024", b),
                            fmt::format("1|502|{}|1231|2|83,33|01/03/2024", a),
                            fmt::format("1|502|{}|1231|2|41,67|01/03/2024", b)));
    EXPECT_TRUE(Linhas("select * from LCTOGER").empty());
    // The key drawn while writing replaces the provisional one in the group, so callers can refer
    // to the stored entry.
    EXPECT_EQ(g.Lancamento(0).ChaveLcto, 501);
}

// A complement that quotes the entry's own key cannot be final until the entry is written, because
// the key is drawn only then.
TEST_F(Servico, ChaveDoLancamentoNoComplementoEGerenciaisGravados) {
    Db().ExecutarSQLDireto("delete from PATTABELACTBLCTO");
    Linha(1231, 1, "LF", 1, 3311, "VLRENC", 10, "Lcto [chavelancamento] de [COMPET]");
    Linha(1231, 2, "LF", -1, 1239, "VLRENC", 10, "Lcto [CHAVELANCAMENTO] de [COMPET]");
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set UTILCENTROCUSTO = '1', UTILIZARATEIOGERENCIAL = '1'");
    const auto bem = Bem(15, 1000, 1, 1231, 10);
    Encargo(bem, 50, D(31, 3, 2024), 1, 1, 1, 1, 1231, 10);
    auto g = Gerar();
    // Before writing, the placeholder shows the provisional number, here 2 for the second entry;
    // the stored texts below carry 901 and 902 instead. The placeholder is found in lower case
    // too.
    EXPECT_EQ(g.Lancamento(1).ComplHistCtb(), "Lcto 2 de 03/2024");
    Db().ExecutarSQLDireto("set generator GEN_CHAVELCTOCTB to 900");
    pack::TOvexRespositorioContabilizacao::GravarGrupoLancamentos(Ctx(), g);
    EXPECT_THAT(Linhas("select COMPLHIST from LCTOCTB order by CHAVELCTOCTB"),
                ElementsAre("Lcto 901 de 03/2024", "Lcto 902 de 03/2024"));
    // Cost centre rows are stored under the final key of their entry, with the nature of its side.
    EXPECT_THAT(Linhas("select CHAVELCTOCTB, CODIGOCENTROCUSTO, NATURLCTOCTB, VALORLCTOGER from LCTOGER order by 1"),
                ElementsAre("901|10|1|50", "902|10|-1|50"));
    // Deleting the entries takes their management and link rows with them.
    Db().ExecutarSQLDireto("delete from LCTOCTB");
    // The delete names LCTOCTB alone, so the dependent rows have to go through the database's own
    // rules.
    EXPECT_TRUE(Linhas("select * from LCTOGER").empty());
    EXPECT_TRUE(Linhas("select * from PATTABELACTBLCTOCTB").empty());
}

// One broken line stops the whole table for that book, so that no half of a posting appears;
// tables of other accounts go on.
TEST_F(Servico, P6TabelaComLinhaQuebradaNaoContabilizaNadaDaConta) {
    DadosP1();
    // Account 1232 is not added to the chart. Its table still posts and is not listed as a problem
    // below; what gets checked there is the account a line posts to.
    Tabela(1232);
    Linha(1232, 1, "LF", 1, 3311, "VLRENC");
    Linha(1232, 2, "LF", -1, 1239, "VLRENC");
    const auto outro = Bem(30, 1000, 1, 1232);
    Encargo(outro, 10, D(31, 3, 2024), 1, 1, 1, 1, 1232);
    Db().ExecutarSQLDireto("update PATTABELACTBLCTO set CONTACTBLCTO = 1230 where CONTACTB = 1231 and SEQ = 2");
    const auto g = Gerar();
    EXPECT_THAT(Lados(g), ElementsAre("LF D 3311 10.00", "LF C 1239 10.00"));
    EXPECT_FALSE(g.PossuiDiferenca());
    auto servico = pack::TOvexFactoryContabilizacao::NovoServicoContabilizacao(Ctx());
    const auto problemas = servico->ProblemasTabelas(1);
    ASSERT_EQ(problemas.size(), 1u);
    EXPECT_EQ(problemas[0].Conta, 1231);
    // The message pads the sequence to three digits.
    EXPECT_EQ(problemas[0].Texto, "Sequência 002: conta contábil 1230 inexistente ou sintética.");
    // A broken line of another book does not stop this book.
    Db().ExecutarSQLDireto("update PATTABELACTBLCTO set CONTACTBLCTO = 1239, REGRAVALORLCTOCTB = 'VLRENC +' "
                           "where CONTACTB = 1231 and SEQ = 2");
    Db().ExecutarSQLDireto("update PATTABELACTBLCTO set TIPOLANCAMENTO = 'LS' where CONTACTB = 1231 and SEQ = 2");
    EXPECT_EQ(Gerar("LF").Count(), 3); // 1231's debit alone plus 1232's two lines
}

// Clearing, generating and writing can be repeated without doubling rows, and entries from
// elsewhere on the same date survive.
TEST_F(Servico, GerarGravarLimparEGerarDeNovoDaAsMesmasLinhasSemTocarOutrasOrigens) {
    DadosP1();
    // This entry has a PAT key and a date inside the cleared period, but no link rows. It must
    // survive, so the key's prefix and the date are not enough to choose what to clear.
    Inserir("LCTOCTB", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", 1}, {"CODIGOESTAB", 1}, {"DATALCTOCTB", D(31, 3, 2024)},
                        {"VALORLCTOCTB", 5}, {"CHAVEORIGEM", "PAT20240331E0000012345"}});
    Inserir("LCTOCTB", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", 2}, {"CODIGOESTAB", 1}, {"DATALCTOCTB", D(31, 3, 2024)},
                        {"VALORLCTOCTB", 7}, {"CHAVEORIGEM", "FIS0001"}});
    // Moves the generator past keys 1 and 2, which the rows above took by hand.
    Db().ExecutarSQLDireto("set generator GEN_CHAVELCTOCTB to 10");
    auto servico = pack::TOvexFactoryContabilizacao::NovoServicoContabilizacao(Ctx());
    // The generated keys are left out because they change from one pass to the next. Accounts and
    // asset codes fix the order, and the join drops the two entries without links.
    const std::string consulta =
        "select L.CONTACTBDEB, L.CONTACTBCRED, L.VALORLCTOCTB, R.CODIGOBEM, R.SEQ, R.VALOR from LCTOCTB L "
        "join PATTABELACTBLCTOCTB R on R.CHAVELCTOCTB = L.CHAVELCTOCTB order by 1, 2, 4";
    // The order matters: clearing comes first, so the entries of an earlier pass are gone before
    // the new ones are written.
    const auto passar = [&] {
        auto g = pack::TGrupoLancamento::ParaOvexLancamento();
        servico->LimparContabilizacao(1, 1, D(1, 3, 2024), D(31, 3, 2024));
        servico->GerarLancamentos(g, 1, 1, D(1, 3, 2024), "LF", false, nullptr);
        pack::TOvexRespositorioContabilizacao::GravarGrupoLancamentos(Ctx(), g);
        return Linhas(consulta);
    };
    const auto primeira = passar();
    // Two entries with two assets each make four joined rows.
    EXPECT_EQ(primeira.size(), 4u);
    EXPECT_EQ(passar(), primeira);
    // The two foreign entries plus the two of the latest pass; six would mean that the first pass
    // had not been cleared.
    EXPECT_EQ(Linhas("select count(*) from LCTOCTB"), std::vector<std::string>{"4"});
    EXPECT_EQ(servico->LimparContabilizacao(1, 1, D(1, 3, 2024), D(31, 3, 2024)), 2);
    EXPECT_THAT(Linhas("select CHAVELCTOCTB from LCTOCTB order by 1"), ElementsAre("1", "2"));
}

// Copying replaces the target's lines instead of merging them: the target starts with three, the
// source has two, and two remain. The call returns the number copied.
TEST_F(Servico, DuplicarLinhasSubstituiODestinoERecusaOrigemVazia) {
    Tabela(1232);
    Linha(1232, 1, "LF", 1, 3312, "VLRENC");
    Linha(1232, 2, "LF", -1, 1239, "VLRENC");
    Linha(1232, 3, "LF", -1, 1239, "VLRENC");
    auto servico = pack::TOvexFactoryContabilizacao::NovoServicoContabilizacao(Ctx());
    EXPECT_EQ(servico->DuplicarLancamentosTabela(1, 1231, 1232), 2);
    EXPECT_THAT(Linhas("select SEQ, NATUREZA, CONTACTBLCTO from PATTABELACTBLCTO where CONTACTB = 1232 order by SEQ"),
                ElementsAre("1|1|3311", "2|-1|1239"));
    // Table 1233 exists but has no lines, which separates an empty source from a missing table.
    Tabela(1233);
    try {
        servico->DuplicarLancamentosTabela(1, 1233, 1232);
        FAIL();
    } catch (const kestro::Exception& e) {
        EXPECT_STREQ(e.what(), "A tabela contábil de origem não possui lançamentos.");
    }
    // Account 1299 has no table, and copying does not create one.
    EXPECT_THROW(servico->DuplicarLancamentosTabela(1, 1231, 1299), kestro::Exception);
    // The refused copy from 1233 also had 1232 as its target, so this count shows that the
    // target's lines are not deleted before the source is checked.
    EXPECT_EQ(Linhas("select count(*) from PATTABELACTBLCTO where CONTACTB = 1232"), std::vector<std::string>{"2"});
}

// Covers amounts that come from other rows than the charges: the monthly tax credit, the purchase
// document and its additional values.
TEST_F(Servico, CreditoDePisCofinsEValoresAdicionaisDoDocumento) {
    Conta(1381, "PIS A RECUPERAR", 2, "1.3.8.01");
    Conta(2110, "FORNECEDORES", 2, "2.1.1.01");
    const auto bem = Bem(15, 1000, 1, 1231, 0, D(10, 3, 2024));
    Inserir("PATCFGDACON", {{"CODIGOBEM", bem}, {"TIPODACONCREDITO", 2}, {"BASECALCULO", 1000}});
    Inserir("PATCREDITODACON", {{"CODIGOBEM", bem}, {"CODIGOESTAB", 1}, {"PARCELA", 1}, {"PERIODO", D(1, 3, 2024)},
                                {"QUOTAMENSAL", 83.33}, {"VALORPIS", 1.37}, {"VALORCOFINS", 6.33}});
    // Both lines add the two credits in one rule: 1.37 + 6.33 = 7.70. The asset was bought in this
    // same month, but no line uses acquisition values yet, so the credit posts alone.
    Linha(1231, 30, "LF", 1, 1381, "VLRCREDPIS + VLRCREDCOFINS", 10, "Crédito [COMPET]");
    Linha(1231, 31, "LF", -1, 1239, "VLRCREDPIS + VLRCREDCOFINS", 10, "Crédito [COMPET]");
    auto g = Gerar("LF", false);
    ASSERT_THAT(Lados(g), ElementsAre("LF D 1381 7.70", "LF C 1239 7.70"));
    // The key carries the asset code although the call asked for posting by account: credits
    // follow their own company setting. It is dated at the month end, with the letter D.
    EXPECT_EQ(g.Lancamento(0).ChaveOrigem, fmt::format("PAT20240331D{:010}", bem)); // per item: the default
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set TIPOCONTABILIZACAODACON = 0");
    EXPECT_EQ(Gerar("LF", false).Count(), 0);

    // The purchase document's freight (additional value 3) posts with the acquisition, letter G.
    Inserir("PESSOA", {{"CODIGOPESSOA", 1}, {"NOMEPESSOA", "FORNECEDOR"}});
    // The document's total of 1050 is the asset's 1000 plus 50 of freight; VLRCONTBEM reads this
    // total, while VLRBEM reads the asset's value.
    Inserir("LCTODOCUMENTOFISCAL", {{"CODIGODOCUMENTOFISCAL", 1}, {"CODIGOPESSOA", 1}, {"NUMERONF", 1},
                                    {"ESPECIENF", "NF"}, {"DATALCTO", D(10, 3, 2024)}, {"VALORCONTABIL", 1050}});
    Inserir("PATBEMDOCUMENTOFISCAL", {{"CODIGOBEM", bem}, {"CODIGODOCUMENTOFISCAL", 1}, {"TIPODOCUMENTO", 0}});
    Inserir("VALORADICIONAL", {{"CODIGOVALORADICIONAL", 3}, {"DESCRICAO", "Frete"}});
    Inserir("DOCUMENTOVALORADICIONAL", {{"CODIGODOCUMENTOFISCAL", 1}, {"CODIGOVALORADICIONAL", 3}, {"VALOR", 50}});
    Linha(1231, 40, "LF", 1, 1231, "VLRBEM", 10, "Aquisição [DESCRBEM]");
    Linha(1231, 41, "LF", -1, 2110, "VLRCONTBEM", 10, "Aquisição [DESCRBEM]");
    // The digit at the end of the variable is the code of the additional value, here 3.
    Linha(1231, 42, "LF", 1, 1231, "DOCADIC3", 10, "Frete [DESCRBEM]");
    Linha(1231, 43, "LF", -1, 2110, "DOCADIC3", 10, "Frete [DESCRBEM]");
    g = Gerar("LF", false);
    ASSERT_THAT(Lados(g), ElementsAre("LF D 1231 1000.00", "LF C 2110 1050.00", "LF D 1231 50.00", "LF C 2110 50.00"));
    // Both events are dated on the purchase day, 10/03/2024, but they keep separate letters, B and
    // G, and so separate origin keys.
    EXPECT_EQ(g.Lancamento(0).ChaveOrigem, "PAT20240310B0000000000");
    EXPECT_EQ(g.Lancamento(2).ChaveOrigem, "PAT20240310G0000000000");
    EXPECT_EQ(g.Lancamento(2).ComplHistCtb(), "Frete Torno");
}

// The two values come from configurations of different types: type 1 gives VLRSOCBEM and type 2
// gives VLRJUSBEM.
TEST_F(Servico, AquisicaoLevaOsValoresSocietarioEJustoDaConfiguracaoDeCadaTipo) {
    const auto bem = Bem(16, 1000, 1, 1231, 0, D(10, 3, 2024));
    // For each type, the latest configuration dated up to the acquisition on 10/03/2024 counts.
    // Type 1 takes 1200 over the older 1100; type 2 takes 900, because the 950 starts a day later.
    Configurar(bem, 2, D(1, 1, 2024), {{"TIPOCONFIGURACAO", 1}, {"VALORSOCIETARIO", 1100}, {"VIDAUTIL", 60}});
    Configurar(bem, 2, D(10, 3, 2024), {{"TIPOCONFIGURACAO", 1}, {"VALORSOCIETARIO", 1200}, {"VIDAUTIL", 60}});
    Configurar(bem, 2, D(10, 3, 2024), {{"TIPOCONFIGURACAO", 2}, {"VALORSOCIETARIO", 900}, {"VIDAUTIL", 60}});
    Configurar(bem, 2, D(11, 3, 2024), {{"TIPOCONFIGURACAO", 2}, {"VALORSOCIETARIO", 950}, {"VIDAUTIL", 60}});
    Linha(1231, 40, "LS", 1, 1231, "VLRSOCBEM", 10, "Aquisição [DESCRBEM]");
    Linha(1231, 41, "LS", -1, 1239, "VLRJUSBEM", 10, "Aquisição [DESCRBEM]");
    ASSERT_THAT(Lados(Gerar("LS", false)), ElementsAre("LS D 1231 1200.00", "LS C 1239 900.00"));
}

// With this client switch on, entries are grouped by batch and get a composed key at generation
// time, before anything is written.
TEST_F(Servico, ClienteAgrupaPorLoteENumeraPorLoteEFilial) {
    DadosP1();
    Db().ExecutarSQLDireto("update PATTABELACTBLCTO set LOTE = 5");
    // This rule evaluates to zero and batch 7 is given to it alone, so a zero value that produced
    // an entry would show up as a third one.
    Linha(1231, 3, "LF", 1, 3312, "VLRENC * 0", 10); // contributes nothing
    Db().ExecutarSQLDireto("update PATTABELACTBLCTO set LOTE = 7 where SEQ = 3");
    // The switch has to be set before Gerar, since the keys checked below are assigned while
    // generating.
    pack::SetEhVantrel(Ctx(), true);
    const auto g = Gerar("LF");
    ASSERT_EQ(g.Count(), 2);
    // The key reads as batch 5, branch 001 and running number 000001: 5 * 1000000000 + 1 * 1000000
    // + 1. A double holds whole numbers of this size exactly, so plain equality works.
    EXPECT_EQ(g.Lancamento(0).ChaveLcto, 5001000001.0);
    EXPECT_EQ(g.Lancamento(1).ChaveLcto, 5001000002.0);
    EXPECT_EQ(g.Lancamento(1).Lote, 5);
}

} // namespace
} // namespace ovex::test
