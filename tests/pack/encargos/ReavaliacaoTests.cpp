// The revaluation of a fair-value configuration and the revaluation generator.
#include "pack/encargos/EncargosFixture.h"

#include "pack/encargos/Reavaliacao.h"
#include "pack/encargos/ReavaliacaoGerador.h"
#include "pack/bens/RepositorioBem.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"
#include "kestro/ui/ScriptedUserInterface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::Date;
using testing::HasSubstr;

// Checks that a revaluation closes the current fair-value configuration, opens the next one and
// regenerates the charges as a single unit, and that the generator spreads a value over the
// allocations in force. The revaluation tests read configurations and charges before and after
// calling the service, either with the figures in hand or through a dialog answered by a script.
// Refusals are read as text, and the tables must then be equal to what was read before. The
// generator test works on a loaded asset instead, and saves it before reading the values back from
// the allocation table.
struct Cfg {
    std::int64_t Codigo;
    int Tipo;
    int TipoConfiguracao;
    Date Inicio, Fim;
    double ValorSocietario, ValorResidual;
    int VidaUtil;
    bool operator==(const Cfg&) const = default;
};

class Reavaliacao : public EncargosFixture {
protected:
    void SetUp() override {
        EncargosFixture::SetUp();
        // The service's dialog takes its answers from this scripted interface, so a test queues
        // them before it calls Reavaliar.
        Ctx().SetUI(&Ui);
    }

    // 12,000.00 acquired on 01/01/2024: fiscal 10 %, corporate and fair value straight line over
    // 60 months (200.00 a month each).
    std::int64_t BemComValorJusto() {
        // The configurations are created in a fixed order, fiscal, corporate, fair value, because
        // the tests find them by position in Cfgs, which sorts by key: index 2 is the fair-value
        // one.
        const auto bem = NovoBem(12000, D(1, 1, 2024));
        Alocar(bem, 1, 12000, D(1, 1, 2024));
        Configurar(bem, 1, D(1, 1, 2024), {{"PERCENTUALENCARGO", 10}});
        Configurar(bem, 2, D(1, 1, 2024), {{"VALORSOCIETARIO", 12000}, {"VALORRESIDUAL", 0}, {"VIDAUTIL", 60}});
        Configurar(bem, 2, D(1, 1, 2024),
                   {{"TIPOCONFIGURACAO", 2}, {"VALORSOCIETARIO", 12000}, {"VALORRESIDUAL", 0}, {"VIDAUTIL", 60}});
        Regerar(bem);
        return bem;
    }
    std::vector<Cfg> Cfgs(std::int64_t bem) {
        auto ds = Db().ExecutarSQL("select CODIGOCFGBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, DATAINICIAL, DATAFINAL, "
                                   "VALORSOCIETARIO, VALORRESIDUAL, VIDAUTIL from PATCFGBEM where CODIGOBEM = :B "
                                   "order by CODIGOCFGBEM",
                                   {{"B", bem}});
        std::vector<Cfg> out;
        // A null date becomes an empty Date, so an open-ended configuration can be compared with
        // Date() as its end.
        for (ds->First(); !ds->Eof(); ds->Next())
            out.push_back({ds->Field(0).AsInteger(), ds->Field(1).AsInt(), ds->Field(2).AsInt(),
                           ds->Field(3).IsNull() ? Date() : ds->Field(3).AsDate(),
                           ds->Field(4).IsNull() ? Date() : ds->Field(4).AsDate(), ds->Field(5).AsFloat(),
                           ds->Field(6).AsFloat(), ds->Field(7).AsInt()});
        return out;
    }
    // Gives the error text, or an empty string when the revaluation went through. Exceptions of
    // other types are not caught and fail the test.
    std::string Reavaliar(std::int64_t bem, pack::TDadosReavaliacao dados) {
        try {
            pack::ServicoReavaliacao(Ctx()).Reavaliar(1, bem, dados);
        } catch (const kestro::Exception& e) {
            return e.what();
        }
        return "";
    }

    kestro::ui::ScriptedUserInterface Ui;
};

