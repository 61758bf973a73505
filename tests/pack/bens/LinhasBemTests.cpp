// The row builders, the asset repository, the purchase-document link and the users' posting
// window.
#include "pack/bens/BensFixture.h"

#include "pack/contabilizacao/ControleUsuario.h"
#include "pack/bens/InsertPatBem.h"
#include "pack/bens/RepositorioBem.h"
#include "pack/creditos/ServicosDocumentoFiscal.h"

#include "kestro/core/Exception.h"

#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::Value;

class LinhasBem : public BensFixture {};

// One builder writes two rows. Executing must clear the columns set so far, or the second row
// would carry over the cost centre of the first.
TEST_F(LinhasBem, EachBuiltRowStartsFromNothing) {
    pack::TnInsertPatBemContaContabil linha(Ctx());
    // Leaves out the cost centre and the row's key; ExecSQL supplies the key and returns it.
    auto preencher = [&](int estab) {
        linha.Set("CODIGOEMPRESA", 1);
        linha.Set("CODIGOBEM", Chave(501));
        linha.Set("CODIGOESTAB", estab);
        linha.Set("CONTACTB", Chave(1231));
        linha.Set("DATAINICIAL", Dia(2024, 3, 10));
        linha.Set("QUANTIDADE", 5.0);
        linha.Set("VALOR", 500.0);
    };
    preencher(1);
    linha.Set("CODIGOCENTROCUSTO", Chave(77));
    const std::int64_t primeira = linha.ExecSQL();
    preencher(2);
    const std::int64_t segunda = linha.ExecSQL();
    EXPECT_NE(primeira, segunda); // both from the generator
    EXPECT_EQ(Contar("PATBEMCONTACONTABIL",
                     "CODIGOBEMCONTACONTABIL = " + std::to_string(primeira) + " and CODIGOCENTROCUSTO = 77"),
              1);
    EXPECT_EQ(Contar("PATBEMCONTACONTABIL", "CODIGOBEMCONTACONTABIL = " + std::to_string(segunda) +
                                                " and CODIGOCENTROCUSTO is null"),
              1);
    // An unknown column is refused when it is set, before a statement is run.
    EXPECT_THROW(linha.Set("NAOEXISTE", 1), kestro::Exception);
}

TEST_F(LinhasBem, RepositoryGivesTheAllocationsWithTheCurrentOneLast) {
    // A transfer closed 601 and opened 603; 602 is an older closed row.
    Db().ExecutarSQLDireto(
        "update PATBEMCONTACONTABIL set DATAFINAL = '2024-05-31' where CODIGOBEMCONTACONTABIL = 601");
    // Rows are written in the order 601, 603, 602 but expected as 601, 602, 603, so the order of
    // insertion cannot be what decides. 601 and 602 both start on 10/03/2024, and the open 603
    // starts later.
    InserirAlocacao(603, 501, 1, Dia(2024, 6, 1));
    InserirAlocacao(602, 501, 1, Dia(2024, 3, 10), Dia(2024, 4, 30));
    const auto bem = pack::TOvexRepositorioBem(Ctx()).BemPeloCodigo(501);
    ASSERT_EQ(bem->Alocacoes().Count(), 3u);
    EXPECT_EQ(bem->Alocacoes().Item(0).CodigoBemContaContabil, 601);
    EXPECT_EQ(bem->Alocacoes().Item(1).CodigoBemContaContabil, 602);
    EXPECT_EQ(bem->Alocacoes().Atual().CodigoBemContaContabil, 603);
    EXPECT_TRUE(bem->Alocacoes().Atual().Aberta());
    EXPECT_EQ(bem->NumeroBem, 501);
    EXPECT_EQ(bem->DataAquisicao, Dia(2024, 3, 10));
    // An unknown code throws rather than giving back an empty pointer, so callers can use the
    // result directly.
    EXPECT_THROW(pack::TOvexRepositorioBem(Ctx()).BemPeloCodigo(999), kestro::Exception);
}

TEST_F(LinhasBem, PurchaseDocumentIsMadeOnceFoundAgainAndLinkedOnce) {
    Inserir("LCTOFISENT", {{"CODIGOEMPRESA", 1},
                           {"CHAVELCTOFISENT", Chave(9001)},
                           {"DATALCTOFIS", Dia(2024, 3, 10)},
                           {"CODIGOPESSOA", 17},
                           {"NUMERONF", 1234},
                           {"ESPECIENF", "NF"},
                           {"SERIENF", "1"},
                           {"VALORCONTABIL", 1000.0}});
    pack::TOvexServicosDocumentoFiscal servico(Ctx());
    // The first call makes the document from the purchase entry and links it to the asset. The
    // second finds both and adds neither.
    servico.CadastrarDocumentoFiscalPelaChave(1, 501, 9001);
    servico.CadastrarDocumentoFiscalPelaChave(1, 501, 9001);
    EXPECT_EQ(Contar("LCTODOCUMENTOFISCAL"), 1);
    EXPECT_EQ(Contar("PATBEMDOCUMENTOFISCAL", "CODIGOBEM = 501 and TIPODOCUMENTO = 0"), 1);
    // The same document, told with blanks and lower case, is found rather than made again.
    EXPECT_NE(servico.EncontrarDocumento(17, 1234, "nf", "1 ", "").CodigoDocumentoFiscal, 0);
    // A code of 0 means not found: "NFE" is another kind of document, whereas "nf" and "1 " above
    // differ from the stored values only in case and blanks.
    EXPECT_EQ(servico.EncontrarDocumento(17, 1234, "NFE", "1", "").CodigoDocumentoFiscal, 0);
    InserirBem(502, 1, Dia(2024, 3, 10));
    // A second asset bought on the same entry gets its own link to the existing document, so links
    // rise to two and documents stay at one.
    servico.CadastrarDocumentoFiscalPelaChave(1, 502, 9001);
    EXPECT_EQ(Contar("LCTODOCUMENTOFISCAL"), 1); // shared by both assets
    EXPECT_EQ(Contar("PATBEMDOCUMENTOFISCAL"), 2);
    // No purchase entry has this key, so there is nothing to make a document from.
    EXPECT_THROW(servico.CadastrarDocumentoFiscalPelaChave(1, 501, 9999), kestro::Exception);
}

TEST_F(LinhasBem, PostingWindowAcceptsItsEdgesAndRefusesTheDaysOutside) {
    pack::TnDMControleUsuario controle(Ctx());
    // With neither limit filled in, even a date years before the asset is accepted.
    EXPECT_NO_THROW(controle.ValidarData(1, Dia(2020, 1, 1))); // no window set
    // The window is kept on the company's configuration row. The same object has already checked
    // company 1 without a window, so the calls below pass only if the limits are read again.
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set DATAINICIALLCTOUSU = '2024-03-01', DATAFINALLCTOUSU = "
                           "'2024-03-31' where CODIGOEMPRESA = 1");
    EXPECT_NO_THROW(controle.ValidarData(1, Dia(2024, 3, 1)));
    EXPECT_NO_THROW(controle.ValidarData(1, Dia(2024, 3, 31)));
    // 2024 is a leap year, so this is the day just before the window opens.
    EXPECT_THROW(controle.ValidarData(1, Dia(2024, 2, 29)), kestro::Exception);
    EXPECT_THROW(controle.ValidarData(1, Dia(2024, 4, 1)), kestro::Exception);
    // Company 2 still has no limits, so the date just refused for company 1 passes.
    EXPECT_NO_THROW(controle.ValidarData(2, Dia(2024, 4, 1))); // another company's window
}

} // namespace
} // namespace ovex::test
