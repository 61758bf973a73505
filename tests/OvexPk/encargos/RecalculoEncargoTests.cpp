// "Recálculo de Encargo" created by name from the loaded plug-in and run as the framework runs it.
#include "pack/encargos/EncargosFixture.h"

#include "pack/bens/DicionarioBens.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/PluginLoader.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace ovex::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Exercises the charge recalculation process against a real test database. Each test stores assets
// with their monthly charges, deletes the charges from July 2024 on, runs the process by its class
// name and then compares the stored rows and the messages. Processo() must come before Lista() and
// Erros(), because both read the process held in FProcesso. Lista() gives the result lines and
// Erros() the message tree, and the tests use the two to tell a refused run from a finished one.
class Recalculo : public EncargosFixture {
protected:
    // The base SetUp comes first because the lines after it need its context and database. The
    // ASSERT leaves SetUp when the plug-in does not load, printing the loader's failures. Company
    // 2 exists for the test that moves an asset out of company 1.
    void SetUp() override {
        EncargosFixture::SetUp();
        ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(OVEX_PK_PLUGIN))
            << testing::PrintToString(Ctx().Plugins().Falhas());
        pack::RegistrarDicionarioBens(Ctx()); // as the asset register's plug-in does in the program
        for (int empresa : {1, 2})
            Inserir("EMPRESA", {{"CODIGOEMPRESA", empresa}, {"NOMEEMPRESA", "Empresa " + std::to_string(empresa)}});
    }
    // The order matters: the process and the owned objects run code that lives in the plug-in, so
    // they have to be destroyed before it is unloaded. The base fixture is torn down last, as it
    // was set up first.
    void TearDown() override {
        FProcesso.reset();
        Ctx().Classes().DestroyAllOwned();
        Ctx().Plugins().DescarregarTodos();
        EncargosFixture::TearDown();
    }

    // A fiscal asset of 1,200.00 at 10 % from 01/01/2024 on branch `estab`: 10.00 a month.
    std::int64_t BemFiscal(int estab = 1) {
        // 1,200.00 at 10 % a year is 120.00 a year, or 10.00 a month, so the full plan is 120
        // rows, from January 2024 to December 2033. The tests count on that 120.
        const auto bem = NovoBem(1200, D(1, 1, 2024));
        Alocar(bem, estab, 1200, D(1, 1, 2024));
        Configurar(bem, 1, D(1, 1, 2024), {{"PERCENTUALENCARGO", 10}});
        Regerar(bem);
        return bem;
    }
    // Charges lost outside the processes: every row from July 2024 on.
    void PerderEncargosDesdeJulho(std::int64_t bem) {
        // The June row ends on 30/06/2024 and stays, so a fiscal asset is left with its six rows
        // from January to June. A size of 6 later in a test therefore means that nothing was
        // regenerated.
        Db().ExecutarSQLDireto("delete from PATENCCONTACONTABIL where CODIGOBEM = :B and DATAFINAL >= '2024-07-01'",
                               {{"B", bem}});
    }

    // Parameters go in as text, as they would be typed; `bens` is a selection and may hold several
    // codes. The process belongs to FProcesso, so a further call replaces it and the reference
    // returned earlier must no longer be used.
    kestro::TnDMPowerParam& Processo(const std::string& bens, const std::string& periodo = "07/2024",
                                     int empresa = 1) {
        FProcesso = kestro::CriarProcessoNovo(Ctx(), "TOvexDPRecalculoEncargo");
        FProcesso->SetParam("pCodigoEmpresa", std::to_string(empresa));
        FProcesso->SetParam("pCodigobem", bens);
        FProcesso->SetParam("pPeriodoInicial", periodo);
        return *FProcesso;
    }
    // Each line is prefixed with the number of its message type, so one string comparison checks
    // type and text together: "5 Bens recalculados: 2" is type 5 followed by its text.
    std::vector<std::string> Lista() const {
        std::vector<std::string> linhas;
        for (const auto& l : FProcesso->GetMsgLista().Linhas())
            linhas.push_back(std::to_string(int(l.Tipo)) + " " + l.Texto);
        return linhas;
    }
    // Flattens the message tree to one text per line, whatever the depth of the node, so that
    // tests can search it for a substring.
    std::string Erros() const {
        std::string texto;
        FProcesso->GetMsgTree().Walk([&](const kestro::TnMsgNode& n, int) { texto += n.Texto() + "\n"; });
        return texto;
    }

    kestro::TnPtr<kestro::TnDMPowerParam> FProcesso;
};

