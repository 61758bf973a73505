// The fiscal documents page of the asset register: a document typed in is found again rather than
// made twice, an edit reaches every asset linked to it, removing a link leaves the document, the
// access key is checked, and the document's additional values are kept under it.
#include "OvexPkPb/bens/BemFixture.h"

#include "pack/bens/CadastroBem.h"
#include "pack/creditos/CstPisCofins.h"

#include "kestro/core/Exception.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"

#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::TnClientDataSet;
using kestro::TnDMClientDataSet;
using kestro::Value;

// Forty-four digits, the last of them the check digit. By the usual modulo 11 rule, with weights 2
// to 9 repeated from the right, the first 43 add up to 577, which leaves 5, and 11 - 5 = 6.
constexpr const char* ChaveValida = "35240312345678000199550010000012341000123456";

// Works the documents page through its datasets, without a window. SetUp stores document 900 and
// links it to asset 102 alone, so asset 101 starts with an empty page. Pagina selects an asset and
// returns its page, Digitar starts a row and runs the search for an existing document, and Salvar
// turns a refusal into text that a test can compare.
class DocumentoFiscal : public BemFixture {
protected:
    void SetUp() override {
        BemFixture::SetUp();
        InserirBem(101, 1, 15, 0);
        InserirBem(102, 1, 16, 0);
        Inserir("LCTODOCUMENTOFISCAL", {{"CODIGODOCUMENTOFISCAL", 900},
                                        {"CODIGOPESSOA", 17},
                                        {"NUMERONF", 1234},
                                        {"ESPECIENF", "NF"},
                                        {"SERIENF", "1"},
                                        {"DATALCTO", D(2024, 3, 10)},
                                        {"VALORCONTABIL", 1500.0},
                                        {"EMITENTENF", "T"},
                                        {"CDMODELO", "55"},
                                        {"CHAVENFE", ChaveValida}});
        // Type 0 is the purchase link, which may be edited and removed. One test turns it into
        // type 1, a sale, to see both refused.
        Inserir("PATBEMDOCUMENTOFISCAL",
                {{"CODIGOBEM", 102}, {"CODIGODOCUMENTOFISCAL", 900}, {"TIPODOCUMENTO", 0}});
    }

