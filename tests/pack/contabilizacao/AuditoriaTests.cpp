// Each auditor on a small company: what it finds, with the register and keys to open, and
// nothing on sound data.
#include "pack/contabilizacao/PostingFixture.h"

#include "pack/contabilizacao/Auditoria.h"

#include "kestro/db/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using F = pack::TOvexFactoryAuditoria;
using testing::ElementsAre;

// Runs each auditor over a few assets and compares its findings as plain text. Itens turns a
// finding into one line with the register to open, the description and the keys, so a single
// comparison covers message, target and order. The tests usually alter the data between two runs
// of the same auditor, directly in the tables, to show that a finding disappears once its cause
// does, or appears when the company's way of posting changes. Each run takes a newly created
// auditor.
class Auditoria : public PostingFixture {
protected:
    // Takes ownership of the auditor, which is gone when the call returns; the lines are copies
    // and do not depend on it.
    std::vector<std::string> Itens(std::unique_ptr<pack::IAuditor> auditor) {
        std::vector<std::string> out;
        for (const auto& i : auditor->Itens()) {
            std::string chaves;
            // Every key is written with a space in front, so a finding with two keys ends in "|
            // CodigoEmpresa=1 ContaCtb=1231". Cb starts with a space for the same reason.
            for (const auto& [k, v] : i->Chaves()) chaves += " " + k + "=" + v.AsString();
            out.push_back(i->Cadastro() + " | " + i->Descricao() + " |" + chaves);
        }
        return out;
    }
    std::string Cb(std::int64_t bem) { return " CodigoBem=" + std::to_string(bem); }
};

TEST_F(Auditoria, CentroDeCustoELocalFisicoDasAlocacoesAbertas) {
    // Cost centres are in use from 01/01/2022. The start date matters for asset 18, allocated on
    // 01/01/2021 without a cost centre, which must not be reported.
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set UTILCENTROCUSTO = '1', INICIOUTILCENTROCUSTO = '2022-01-01'");
    // Both cost centres exist and differ in TIPOCENTROCUSTO: 10, with type 2, is accepted for
    // asset 15, while 77, with type 1, is reported as if it were missing.
    Inserir("CENTROCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", 10}, {"TIPOCENTROCUSTO", 2}});
    Inserir("CENTROCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", 77}, {"TIPOCENTROCUSTO", 1}});
    Bem(15, 1000, 1, 1231, 10);
    const auto sem = Bem(16);
    const auto sintetico = Bem(17, 1000, 1, 1231, 77);
    const auto antigo = Bem(18, 1000, 1, 1231, 0, D(1, 1, 2021)); // before the start of cost centres
    (void)antigo;
    // ElementsAre also fixes the number and the order, so assets 15 and 18 turning up would fail
    // the test just as a wrong text would.
    EXPECT_THAT(Itens(F::AuditorValoresAlocadosCentroCusto(Ctx(), 1)),
                ElementsAre("Alocação | Bem 16/0 - Torno: alocação na filial 1, conta 1231 sem centro de custo. |" + Cb(sem),
                            "Alocação | Bem 17/0 - Torno: centro de custo 77 inexistente ou sintético. |" + Cb(sintetico)));
    EXPECT_EQ(Itens(F::AuditorValoresAlocadosLocalFisico(Ctx(), 1)).size(), 4u); // none has a location
}

