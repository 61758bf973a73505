// Attributed cost: the change of an asset's corporate residual value, its cancellation (which
// gives back exactly the rows there were before) and its consultation.
#include "pack/encargos/EncargosFixture.h"

#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/PluginLoader.h"
#include "kestro/db/Database.h"
#include "kestro/process/JobRunner.h"
#include "kestro/process/DMPowerParamGrid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace ovex::test {
namespace {

using kestro::Value;
using testing::HasSubstr;

// Drives the processes for attributed cost against assets whose charges are already generated, and
// compares table rows before and after. Bem builds an asset, Alterar and Cancelar fill in a
// process made by Novo, and Rodar validates and executes it and returns the outcome as text.
// Registro finds the code that a cancellation needs, and Linhas takes the snapshot that shows
// whether anything changed. The order is fixed: an asset is changed before it can be cancelled,
// and its latest change is cancelled first.
class CustoAtribuido : public EncargosFixture {
protected:
    void SetUp() override {
        EncargosFixture::SetUp();
        Inserir("EMPRESA", {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa 1"}});
        for (int estab : {1, 2}) Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", estab}});
        InserirCfgEmpresaPat(1);
        ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(OVEX_PK_PLUGIN))
            << testing::PrintToString(Ctx().Plugins().Falhas());
    }
    void TearDown() override {
        // The process is an instance of a plug-in class, so it is released while that code is
        // still loaded.
        FProcesso.reset();
        Ctx().Classes().DestroyAllOwned();
        Ctx().Plugins().DescarregarTodos();
        EncargosFixture::TearDown();
    }
    // 12,000.00 straight line over 60 months from January 2024: 200.00 a month.
    std::int64_t Bem(int tipo = 2) {
        // tipo selects the corporate configuration: 2 by useful life, 4 by units produced, 0 for
        // none. The type 1 configuration, at 10 percent, is made in every case.
        const auto bem = NovoBem(12000, D(10, 1, 2024));
        Alocar(bem, 1, 12000, D(10, 1, 2024), {{"VALORSOCIETARIO", 12000.0}});
        Configurar(bem, 1, D(10, 1, 2024), {{"PERCENTUALENCARGO", 10}});
        // The corporate configuration starts on 1 February, the month after the acquisition, which
        // is why eleven charges exist by the end of December 2024. For units produced, 100 of 6000
        // a month on 12,000.00 also comes to 200.00.
        if (tipo == 4)
            Configurar(bem, 4, D(1, 2, 2024),
                       {{"VALORSOCIETARIO", 12000.0}, {"VALORRESIDUAL", 0.0}, {"PRODUCAOMENSALUNIDADES", 100},
                        {"PRODUCAOTOTALUNIDADES", 6000}});
        else if (tipo != 0)
            Configurar(bem, tipo, D(1, 2, 2024), {{"VALORSOCIETARIO", 12000.0}, {"VALORRESIDUAL", 0.0}, {"VIDAUTIL", 60}});
        // Writes the charges up front, because the amounts a change works with depend on what has
        // already been charged.
        Regerar(bem);
        return bem;
    }
    // FProcesso holds one process at a time, so a reference from an earlier call must not be used
    // after the next one. Company 1 is filled in here and a test may overwrite it.
    kestro::TnDMPowerParam& Novo(const std::string& classe) {
        FProcesso = kestro::CriarProcessoNovo(Ctx(), classe);
        FProcesso->SetParam("pCodigoEmpresa", "1");
        return *FProcesso;
    }
    // Runs the attributed cost as the framework runs it: the checks, then the work.
    std::string Alterar(std::int64_t bem, const std::string& competencia, const std::string& residual,
                        const std::string& vida = "36") {
        kestro::TnDMPowerParam& p = Novo("TOvexDPCustoAtribuido");
        // The month goes in as MM/YYYY and the amount with a decimal comma, as a user would type
        // them.
        p.SetParam("pCodigoBem", std::to_string(bem));
        p.SetParam("pDataReavaliacao", competencia);
        p.SetParam("pValorResidual", residual);
        p.SetParam("pVidaUtil", vida);
        // The production estimates are sent for every asset. A straight-line one ignores them,
        // which the first test confirms by finding 0 in the new configuration.
        p.SetParam("pProducaoMensal", "50");
        p.SetParam("pProducaoTotal", "1000");
        return Rodar(p);
    }
    // registro is the CODIGOREAVALIACAO that Registro returns. The asset goes along with it
    // because the process checks that the two belong together.
    std::string Cancelar(std::int64_t bem, std::int64_t registro) {
        kestro::TnDMPowerParam& p = Novo("TOvexDPCancelarCustoAtribuido");
        p.SetParam("pCodigoBem", std::to_string(bem));
        p.SetParam("pCodigoReavaliacao", std::to_string(registro));
        return Rodar(p);
    }
    // A refusal comes back as "recusado: " and the message. A run comes back as one line per
    // message node, its type number before the text, so "5 Cancelado com Sucesso" is a node of
    // type 5; an empty string means the run left no message.
    std::string Rodar(kestro::TnDMPowerParam& p) {
        try {
            // Validation alone is inside the try. An exception that escaped the execution would
            // end the test and not pass for a refusal.
            p.ValidarDado();
        } catch (const kestro::Exception& e) {
            return std::string("recusado: ") + e.what();
        }
        p.ExecutarPeloFramework();
        std::string texto;
        p.GetMsgTree().Walk([&](const kestro::TnMsgNode& n, int) {
            texto += std::to_string(int(n.Tipo())) + " " + n.Texto() + "\n";
        });
        return texto;
    }
    // PATREAVALIACAO carries the configuration's code and not the asset's, hence the subquery. The
    // date is compared as YYYY-MM-DD, and the tests take 0 as not found.
    std::int64_t Registro(std::int64_t bem, const std::string& data) {
        return Db().PegarValorCampo("PATREAVALIACAO", "CODIGOREAVALIACAO",
                                    "CODIGOCFGBEM in (select CODIGOCFGBEM from PATCFGBEM where CODIGOBEM = " +
                                        std::to_string(bem) + ") and DATA = '" + data + "'")
            .AsInteger();
    }
    // Every row of the asset in the tables the change touches, keys of regenerated charges aside.
    std::vector<std::string> Linhas(std::int64_t bem) {
        const std::string b = std::to_string(bem);
        // The first three queries take every column, keys included. The last names its columns and
        // omits the key, since regenerating charges may number them anew. Each has a fixed order,
        // so two snapshots can be compared line by line.
        const std::vector<std::string> consultas = {
            "select * from PATCFGBEM where CODIGOBEM = " + b + " order by CODIGOCFGBEM",
            "select R.* from PATREAVALIACAO R join PATCFGBEM C on C.CODIGOCFGBEM = R.CODIGOCFGBEM where C.CODIGOBEM = " +
                b + " order by R.CODIGOREAVALIACAO",
            "select * from PATBEMCONTACONTABIL where CODIGOBEM = " + b + " order by CODIGOBEMCONTACONTABIL",
            "select CODIGOESTAB, CONTACTB, DATAINICIAL, DATAFINAL, VALOR, TIPOENCARGO, TIPODEPRECIACAO, "
            "TIPOCONFIGURACAO from PATENCCONTACONTABIL where CODIGOBEM = " + b +
                " order by DATAFINAL, TIPODEPRECIACAO, TIPOENCARGO"};
        std::vector<std::string> linhas;
        for (const std::string& sql : consultas) {
            auto rows = Db().ExecutarSQL(sql);
            for (rows->First(); !rows->Eof(); rows->Next()) {
                std::string l;
                // Null is written out as a word, so a column that went from null to empty still
                // counts as a difference.
                for (std::size_t c = 0; c < rows->ColumnCount(); ++c)
                    l += rows->ColumnName(c) + "=" + (rows->Field(c).IsNull() ? "null" : rows->Field(c).AsString()) + ";";
                linhas.push_back(l);
            }
        }
        return linhas;
    }
    // A member and not a local of Novo, so the reference a test receives stays valid while the
    // test runs.
    kestro::TnPtr<kestro::TnDMPowerParam> FProcesso;
};

// The amounts follow from Bem: 11 x 200.00 = 2,200.00 already charged, and 12,000.00 - 2,200.00 -
// 1,000.00 of residual leaves the 8,800.00 expected on the allocation.
TEST_F(CustoAtribuido, AlteraEDepoisCancelaDeixandoAsLinhasComoEram) {
    const auto bem = Bem();
    // Taken before the change; the cancellation has to bring back exactly these lines.
    const auto antes = Linhas(bem);
    // Eleven months charged before January 2025: 2,200.00.
    EXPECT_EQ(Alterar(bem, "01/2025", "1000,00"), "5 Operação realizada com Sucesso\n");
    const auto registro = Registro(bem, "2025-01-01");
    ASSERT_NE(registro, 0);
    EXPECT_DOUBLE_EQ(Db().PegarValorCampo("PATREAVALIACAO", "VALORRESIDUALENCARGO", "CODIGOREAVALIACAO = " +
                                          std::to_string(registro)).AsFloat(), 2200.0);
    // The corporate value as it stood before the change is kept in the record.
    EXPECT_DOUBLE_EQ(Db().PegarValorCampo("PATREAVALIACAO", "VALORANTIGO", "CODIGOREAVALIACAO = " +
                                          std::to_string(registro)).AsFloat(), 12000.0);
    // A change does not edit the configuration in force; it opens another one from the chosen
    // month with no end date.
    auto nova = Db().ExecutarSQL("select VALORSOCIETARIO, VALORRESIDUAL, VIDAUTIL, PRODUCAOTOTALUNIDADES, DATAFINAL "
                                 "from PATCFGBEM where CODIGOBEM = :B and DATAINICIAL = '2025-01-01'",
                                 {{"B", bem}});
    ASSERT_EQ(nova->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(nova->Field(0).AsFloat(), 12000.0);
    EXPECT_DOUBLE_EQ(nova->Field(1).AsFloat(), 1000.0);
    EXPECT_EQ(nova->Field(2).AsInteger(), 36);
    EXPECT_DOUBLE_EQ(nova->Field(3).AsFloat(), 0.0); // production only for units produced
    EXPECT_TRUE(nova->Field(4).IsNull());
    // The earlier configuration ends the day before the new one begins, so the two never overlap.
    EXPECT_EQ(Db().PegarValorCampo("PATCFGBEM", "DATAFINAL", "CODIGOBEM = " + std::to_string(bem) +
                                   " and TIPODEPRECIACAO = 2 and DATAINICIAL = '2024-02-01'").AsDate(), D(31, 12, 2024));
    // The corporate value still to depreciate, on the allocation.
    EXPECT_DOUBLE_EQ(Db().PegarValorCampo("PATBEMCONTACONTABIL", "VALORSOCIETARIO", "CODIGOBEM = " +
                                          std::to_string(bem)).AsFloat(), 8800.0);
    // Shows that the snapshot does notice the change; without this the equality after the
    // cancellation would prove nothing.
    EXPECT_NE(Linhas(bem), antes);

    EXPECT_EQ(Cancelar(bem, registro), "5 Cancelado com Sucesso\n");
    EXPECT_EQ(Linhas(bem), antes);
}

TEST_F(CustoAtribuido, UnidadesProduzidasLevamAsEstimativasESemVidaUtil) {
    const auto bem = Bem(4);
    // A useful life of 99 is passed on purpose: for units produced it must be dropped and stored
    // as 0.
    EXPECT_EQ(Alterar(bem, "01/2025", "0", "99"), "5 Operação realizada com Sucesso\n");
    auto nova = Db().ExecutarSQL("select VIDAUTIL, PRODUCAOMENSALUNIDADES, PRODUCAOTOTALUNIDADES from PATCFGBEM "
                                 "where CODIGOBEM = :B and DATAINICIAL = '2025-01-01'",
                                 {{"B", bem}});
    ASSERT_EQ(nova->RecordCount(), 1);
    EXPECT_EQ(nova->Field(0).AsInteger(), 0);
    // The 50 and 1000 sent by Alterar take the place of the 100 and 6000 of the original
    // configuration.
    EXPECT_DOUBLE_EQ(nova->Field(1).AsFloat(), 50.0);
    EXPECT_DOUBLE_EQ(nova->Field(2).AsFloat(), 1000.0);
}

TEST_F(CustoAtribuido, RecusasNadaGravam) {
    const auto bem = Bem();
    const auto semSocietaria = Bem(0);
    const auto vendido = Bem();
    // Situation 2 is what the process reports as entirely written off.
    Db().ExecutarSQLDireto("update PATBEM set SITUACAO = 2 where CODIGOBEM = :B", {{"B", vendido}});
    // Twelve months charged before February 2025: 12,000 - 2,400 = 9,600.00 remain.
    struct Caso {
        std::int64_t Bem;
        std::string Competencia, Residual, Erro;
    };
    // Each line breaks one rule: the month of acquisition itself, a written-off asset, no
    // corporate configuration, one cent above the 9,600.00 that remain, and a negative residual.
    const std::vector<Caso> casos = {
        {bem, "01/2024", "0", "Não é possível realizar a operação em data inferior ou igual a data de aquisição do bem!"},
        {vendido, "02/2025", "0", "O bem selecionado já está totalmente baixado!"},
        {semSocietaria, "02/2025", "0", "O bem selecionado não possúi configuração societária!"},
        {bem, "02/2025", "9600,01", "O Bem não possúi valor residual suficiente para realizar a operação"},
        {bem, "02/2025", "-1", "O valor residual não pode ser negativo!"},
    };
    // The snapshot covers bem, the asset used by three of the five cases.
    const auto antes = Linhas(bem);
    for (const Caso& c : casos)
        EXPECT_EQ(Alterar(c.Bem, c.Competencia, c.Residual), "recusado: " + c.Erro) << c.Residual;
    EXPECT_EQ(Linhas(bem), antes);
    // The limit is inclusive: exactly what remains is accepted where one cent more was not. This
    // change is also what the next two refusals run into.
    EXPECT_EQ(Alterar(bem, "02/2025", "9600,00"), "5 Operação realizada com Sucesso\n");
    // Another change on that month or before it is refused; a later one is not.
    EXPECT_EQ(Alterar(bem, "02/2025", "0"), "recusado: Já existe um custo atribuído para o bem na Data Informada ou em "
                                             "Data Posterior a informada!");
    EXPECT_EQ(Alterar(bem, "01/2025", "0"), "recusado: Já existe um custo atribuído para o bem na Data Informada ou em "
                                             "Data Posterior a informada!");
    // Posted months after the change.
    Inserir("PATPERIODOCONTABILIZADO", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAINICIAL", D(1, 6, 2025)},
                                        {"DATAFINAL", D(30, 6, 2025)}});
    pack::ControleContabilizacaoPat(Ctx()).SetCodigoEmpresa(1);
    // March comes after the February change and passes that check, so the refusal is due to the
    // posting in June.
    EXPECT_EQ(Alterar(bem, "03/2025", "0"),
              "recusado: Não é possível realizar a operação pois existem perídos apurados após a mesma!");
}

// Two changes on a and one on b, so that both the order of cancellation and the ownership of the
// record can be tested.
TEST_F(CustoAtribuido, CancelamentoSoDoUltimoESoDoProprioBem) {
    const auto a = Bem();
    const auto b = Bem();
    ASSERT_EQ(Alterar(a, "01/2025", "0"), "5 Operação realizada com Sucesso\n");
    ASSERT_EQ(Alterar(a, "06/2025", "0"), "5 Operação realizada com Sucesso\n");
    ASSERT_EQ(Alterar(b, "01/2025", "0"), "5 Operação realizada com Sucesso\n");
    const auto a1 = Registro(a, "2025-01-01"), a2 = Registro(a, "2025-06-01"), b1 = Registro(b, "2025-01-01");
    const auto linhasB = Linhas(b);
    // The record exists but belongs to b, so the pair is refused even though each code is valid by
    // itself.
    EXPECT_EQ(Cancelar(a, b1), "recusado: O custo atribuído informado não pertence ao bem informado!");
    EXPECT_EQ(Cancelar(a, a1), "recusado: Não é possível cancelar a reavaliação pois o bem possúi uma reavaliação "
                               "posterior a sendo cancelada!");
    EXPECT_EQ(Linhas(b), linhasB);
    // Cancelled from the latest back to the earliest; a1 was refused a moment ago and is accepted
    // once a2 is gone.
    EXPECT_EQ(Cancelar(a, a2), "5 Cancelado com Sucesso\n");
    EXPECT_EQ(Cancelar(a, a1), "5 Cancelado com Sucesso\n");
    // Each change had added a configuration, making four. The two left are the originals, type 1
    // and type 2.
    EXPECT_EQ(Db().PegarValorCampo("PATCFGBEM", "count(*)", "CODIGOBEM = " + std::to_string(a)).AsInteger(), 2);
    EXPECT_EQ(Linhas(b), linhasB);
}

TEST_F(CustoAtribuido, FalhaNaRegeneracaoNaoDeixaNadaEscrito) {
    const auto bem = Bem();
    const auto antes = Linhas(bem);
    Db().ExecutarDDL("create exception EX_TESTE 'falha injetada'");
    // Charges up to December 2024 pass and those from January 2025 fail, so the error comes while
    // the charges are being regenerated and not at the checks.
    Db().ExecutarDDL("create trigger TR_TESTE for PATENCCONTACONTABIL before insert as begin "
                     "if (new.DATAFINAL >= '2025-01-01') then exception EX_TESTE; end");
    // The failure is reported as a message node of type 0 and not as a refusal, because validation
    // had already passed.
    EXPECT_THAT(Alterar(bem, "01/2025", "0"), HasSubstr("0 Erro: "));
    EXPECT_EQ(Linhas(bem), antes);
    // No transaction may stay open after the failure, or later work would run inside it.
    EXPECT_EQ(Db().TransactionDepth(), 0);
}

TEST_F(CustoAtribuido, ConsultaMostraCadaAlteracaoUmaVez) {
    const auto bem = Bem();
    ASSERT_EQ(Alterar(bem, "01/2025", "1000,00", "36"), "5 Operação realizada com Sucesso\n");
    ASSERT_EQ(Alterar(bem, "06/2025", "500,00", "24"), "5 Operação realizada com Sucesso\n");
    kestro::TnDMPowerParam& p = Novo("TOvexDPConsultaCustoAtribuido");
    // Replaces the 1 set by Novo; the query has to work without a company.
    p.SetParam("pCodigoEmpresa", "");
    p.SetParam("pDataInicial", "01/01/2025");
    p.SetParam("pDataFinal", "31/12/2025");
    ASSERT_EQ(Rodar(p), "");
    // The cast to a reference throws if the process is not of the grid kind. ds stays in use below
    // because the same process is run again and keeps its parameters.
    auto& ds = dynamic_cast<kestro::TnDMPowerParamGrid&>(p).nClientDataSet();
    std::vector<std::string> linhas;
    for (ds.First(); !ds.Eof(); ds.Next())
        linhas.push_back(ds.FieldByName("Data").AsDate().FormatBr() + " " + ds.FieldByName("VidaUtil").AsString() + " " +
                         ds.FieldByName("ValorResidual").AsString() + " " + ds.FieldByName("CodigoEstab").AsString());
    // One line per change, in date order, although each asset has several configurations and
    // charges behind it.
    EXPECT_EQ(linhas, (std::vector<std::string>{"01/01/2025 36 1000 1", "01/06/2025 24 500 1"}));
    // A range of a single day finds the change of that day, so both ends are inclusive.
    p.SetParam("pDataInicial", "01/06/2025");
    p.SetParam("pDataFinal", "01/06/2025");
    ASSERT_EQ(Rodar(p), "");
    EXPECT_EQ(ds.RecordCount(), 1);
    // Establishment 2 exists but has no change. The run is not refused: it leaves an empty grid
    // and a message of type 4.
    p.SetParam("pCodigoEstab", "2");
    ASSERT_EQ(Rodar(p), "4 Nenhum registro encontrado\n");
    EXPECT_EQ(ds.RecordCount(), 0);
    // The final date is still 01/06/2025 from the earlier run, so the initial one now exceeds it
    // by a day.
    p.SetParam("pDataInicial", "02/06/2025");
    EXPECT_EQ(Rodar(p), "recusado: Data inicial deve ser menor ou igual a data final");
}

// The same change and cancellation through the job runner, with no user interface set by the test.
TEST_F(CustoAtribuido, PelaLinhaDeComandoSemJanela) {
    const auto bem = Bem();
    const auto antes = Linhas(bem);
    std::ostringstream saida, erros;
    // The production estimates are left out: an asset depreciated by useful life does not need
    // them.
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPCustoAtribuido",
                                  {{"pCodigoEmpresa", "1"}, {"pCodigoBem", std::to_string(bem)},
                                   {"pDataReavaliacao", "01/2025"}, {"pValorResidual", "500,00"}, {"pVidaUtil", "24"}},
                                  saida, erros),
              0)
        << saida.str() << erros.str();
    EXPECT_THAT(saida.str(), HasSubstr("Operação realizada com Sucesso"));
    const auto registro = Registro(bem, "2025-01-01");
    ASSERT_NE(registro, 0);
    // Empties the stream so that the next check sees the text of the cancellation alone.
    saida.str("");
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPCancelarCustoAtribuido",
                                  {{"pCodigoEmpresa", "1"}, {"pCodigoBem", std::to_string(bem)},
                                   {"pCodigoReavaliacao", std::to_string(registro)}},
                                  saida, erros),
              0)
        << saida.str() << erros.str();
    EXPECT_THAT(saida.str(), HasSubstr("Cancelado com Sucesso"));
    // The round trip by command line must restore the rows as fully as the one through Rodar.
    EXPECT_EQ(Linhas(bem), antes);
}

} // namespace
} // namespace ovex::test