    // The register is placed on the asset before its page is handed out, since the page shows the
    // rows of the current asset. A wrong number is reported but does not stop the test.
    TnDMClientDataSet& Pagina(long long bem = 101) {
        TnDMClientDataSet& cad = CadastroComForm();
        EXPECT_TRUE(cad.nClientDataSet().Locate("CODIGOBEM", Value(bem)));
        for (pack::TOvexDMPatBemDetalhe* p : dynamic_cast<pack::IOvexCadastroBem&>(cad).Detalhes())
            if (kestro::SameText(p->ClassName(), "TOvexDMPATBEMDOCUMENTOFISCAL")) {
                // The tests read captions and field states from the page, and Form() is used on
                // what this returns, so the form is created first.
                p->CriarForm();
                return *p;
            }
        throw std::logic_error("no document page");
    }
    static void Digitar(TnDMClientDataSet& p, int pessoa, int numero, const char* especie,
                        const char* serie) {
        TnClientDataSet& ds = p.nClientDataSet();
        // Leaves the dataset with an unsaved row; the caller ends it with Salvar or, after a
        // refusal, with Cancel.
        ds.Append();
        ds.FieldByName("CODIGOPESSOA").SetValue(pessoa);
        ds.FieldByName("NUMERONF").SetValue(numero);
        ds.FieldByName("ESPECIENF").SetValue(especie);
        ds.FieldByName("SERIENF").SetValue(serie);
        // Stands in for a person tabbing through the sub-series. It comes after the four values
        // are set, because the search for a stored document needs them.
        p.CampoEnter("SUBSERIENF");
        p.CampoExit("SUBSERIENF");
    }
    // Gives the text of the refusal, or an empty text when the row was accepted. A refused row
    // stays open, so a test can correct a field and save again. Exceptions of other kinds pass
    // through and fail the test.
    static std::string Salvar(TnDMClientDataSet& p) {
        try {
            p.nClientDataSet().Post();
        } catch (const kestro::Exception& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(DocumentoFiscal, DocumentoJaCadastradoEPreenchidoESoLigado) {
    TnDMClientDataSet& p = Pagina();
    Digitar(p, 17, 1234, "nf", "1");
    TnClientDataSet& ds = p.nClientDataSet();
    // None of these three was typed; they come from document 900, found by person, number, kind
    // and series.
    EXPECT_EQ(ds.FieldByName("DATALCTO").AsDate(), D(2024, 3, 10));
    EXPECT_DOUBLE_EQ(ds.FieldByName("VALORCONTABIL").AsFloat(), 1500);
    EXPECT_EQ(ds.FieldByName("CHAVENFE").AsString(), ChaveValida);
    // The found document is of model 55, which carries an access key, so the field opens.
    EXPECT_TRUE(p.EstadoCampo("CHAVENFE").Enabled);
    ASSERT_EQ(Salvar(p), "");
    EXPECT_EQ(p.Form()->Informacao("CODIGOPESSOA"), ""); // a purchase has no role text
    EXPECT_EQ(Contar("LCTODOCUMENTOFISCAL"), 1);
    EXPECT_EQ(Contar("PATBEMDOCUMENTOFISCAL", "CODIGOBEM = 101 and CODIGODOCUMENTOFISCAL = 900"), 1);

    // Again on the same asset: refused, not a second link.
    Digitar(p, 17, 1234, "NF", "1");
    EXPECT_EQ(Salvar(p), "Este documento fiscal já está relacionado ao bem!");
    // The refused row is still pending and has to be dropped before the dataset is used for
    // anything else.
    ds.Cancel();
}

TEST_F(DocumentoFiscal, DocumentoNovoECriadoEAlterarValeParaTodosOsBens) {
    TnDMClientDataSet& p = Pagina(102);
    TnClientDataSet& ds = p.nClientDataSet();
    // Asset 102 is already linked to document 900, so this edits a stored document through its
    // link instead of typing a new one.
    ASSERT_TRUE(ds.Locate("CODIGODOCUMENTOFISCAL", Value(900LL)));
    ds.Edit();
    ds.FieldByName("VALORCONTABIL").SetValue(1750.0);
    ASSERT_EQ(Salvar(p), "");
    // Read from the document's own table. The link holds no copy of the value, so another asset
    // linked to 900 would show 1,750.00 as well.
    EXPECT_DOUBLE_EQ(Ler("LCTODOCUMENTOFISCAL", "VALORCONTABIL", "CODIGODOCUMENTOFISCAL = 900").AsFloat(),
                     1750);

    Digitar(p, 17, 555, "NF", "");
    // Number 555 matches nothing, so date, value and model are not filled by the search and have
    // to be typed.
    ds.FieldByName("DATALCTO").SetValue(Value(D(2024, 3, 12)));
    ds.FieldByName("VALORCONTABIL").SetValue(300.0);
    ds.FieldByName("CDMODELO").SetValue("01");
    EXPECT_FALSE(p.EstadoCampo("CHAVENFE").Enabled);
    ASSERT_EQ(Salvar(p), "");
    // The series left blank is stored as null, which an SQL comparison with an empty text would
    // not find.
    EXPECT_EQ(Contar("LCTODOCUMENTOFISCAL", "NUMERONF = 555 and ESPECIENF = 'NF' and SERIENF is null"), 1);
    // The link from SetUp and the new one.
    EXPECT_EQ(Contar("PATBEMDOCUMENTOFISCAL", "CODIGOBEM = 102"), 2);
}

TEST_F(DocumentoFiscal, ExcluirLigacaoDeixaODocumentoEMovimentacaoNaoSeExclui) {
    // Gives document 900 a second asset, so that removing one link can be seen to leave both the
    // document and the other asset's link alone.
    Inserir("PATBEMDOCUMENTOFISCAL",
            {{"CODIGOBEM", 101}, {"CODIGODOCUMENTOFISCAL", 900}, {"TIPODOCUMENTO", 0}});
    TnDMClientDataSet& p = Pagina();
    ASSERT_EQ(p.nClientDataSet().RecordCount(), 1);
    p.nClientDataSet().Delete();
    EXPECT_EQ(Contar("PATBEMDOCUMENTOFISCAL", "CODIGOBEM = 101"), 0);
    EXPECT_EQ(Contar("LCTODOCUMENTOFISCAL", "CODIGODOCUMENTOFISCAL = 900"), 1);
    EXPECT_EQ(Contar("PATBEMDOCUMENTOFISCAL", "CODIGOBEM = 102"), 1);

    // The link is changed behind the page, so the page is fetched again afterwards to show it as a
    // sale.
    Db().ExecutarSQLDireto("update PATBEMDOCUMENTOFISCAL set TIPODOCUMENTO = 1 where CODIGOBEM = 102");
    TnDMClientDataSet& outra = Pagina(102);
    ASSERT_EQ(outra.nClientDataSet().RecordCount(), 1);
    EXPECT_EQ(dynamic_cast<pack::TOvexDMPatBemDetalhe&>(outra).ClassName(), "TOvexDMPATBEMDOCUMENTOFISCAL");
    EXPECT_EQ(outra.Form()->Informacao("CODIGOPESSOA"), "Documento relativo a Venda");
    // A sale link is refused at once on Delete and on Edit, before any field is changed, and the
    // row must still be there.
    EXPECT_THROW(outra.nClientDataSet().Delete(), kestro::Exception);
    EXPECT_THROW(outra.nClientDataSet().Edit(), kestro::Exception);
    EXPECT_EQ(Contar("PATBEMDOCUMENTOFISCAL", "CODIGOBEM = 102"), 1);
}

TEST_F(DocumentoFiscal, ChaveDeAcessoNumeroEPeriodoApurado) {
    // The cases break one rule at a time: a digit too few, a letter in a text of the right length,
    // then a last digit of 7 where 6 is due. The untouched key gives no message.
    struct Caso {
        const char* Chave;
        const char* Mensagem;
    } casos[] = {
        {"3524031234567800019955001000001234100012345",
         "A chave de acesso deve ter 44 dígitos (informados: 43)!"},
        {"3524031234567800019955001000001234100012345X", "A chave de acesso deve conter apenas dígitos!"},
        {"35240312345678000199550010000012341000123457",
         "O dígito verificador da chave de acesso não confere!"},
        {ChaveValida, ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(pack::ProblemaChaveAcesso(c.Chave), c.Mensagem) << c.Chave;

    TnDMClientDataSet& p = Pagina();
    Digitar(p, 20, 0, "NFE", "1");
    TnClientDataSet& ds = p.nClientDataSet();
    // Date and value are filled in first, so their absence cannot be the reason for the refusal
    // that follows.
    ds.FieldByName("DATALCTO").SetValue(Value(D(2024, 3, 12)));
    ds.FieldByName("VALORCONTABIL").SetValue(300.0);
    EXPECT_EQ(Salvar(p), "Informe um número de documento fiscal maior que zero!");
    // The same pending row is corrected and saved again, now with a good number and a bad key,
    // which shows that saving runs the key check too.
    ds.FieldByName("NUMERONF").SetValue(77);
    ds.FieldByName("CDMODELO").SetValue("55");
    ds.FieldByName("CHAVENFE").SetValue("35240312345678000199550010000012341000123457");
    EXPECT_EQ(Salvar(p), "O dígito verificador da chave de acesso não confere!");
    EXPECT_EQ(Contar("LCTODOCUMENTOFISCAL"), 1);
    ds.Cancel();

    // Posts March 2024, the month of document 900. Edit still opens the row, unlike with a sale,
    // and the refusal comes when it is saved.
    Contabilizar(1, 1, D(2024, 3, 1));
    TnDMClientDataSet& q = Pagina(102);
    q.nClientDataSet().Edit();
    q.nClientDataSet().FieldByName("VALORCONTABIL").SetValue(1.0);
    EXPECT_EQ(Salvar(q), "Não é possível alterar documentos de períodos já contabilizados!");
    q.nClientDataSet().Cancel();
    // The 1.00 typed above must not have reached the table.
    EXPECT_DOUBLE_EQ(Ler("LCTODOCUMENTOFISCAL", "VALORCONTABIL", "CODIGODOCUMENTOFISCAL = 900").AsFloat(),
                     1500);
}

TEST_F(DocumentoFiscal, ValoresAdicionaisDoDocumentoSelecionado) {
    TnDMClientDataSet& tabela = Cadastro("TOvexDMVALORADICIONAL");
    tabela.Open();
    tabela.nClientDataSet().Append();
    tabela.nClientDataSet().FieldByName("DESCRICAO").SetValue("Frete");
    tabela.nClientDataSet().Post();
    // The code is given by the register, so it is read back by description instead of being
    // assumed.
    const Value codigo = Ler("VALORADICIONAL", "CODIGOVALORADICIONAL", "DESCRICAO = 'Frete'");
    ASSERT_FALSE(codigo.IsNull());

    TnDMClientDataSet& p = Pagina(102);
    // The additional values hang under the selected document. The page stands on 900, the one
    // document of asset 102, so the new row is stored under 900.
    TnDMClientDataSet* valores = dynamic_cast<pack::TOvexDMPatBemDetalhe&>(p).GetDetalhe();
    ASSERT_NE(valores, nullptr);
    TnClientDataSet& v = valores->nClientDataSet();
    v.Append();
    v.FieldByName("CODIGOVALORADICIONAL").SetValue(99);
    v.FieldByName("VALOR").SetValue(80.0);
    // Code 99 is not in the register of additional values. The row stays open after the refusal,
    // so correcting the code is enough for the next Post.
    EXPECT_THROW(v.Post(), kestro::EnField);
    v.FieldByName("CODIGOVALORADICIONAL").SetValue(codigo);
    v.Post();
    EXPECT_DOUBLE_EQ(Ler("DOCUMENTOVALORADICIONAL", "VALOR", "CODIGODOCUMENTOFISCAL = 900").AsFloat(), 80);

    // The item is now used by a document, so deleting it must fail and leave it in the register.
    ASSERT_TRUE(tabela.nClientDataSet().Locate("CODIGOVALORADICIONAL", codigo));
    EXPECT_THROW(tabela.nClientDataSet().Delete(), kestro::Exception);
    EXPECT_EQ(Contar("VALORADICIONAL"), 1);
}

} // namespace
} // namespace ovex::test