TEST_F(Recalculo, RegeraDesdeOMesOsBensEscolhidosDaEmpresa) {
    const auto a = BemFiscal();
    const auto b = BemFiscal(2);
    const auto aglutinado = BemFiscal();
    const auto outraEmpresa = BemFiscal();
    // The two updates come after the charges were generated, so these assets have the same rows as
    // `a` and `b` and differ just in status or company. That makes the six rows they keep a proof
    // that the process skipped them.
    Db().ExecutarSQLDireto("update PATBEM set SITUACAO = 3 where CODIGOBEM = :B", {{"B", aglutinado}});
    Db().ExecutarSQLDireto("update PATBEM set CODIGOEMPRESA = 2 where CODIGOBEM = :B", {{"B", outraEmpresa}});
    for (auto bem : {a, b, aglutinado, outraEmpresa}) PerderEncargosDesdeJulho(bem);
    const auto mantidas = Encargos(a);

    // The hyphen makes a range of codes: `b` is not named, yet it is expected among the two
    // recalculated. `aglutinado` and `outraEmpresa` fall in the range too and have to be left out
    // by status and by company.
    auto& p = Processo(fmt::format("{}-{}", a, outraEmpresa));
    ASSERT_TRUE(p.ExecutarPeloFramework()) << Erros();

    EXPECT_THAT(Lista(), ElementsAre("5 Bens recalculados: 2", "5 Operação concluída!"));
    for (auto bem : {a, b}) {
        const auto linhas = Encargos(bem);
        ASSERT_EQ(linhas.size(), 120u) << bem; // Jan 2024 .. Dec 2033
        // Index 6 is the seventh month, July 2024, the first row that had been lost. The sum of
        // 1,200.00 shows that the 114 new rows join the six old ones without a gap or a repeated
        // month.
        EXPECT_EQ(linhas[6].DataFinal, D(31, 7, 2024));
        EXPECT_DOUBLE_EQ(linhas[6].Valor, 10);
        EXPECT_DOUBLE_EQ(Soma(linhas), 1200);
    }
    const auto depois = Encargos(a);
    EXPECT_EQ(std::vector<Encargo>(depois.begin(), depois.begin() + 6), mantidas); // kept as stored
    EXPECT_EQ(Encargos(aglutinado).size(), 6u);
    EXPECT_EQ(Encargos(outraEmpresa).size(), 6u);
    EXPECT_FALSE(p.TemProgresso());
}

// An asset that does not exist is refused before the work, never reported as done.
TEST_F(Recalculo, BemInexistenteRecusadoSemConcluir) {
    BemFiscal();
    auto& p = Processo("999999");
    ASSERT_FALSE(p.ExecutarPeloFramework());
    EXPECT_THAT(Erros(), HasSubstr("o código 999999 não está cadastrado")) << Erros();
    EXPECT_THAT(Lista(), IsEmpty());
}