TEST_F(Reavaliacao, EncerraAJustaAtualECriaANovaComOAcumuladoComoResidual) {
    const auto bem = BemComValorJusto();
    const auto antes = Encargos(bem);
    // The 14 months from January 2024 to February 2025 at 200.00 make the 2,800.00 expected as the
    // new residual. The fiscal and corporate charges of the same months must not enter it.
    ASSERT_EQ(Reavaliar(bem, {D(15, 3, 2025), 9000, 24}), "");

    const auto cfgs = Cfgs(bem);
    ASSERT_EQ(cfgs.size(), 4u);
    // The old configuration ends the day before the new one starts, so the two never cover the
    // same day.
    EXPECT_EQ(cfgs[2].Fim, D(14, 3, 2025));
    // Only the fair-value charges of its method before the date: Jan 2024 .. Feb 2025.
    EXPECT_EQ(cfgs[3], (Cfg{cfgs[3].Codigo, 2, 2, D(15, 3, 2025), Date(), 9000, 2800, 24}));
    EXPECT_GT(cfgs[3].Codigo, cfgs[2].Codigo);

    const auto depois = Encargos(bem);
    // Rows of all the books that end before March must survive with their keys, since Encargo's
    // equality includes Codigo: the past is kept, not rewritten.
    for (const auto& e : antes)
        if (e.DataFinal < D(1, 3, 2025)) {
            EXPECT_NE(std::find(depois.begin(), depois.end(), e), depois.end());
        }
    std::vector<Encargo> justosMarco;
    for (const auto& e : depois)
        if (e.TipoConfiguracao == 2 && e.DataFinal == D(31, 3, 2025)) justosMarco.push_back(e);
    // March has both configurations in it, yet gets a single fair-value row, not one for each part
    // of the month.
    ASSERT_EQ(justosMarco.size(), 1u);
    EXPECT_EQ(justosMarco[0].DataInicial, D(15, 3, 2025)); // from the new configuration's start
    EXPECT_DOUBLE_EQ(justosMarco[0].Valor, 258.33);        // (9,000 - 2,800) / 24
}

TEST_F(Reavaliacao, RecusasNaoGravamNada) {
    struct Caso {
        const char* Nome;
        pack::TDadosReavaliacao Dados;
        const char* Mensagem;
    };
    // The asset's fair-value configuration starts on 01/01/2024, so the first date falls before it
    // and the second on it. The last case is dated 15/05/2025, after the 1st on which the posted
    // period ends, and is still refused: the month counts, not the day.
    const Caso casos[] = {
        {"data anterior", {D(1, 12, 2023), 9000, 24}, "existe uma reavaliação com data superior a informada!"},
        {"mesma data", {D(1, 1, 2024), 9000, 24}, "já existe uma configuração justa iniciada na data informada!"},
        {"valor zero", {D(1, 3, 2025), 0, 24}, "o valor da reavaliação deve ser maior que zero!"},
        {"vida zero", {D(1, 3, 2025), 9000, 0}, "a vida útil da reavaliação deve ser maior que zero!"},
        {"mês apurado", {D(15, 5, 2025), 9000, 24}, "existem períodos contabilizados após a data da reavaliação!"},
    };
    const auto bem = BemComValorJusto();
    pack::ControleContabilizacaoPat(Ctx()).InserirContabilizacaoPeriodo(1, 1, D(1, 5, 2025), D(1, 5, 2025));
    const auto cfgs = Cfgs(bem);
    const auto encargos = Encargos(bem);
    // The cases share one asset, which works because a refusal leaves it as it was; both tables
    // are compared after each case so that a stray write shows up under the case that made it.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        const std::string erro = Reavaliar(bem, c.Dados);
        EXPECT_THAT(erro, HasSubstr("Problemas ao efetuar reavaliação: "));
        EXPECT_THAT(erro, HasSubstr(c.Mensagem));
        EXPECT_EQ(Cfgs(bem), cfgs);
        EXPECT_EQ(Encargos(bem), encargos);
    }

    // This asset has a corporate configuration but no fair-value one, so there is nothing to
    // revalue and its single configuration must stay alone.
    const auto soVidaUtil = NovoBem(1200, D(1, 1, 2024));
    Configurar(soVidaUtil, 2, D(1, 1, 2024), {{"VALORSOCIETARIO", 1200}, {"VIDAUTIL", 12}});
    EXPECT_EQ(Reavaliar(soVidaUtil, {D(1, 6, 2024), 1000, 12}),
              "Problemas ao efetuar reavaliação: Impossível reavaliar, o bem não possui configuração justa!");
    EXPECT_EQ(Cfgs(soVidaUtil).size(), 1u);
}

