/*
 * Adapts the inherited balance run to cost centres. The chart rows come from CENTROCUSTO through
 * MontarEstrutura, and the movement comes from the item shares through PegarMovimentoPorPartilha.
 * The panel adds a code filter and a detail choice, which validation turns into the flag for the
 * detail per ledger account.
 */
#include "OvexPk/antigo/saldos/OvexDPGerarSaldoEncargoCCusto.h"

#include "kestro/app/PluginUnit.h"

namespace ovex {

namespace {

const TnPlanoSaldoEncargo Plano{.Tabela = "CENTROCUSTO",
                                .Codigo = "CODIGOCENTROCUSTO",
                                .Tipo = "TIPOCENTROCUSTO",
                                .Classif = "CLASSIFCENTROCUSTO",
                                .Descr = "DESCRCENTROCUSTO",
                                .ContaImob = nullptr,
                                .TabelaItem = "PATRIMONIOOBJCCUSTO",
                                .MsgEstrutura = "Problema durante a criação da estrutura do Centro de Custo!\nVerifique as contas"};

} // namespace

void TOvexDPGerarSaldoEncargoCCusto::GerarPrincAction(kestro::app::ActionList& list,
                                                      const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    GerarAcao(list, modules, "TOvexDPGerarSaldoEncargoCCusto", "Gerar Saldo Encargo Centro de Custo", 61);
}

void TOvexDPGerarSaldoEncargoCCusto::CriarParametros() {
    TOvexDPGerarSaldoEncargo::CriarParametros();
    AdicionarParamCodigo("CODIGOCENTROCUSTO", "Informe o filtro de centro de custo inclusion, quando o centro de custo = Sintético são inclusos seus subordinados");
    AdicionarParamRelacConta();
}

void TOvexDPGerarSaldoEncargoCCusto::ValidarDado() {
    TOvexDPGerarSaldoEncargo::ValidarDado();
    // Set again at each validation, so a second run does not keep the previous choice; any value
    // other than 1 leaves the detail off.
    FGerarDetalhe = ParamInteiro("pRelacConta", 0) == 1;
}

std::vector<TnContaPlanoSaldo> TOvexDPGerarSaldoEncargoCCusto::CriarEstrutura() { return MontarEstrutura(Plano); }

std::vector<TnMovimentoItemSaldo> TOvexDPGerarSaldoEncargoCCusto::PegarMovimento(const std::string& codigos) {
    // Must name the same table as Plano.TabelaItem, or the chart and the movement would take their
    // codes from different shares.
    return PegarMovimentoPorPartilha("PATRIMONIOOBJCCUSTO", codigos);
}

KESTRO_REGISTER_CLASS(TOvexDPGerarSaldoEncargoCCusto, Process)

} // namespace ovex