// A posted month on or after the chosen one, in any branch of the company (even one the chosen
// assets are not on), refuses the run before anything is written.
TEST_F(Recalculo, PeriodoApuradoAposOMesRecusaSemEscrever) {
    struct Caso {
        int Estab;
        kestro::Date Mes;
        bool Recusa;
    };
    // The run starts at July 2024, so a posting in July itself refuses, one in December on branch
    // 3 refuses although the asset is on branch 1, and one in June lets the run go on.
    for (const Caso c : {Caso{1, D(1, 7, 2024), true}, Caso{3, D(1, 12, 2024), true}, Caso{1, D(1, 6, 2024), false}}) {
        SCOPED_TRACE(c.Estab);
        const auto bem = BemFiscal();
        PerderEncargosDesdeJulho(bem);
        pack::ControleContabilizacaoPat(Ctx()).InserirContabilizacaoPeriodo(1, c.Estab, c.Mes, c.Mes);

        auto& p = Processo(std::to_string(bem));
        EXPECT_EQ(p.ExecutarPeloFramework(), !c.Recusa);
        if (c.Recusa) {
            EXPECT_THAT(Erros(), HasSubstr("Operação cancelada, existem períodos apurados após o período informado!"));
            EXPECT_TRUE(Lista().empty());
            EXPECT_EQ(Encargos(bem).size(), 6u);
        } else {
            EXPECT_EQ(Encargos(bem).size(), 120u);
        }
        // The cases share one database. The third can pass only if the December posting on branch
        // 3 is gone, so the 0 given as branch here has to reach both branches used above.
        pack::ControleContabilizacaoPat(Ctx()).ExcluirContabilizacoesPeriodo(1, 0, D(1, 1, 2024), D(31, 12, 2024));
    }
}

// Another workstation posts the branch while the recalculation starts: the recalculation waits
// for the posting, sees its months and rewrites nothing under it.
TEST_F(Recalculo, EsperaAContabilizacaoDaFilialENaoReescreveOQueElaContabilizou) {
    // The branch row must exist, because it is what the second connection locks below; without it
    // the select would lock nothing and the recalculation would have nothing to wait for.
    Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}});
    const auto bem = BemFiscal();
    PerderEncargosDesdeJulho(bem);
    auto outra = OpenSecondConnection();
    outra->StartTransaction(1);
    // The lock is taken before the thread starts, so the recalculation cannot get to the branch
    // first. The 700 ms leave it time to arrive and wait while the posting is still uncommitted.
    outra->ExecutarSQL("select CODIGOESTAB from ESTAB where CODIGOEMPRESA = 1 and CODIGOESTAB = 1 with lock");
    std::thread contabiliza([&outra] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        outra->ExecutarSQLDireto("insert into PATPERIODOCONTABILIZADO (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, "
                                 "DATAFINAL) values (1, 1, '2024-07-01', '2024-07-31')");
        outra->Commit(1);
    });
    auto& p = Processo(std::to_string(bem));
    // The result is kept and checked after join(): the thread uses `outra` by reference, and
    // destroying a std::thread that was not joined ends the whole test program.
    const bool ok = p.ExecutarPeloFramework();
    contabiliza.join();
    EXPECT_FALSE(ok);
    EXPECT_THAT(Erros(), HasSubstr("a filial 1 está sendo contabilizada")) << Erros();
    EXPECT_TRUE(Lista().empty());
    EXPECT_EQ(Encargos(bem).size(), 6u);
}