TEST_F(Auditoria, SaldoAnteriorEContasDeEncargo) {
    const auto bem = Bem(15);
    // The book opens on 01/01/2023 with 500 already accumulated, so the entries dated 31/12/2022,
    // the day before, have to add up to that.
    Configurar(bem, 1, D(1, 1, 2023), {{"PERCENTUALENCARGO", 10}, {"ENCARGOACUMULADO", 500}, {"CONTACTBENCARGO", 3399}});
    // 300 + 150 = 450, which is 50 short of the 500 in the configuration; the further entry of 50
    // below closes the gap and the finding goes away.
    Encargo(bem, 300, D(31, 12, 2022), 6);
    Encargo(bem, 150, D(31, 12, 2022), 6);
    EXPECT_THAT(Itens(F::AuditorSaldoAnterior(Ctx(), 1)),
                ElementsAre("Configuração Bem | Bem 15/0 - Torno: saldo anterior lançado 450,00 difere do encargo "
                            "acumulado 500,00 (livro Fiscal). |" + Cb(bem)));
    Encargo(bem, 50, D(31, 12, 2022), 6);
    EXPECT_TRUE(Itens(F::AuditorSaldoAnterior(Ctx(), 1)).empty());
    EXPECT_THAT(Itens(F::AuditorContasPorBem(Ctx(), 1)),
                ElementsAre("Configuração Bem | Bem 15/0 - Torno: conta contábil de encargo 3399 inexistente ou "
                            "sintética. |" + Cb(bem)));
    Db().ExecutarSQLDireto("update PATCFGBEM set CONTACTBENCARGO = null");
    EXPECT_TRUE(Itens(F::AuditorContasPorBem(Ctx(), 1)).empty()); // per account it is not needed
    // Type 2 posts per item, and then the account has to come from the asset's own configuration.
    // The same null that was accepted one step earlier becomes a finding.
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set TIPOCONTABILIZACAO = 2");
    EXPECT_THAT(Itens(F::AuditorContasPorBem(Ctx(), 1)),
                ElementsAre("Configuração Bem | Bem 15/0 - Torno: configuração do livro Fiscal sem conta contábil de "
                            "encargo. |" + Cb(bem)));
}

TEST_F(Auditoria, DocumentoDeCompraPosteriorAAquisicao) {
    const auto bem = Bem(15, 1000, 1, 1231, 0, D(10, 3, 2024));
    Inserir("PESSOA", {{"CODIGOPESSOA", 1}, {"NOMEPESSOA", "FORNECEDOR"}});
    Inserir("LCTODOCUMENTOFISCAL", {{"CODIGODOCUMENTOFISCAL", 1}, {"CODIGOPESSOA", 1}, {"NUMERONF", 1234},
                                    {"ESPECIENF", "NF"}, {"DATALCTO", D(20, 3, 2024)}, {"VALORCONTABIL", 1000}});
    Inserir("PATBEMDOCUMENTOFISCAL", {{"CODIGOBEM", bem}, {"CODIGODOCUMENTOFISCAL", 1}, {"TIPODOCUMENTO", 0}});
    EXPECT_THAT(Itens(F::AuditorDocumentosFiscaisCompra(Ctx(), 1)),
                ElementsAre("Documento Fiscal | Bem 15/0 - Torno: documento fiscal 1234 de 20/03/2024 posterior à "
                            "aquisição (10/03/2024). |" + Cb(bem)));
    // Moves the document to the day of the acquisition itself. That is still accepted: only a
    // later date is reported.
    Db().ExecutarSQLDireto("update LCTODOCUMENTOFISCAL set DATALCTO = '2024-03-10'");
    EXPECT_TRUE(Itens(F::AuditorDocumentosFiscaisCompra(Ctx(), 1)).empty());
}

TEST_F(Auditoria, ContasDosLancamentosSaoAsQueNaoContabilizam) {
    Bem(15);
    EXPECT_TRUE(Itens(F::AuditorContasContabeisEncargo(Ctx(), 1)).empty());
    Conta(1232, "MÓVEIS", 2, "1.2.3.02");
    // An asset on account 1232 is what makes the absence of a posting table matter.
    Bem(16, 500, 1, 1232);
    // Points the second line of the existing table at account 1230, which the auditor reports as
    // unusable. One finding is thus about a line inside a table and the other about a table that
    // is not there.
    Db().ExecutarSQLDireto("update PATTABELACTBLCTO set CONTACTBLCTO = 1230 where SEQ = 2");
    EXPECT_THAT(Itens(F::AuditorContasContabeisEncargo(Ctx(), 1)),
                ElementsAre("Tabela Contábil | Sequência 002: conta contábil 1230 inexistente ou sintética. | "
                            "CodigoEmpresa=1 ContaCtb=1231",
                            "Tabela Contábil | Conta 1232 (1.2.3.02 - MÓVEIS) sem tabela contábil patrimonial. | "
                            "CodigoEmpresa=1 ContaCtb=1232"));
}

} // namespace
} // namespace ovex::test
