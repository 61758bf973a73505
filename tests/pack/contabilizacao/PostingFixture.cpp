/*
 * Builds the rows the posting tests read, through the insert and SQL helpers of the base fixture.
 * SetUp lays down the shared master data under company 1. A test then creates an asset with Bem,
 * hangs charges on the code it returns with Encargo, and adds or changes table lines before
 * generating entries. A charge repeats the branch, account and cost centre of the asset's
 * allocation; the defaults of Bem and Encargo agree on these, so a test that overrides them in one
 * call has to override them in the other.
 */
#include "pack/contabilizacao/PostingFixture.h"

#include "kestro/db/Database.h"

namespace ovex::test {

void PostingFixture::SetUp() {
    EncargosFixture::SetUp();
    Inserir("EMPRESA", {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "EMPRESA MODELO"}});
    Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "MATRIZ"}});
    Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "FILIAL"}});
    InserirCfgEmpresaPat(1);
    Conta(1231, "MÁQUINAS E EQUIPAMENTOS", 2, "1.2.3.01");
    Conta(1239, "(-) DEPRECIAÇÃO ACUMULADA", 2, "1.2.3.09");
    Conta(3311, "DESPESAS DE DEPRECIAÇÃO", 2, "3.3.1.01");
    Conta(3312, "DEPRECIAÇÃO POR ITEM", 2, "3.3.1.02");
    Conta(3611, "CUSTO DOS BENS VENDIDOS", 2, "3.6.1.01");
    // Type 1 marks the synthetic account, unlike the type 2 accounts above; a posting line pointed
    // at it is reported as broken.
    Conta(1230, "IMOBILIZADO", 1, "1.2.3");
    Inserir("HISTORICOCTB", {{"CODIGOHISTCTB", 10}, {"DESCRHISTCTB", "DEPRECIAÇÃO"}});
    Inserir("HISTORICOCTB", {{"CODIGOHISTCTB", 20}, {"DESCRHISTCTB", "BAIXA"}});
    Tabela(1231, "Máquinas");
    // Both lines use the same rule with opposite natures, so the default table balances for
    // whatever amount is charged.
    Linha(1231, 1, "LF", 1, 3311, "VLRENC");
    Linha(1231, 2, "LF", -1, 1239, "VLRENC");
}

void PostingFixture::Conta(std::int64_t conta, const std::string& descricao, int tipo, const std::string& classif) {
    // An empty classification falls back to the account's own digits. The fixed-asset flag comes
    // from integer division: 1231 / 100 is 12 and gives 1, while 3311 / 100 is 33 and gives 0.
    Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1},
                           {"CONTACTB", conta},
                           {"CLASSIFCONTA", classif.empty() ? std::to_string(conta) : classif},
                           {"DESCRCONTA", descricao},
                           {"TIPOCONTA", tipo},
                           {"CONTAIMOB", conta / 100 == 12 ? 1 : 0}});
}

void PostingFixture::Tabela(std::int64_t conta, const std::string& descricao) {
    Inserir("PATTABELACTB", {{"CODIGOEMPRESA", 1}, {"CONTACTB", conta}, {"DESCRISAO", descricao}});
}

void PostingFixture::Linha(std::int64_t tabela, int seq, const std::string& livro, int natureza, std::int64_t conta,
                           const std::string& regra, int historico, const std::string& complemento) {
    // Nature 1 posts to the debit side and -1 to the credit side. The batch (LOTE) is not written
    // here; a test that needs one updates the row afterwards.
    Inserir("PATTABELACTBLCTO", {{"CODIGOEMPRESA", 1},
                                 {"CONTACTB", tabela},
                                 {"SEQ", seq},
                                 {"TIPOLANCAMENTO", livro},
                                 {"NATUREZA", natureza},
                                 {"CONTACTBLCTO", conta},
                                 {"CODIGOHISTCTB", historico},
                                 {"COMPLHISTCTB", complemento},
                                 {"REGRAVALORLCTOCTB", regra}});
}

std::int64_t PostingFixture::Bem(std::int64_t numero, double valor, int estab, std::int64_t conta,
                                 std::int64_t centroCusto, kestro::Date aquisicao) {
    const std::int64_t bem = NovoBem(valor, aquisicao);
    // The number is set after creation and differs from the code: callers get the code back, while
    // [NUMEROBEM] in a complement shows the number.
    Db().ExecutarSQLDireto("update PATBEM set NUMEROBEM = :N where CODIGOBEM = :B", {{"N", numero}, {"B", bem}});
    kestro::db::NamedParams extra{{"CONTACTB", conta}};
    // Zero means no cost centre, and the column is then left out of the row instead of being
    // stored as 0.
    if (centroCusto) extra.push_back({"CODIGOCENTROCUSTO", centroCusto});
    Alocar(bem, estab, valor, aquisicao, extra);
    return bem;
}

void PostingFixture::Encargo(std::int64_t bem, double valor, kestro::Date data, int tipo, int tipoDepreciacao,
                             int tipoConfiguracao, int estab, std::int64_t conta, std::int64_t centroCusto) {
    // A kind 1 charge covers its month up to the date: 31/03/2024 starts on 01/03/2024. Other
    // kinds start and end on the same day, as a sale on 20/03/2024 does.
    kestro::db::NamedParams row{{"CODIGOENCCONTACONTABIL", Db().PegarProximaSequence("GEN_CODIGOENCCONTACONTABIL")},
                                {"CODIGOBEM", bem},
                                {"CODIGOEMPRESA", 1},
                                {"CODIGOESTAB", estab},
                                {"CONTACTB", conta},
                                {"DATAINICIAL", tipo == 1 ? kestro::StartOfTheMonth(data) : data},
                                {"DATAFINAL", data},
                                {"VALOR", valor},
                                {"TIPOENCARGO", tipo},
                                {"TIPODEPRECIACAO", tipoDepreciacao},
                                {"TIPOCONFIGURACAO", tipoConfiguracao}};
    if (centroCusto) row.push_back({"CODIGOCENTROCUSTO", centroCusto});
    Inserir("PATENCCONTACONTABIL", row);
}

} // namespace ovex::test