// A configuration the engine cannot charge by refuses its asset with the reason, and leaves its
// charges as they were; the other assets of the run are recalculated, and the run never says
// it concluded.
TEST_F(Recalculo, ConfiguracaoInvalidaRecusaOBemEDeixaSeusEncargos) {
    struct Caso {
        const char* Nome;
        std::function<void(std::int64_t bem)> Estragar;
        const char* Motivo;
    };
    // Adds a type 2 configuration from the same date as the fiscal one. A column absent from
    // `extra` is not set, which is how the "nula" and "nulo" cases differ from those that pass 0,
    // -12 or -1.
    const auto linhaReta = [this](std::int64_t bem, const kestro::db::NamedParams& extra) {
        Configurar(bem, 2, D(1, 1, 2024), extra);
    };
    const Caso casos[] = {
        {"vida nula", [&](auto bem) { linhaReta(bem, {{"VALORSOCIETARIO", 1200}}); }, "não tem vida útil positiva"},
        {"vida zero", [&](auto bem) { linhaReta(bem, {{"VALORSOCIETARIO", 1200}, {"VIDAUTIL", 0}}); },
         "não tem vida útil positiva"},
        {"vida negativa", [&](auto bem) { linhaReta(bem, {{"VALORSOCIETARIO", 1200}, {"VIDAUTIL", -12}}); },
         "não tem vida útil positiva"},
        {"societário nulo", [&](auto bem) { linhaReta(bem, {{"VIDAUTIL", 60}}); },
         "não tem valor societário, ou ele é negativo"},
        {"societário negativo", [&](auto bem) { linhaReta(bem, {{"VIDAUTIL", 60}, {"VALORSOCIETARIO", -1}}); },
         "não tem valor societário, ou ele é negativo"},
        {"tipo 99", [&](auto bem) { Configurar(bem, 99, D(1, 1, 2024), {}); }, "tipo de depreciação 99, que não existe"},
        {"alocação invertida",
         [&](auto bem) {
             Db().ExecutarSQLDireto("update PATBEMCONTACONTABIL set DATAFINAL = '2023-06-30' where CODIGOBEM = :B",
                                    {{"B", bem}});
         },
         "termina (30/06/2023) antes de começar (01/01/2024)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        const auto bom = BemFiscal();
        const auto ruim = BemFiscal();
        PerderEncargosDesdeJulho(bom);
        PerderEncargosDesdeJulho(ruim);
        c.Estragar(ruim);
        // Read after the damage is done, so the comparison at the end measures what the process
        // did to the rows and not what the setup did.
        const auto antes = Encargos(ruim);
        auto& p = Processo(fmt::format("{};{}", bom, ruim));
        // The return value is not the point here: the run does part of its work, so the test looks
        // at TemErro() and at the list, where one asset is counted and the other has its reason.
        p.ExecutarPeloFramework();
        EXPECT_TRUE(p.TemErro());
        const auto lista = Lista();
        EXPECT_THAT(lista, testing::Contains(HasSubstr(fmt::format("0 Bem {} não recalculado: ", ruim))));
        EXPECT_THAT(lista, testing::Contains(HasSubstr(c.Motivo)));
        EXPECT_THAT(lista, testing::Contains("5 Bens recalculados: 1"));
        EXPECT_THAT(lista, testing::Not(testing::Contains("5 Operação concluída!")));
        EXPECT_EQ(Encargos(ruim), antes);
        EXPECT_EQ(Encargos(bom).size(), 120u);
    }
}

TEST_F(Recalculo, FalhaNumBemDesfazTodosOsBensDaExecucao) {
    const auto a = BemFiscal();
    const auto b = BemFiscal();
    for (auto bem : {a, b}) PerderEncargosDesdeJulho(bem);
    // The exception has to exist before the trigger that raises it. The trigger fails on inserts
    // for `b` alone, so `a` can be regenerated first, and its six rows at the end show that its
    // work was undone with the failure of `b`.
    Db().ExecutarDDL("CREATE EXCEPTION E_TESTE_RECALCULO 'falha forçada'");
    Db().ExecutarDDL(fmt::format("CREATE TRIGGER TG_TESTE_RECALCULO FOR PATENCCONTACONTABIL BEFORE INSERT AS BEGIN "
                                 "IF (NEW.CODIGOBEM = {}) THEN EXCEPTION E_TESTE_RECALCULO; END",
                                 b));

    auto& p = Processo(fmt::format("{};{}", a, b));
    EXPECT_FALSE(p.ExecutarPeloFramework());
    EXPECT_THAT(Erros(), HasSubstr(fmt::format("Erro ao regerar encargos para o bem {}:", b)));
    EXPECT_THAT(Erros(), HasSubstr("falha forçada"));
    EXPECT_TRUE(Lista().empty());
    EXPECT_EQ(Encargos(a).size(), 6u);
    EXPECT_EQ(Encargos(b).size(), 6u);
    // A failed run must also close its transaction; left open, it would still hold its locks.
    EXPECT_FALSE(Db().InTransaction(1));
}

} // namespace
} // namespace ovex::test