TEST_F(Reavaliacao, FalhaAoRegerarDesfazAsConfiguracoes) {
    const auto bem = BemComValorJusto();
    const auto cfgs = Cfgs(bem);
    const auto encargos = Encargos(bem);
    Db().ExecutarDDL("CREATE EXCEPTION E_TESTE_REAV 'falha forçada'");
    // The trigger lets configurations through and stops the first charge row ending in March 2025,
    // the month of the revaluation. The failure therefore comes from regenerating, and the
    // configuration changes have to be undone with it.
    Db().ExecutarDDL("CREATE TRIGGER TG_TESTE_REAV FOR PATENCCONTACONTABIL BEFORE INSERT AS BEGIN "
                     "IF (NEW.DATAFINAL = '2025-03-31') THEN EXCEPTION E_TESTE_REAV; END");
    EXPECT_THAT(Reavaliar(bem, {D(1, 3, 2025), 9000, 24}), HasSubstr("Problemas ao regerar encargos: "));
    EXPECT_EQ(Cfgs(bem), cfgs);
    EXPECT_EQ(Encargos(bem), encargos);
    // The failed call must also close its transaction, or later work on the connection would run
    // inside it.
    EXPECT_FALSE(Db().InTransaction(1));
}

TEST_F(Reavaliacao, DialogoPedeOsDadosECancelarNaoMudaNada) {
    const auto bem = NovoBem(6000, D(1, 1, 2024));
    Alocar(bem, 1, 6000, D(1, 1, 2024));
    Configurar(bem, 2, D(1, 1, 2024),
               {{"TIPOCONFIGURACAO", 2}, {"VALORSOCIETARIO", 6000}, {"VALORRESIDUAL", 0}, {"VIDAUTIL", 60}});
    // No charges generated yet: nothing accumulated, a residual of 0.
    Ui.AnswerCancel();
    // Without figures in the call the service asks for them; a cancelled dialog leaves the one
    // configuration in place.
    pack::ServicoReavaliacao(Ctx()).Reavaliar(1, bem);
    EXPECT_EQ(Cfgs(bem).size(), 1u);

    // Two answers for one call: the first gives just the date and is not accepted, the second
    // fills in the rest on the same dialog, which still holds the date.
    Ui.AnswerConfirm([](kestro::ui::FormModel& form) {
          auto& dlg = static_cast<pack::TFrmDadosReavaliacao&>(form);
          dlg.Painel().Param("pData").SetValue("06/2024"); // leaves pValor empty: the dialog stays open
      })
        .AnswerConfirm([](kestro::ui::FormModel& form) {
            auto& dlg = static_cast<pack::TFrmDadosReavaliacao&>(form);
            EXPECT_EQ(dlg.Caption(), "Informações para Reavaliação");
            dlg.Painel().Param("pValor").SetValue("5.000,00");
            dlg.Painel().Param("pVidaUtil").SetValue("30");
        });
    pack::ServicoReavaliacao(Ctx()).Reavaliar(1, bem);
    // Both answers were used, which shows that the incomplete form was not taken as final.
    EXPECT_EQ(Ui.PendingAnswers(), 0u);
    const auto cfgs = Cfgs(bem);
    ASSERT_EQ(cfgs.size(), 2u);
    // The month typed as 06/2024 means its first day, so the old configuration ends on 31/05.
    EXPECT_EQ(cfgs[0].Fim, D(31, 5, 2024));
    // The residual is 0 although five months had passed: it comes from charge rows on file, not
    // from elapsed time. At 6,000 / 60 they would have made 500.00.
    EXPECT_EQ(cfgs[1], (Cfg{cfgs[1].Codigo, 2, 2, D(1, 6, 2024), Date(), 5000, 0, 30}));
    EXPECT_FALSE(Encargos(bem).empty());
}

TEST_F(Reavaliacao, GeradorRepartePelasAlocacoesVigentesECancelaParaABaseAnterior) {
    const auto bem = NovoBem(3000, D(1, 1, 2024));
    // Ended before the revaluation date and given a value of its own, 7, so that a change to a
    // closed allocation would show.
    const auto encerrada = Alocar(bem, 1, 500, D(1, 1, 2024), {{"DATAFINAL", D(31, 3, 2024)}, {"VALORSOCIETARIO", 7}});
    Alocar(bem, 1, 1000, D(1, 1, 2024));
    Alocar(bem, 2, 2000, D(1, 1, 2024));
    Configurar(bem, 2, D(1, 1, 2024), {{"VALORSOCIETARIO", 12000}, {"VALORRESIDUAL", 0}, {"VIDAUTIL", 60}});
    const auto valorSocietario = [&](std::int64_t alocacao) {
        return Db().PegarValorCampo("PATBEMCONTACONTABIL", "VALORSOCIETARIO", "CODIGOBEMCONTACONTABIL = :C",
                                    {{"C", alocacao}}).AsFloat();
    };
    auto gerador = pack::TOvexFactoryGerador::GerarorReavaliacao(Ctx());
    auto ibem = pack::TOvexRepositorioBem(Ctx()).BemPeloCodigo(bem);
    gerador->Gerar(*ibem, D(1, 6, 2024), 1000);
    // The values are read from the table, so the asset is saved after Gerar, and again after
    // Cancelar.
    pack::SalvarValoresSocietarios(Ctx(), *ibem);

    std::vector<double> valores;
    for (std::size_t i = 0; i < ibem->Alocacoes().Count(); ++i)
        valores.push_back(valorSocietario(ibem->Alocacoes().Item(i).CodigoBemContaContabil));
    // 1,000 is split by the values of the open allocations, 1,000 and 2,000: one third and two
    // thirds, rounded so that they still add up to 1,000.00. The closed one keeps its 7.
    EXPECT_THAT(valores, testing::ElementsAre(7, 333.33, 666.67));

    // The change of 01/06/2024 undone: the configuration before it, itself from an earlier change
    // that took 1,500.00 of charges into its residual.
    const auto anterior = Configurar(bem, 2, D(1, 3, 2024), {{"VALORSOCIETARIO", 10000}, {"VALORRESIDUAL", 1500}, {"VIDAUTIL", 60}});
    // The row is tied to the configuration before `anterior` by taking one from its key, so the
    // two Configurar calls must get consecutive keys.
    Inserir("PATREAVALIACAO", {{"CODIGOREAVALIACAO", 1}, {"CODIGOCFGBEM", anterior - 1}, {"DATA", D(1, 3, 2024)},
                               {"VALORANTIGO", 0.0}, {"VALORNOVO", 1500.0}, {"VALORRESIDUALENCARGO", 600.0}});
    gerador->Cancelar(*ibem, D(1, 6, 2024));
    pack::SalvarValoresSocietarios(Ctx(), *ibem);
    valores.clear();
    for (std::size_t i = 0; i < ibem->Alocacoes().Count(); ++i)
        valores.push_back(valorSocietario(ibem->Alocacoes().Item(i).CodigoBemContaContabil));
    // The 7,900.00 left is split one to two again, 2,633.33 and 5,266.67.
    EXPECT_THAT(valores, testing::ElementsAre(7, 2633.33, 5266.67)); // 10,000 - 1,500 - 600
    EXPECT_DOUBLE_EQ(valorSocietario(encerrada), 7);
}

} // namespace
} // namespace ovex::test
