/*
 * Fits the general charge balance to physical locations. The menu entry, the extra parameters, the
 * chart's table and column names and the source of the item shares are given here, and the
 * inherited helpers work from them. CriarParametros and ValidarDado call the base first, so what
 * they add comes on top of the common parameters and checks.
 */
#include "OvexPk/antigo/saldos/OvexDPGerarSaldoEncargoLFisico.h"

#include "kestro/app/PluginUnit.h"

namespace ovex {

namespace {

// ContaImob is null: no fixed-asset column is named for this chart.
const TnPlanoSaldoEncargo Plano{.Tabela = "LOCALFISICO",
                                .Codigo = "CODIGOLOCALFISICO",
                                .Tipo = "TIPOLOCALFISICO",
                                .Classif = "CLASSIFLOCALFISICO",
                                .Descr = "DESCRLOCALFISICO",
                                .ContaImob = nullptr,
                                .TabelaItem = "PATRIMONIOOBJLFISICO",
                                .MsgEstrutura = "Problema durante a criação da estrutura do Local Físico!\nVerifique!"};

} // namespace

void TOvexDPGerarSaldoEncargoLFisico::GerarPrincAction(kestro::app::ActionList& list,
                                                      const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    GerarAcao(list, modules, "TOvexDPGerarSaldoEncargoLFisico", "Gerar Saldo Encargo Local Físico", 62);
}

void TOvexDPGerarSaldoEncargoLFisico::CriarParametros() {
    TOvexDPGerarSaldoEncargo::CriarParametros();
    AdicionarParamCodigo("CODIGOLOCALFISICO", "Informe o filtro de local físico inclusion, quando o local físico = Sintético são inclusos seus subordinados");
    AdicionarParamRelacConta();
}

void TOvexDPGerarSaldoEncargoLFisico::ValidarDado() {
    TOvexDPGerarSaldoEncargo::ValidarDado();
    // Read after the base checks; the value 1 asks for the detail per ledger account, and 0 is the
    // fallback.
    FGerarDetalhe = ParamInteiro("pRelacConta", 0) == 1;
}

std::vector<TnContaPlanoSaldo> TOvexDPGerarSaldoEncargoLFisico::CriarEstrutura() { return MontarEstrutura(Plano); }

std::vector<TnMovimentoItemSaldo> TOvexDPGerarSaldoEncargoLFisico::PegarMovimento(const std::string& codigos) {
    return PegarMovimentoPorPartilha("PATRIMONIOOBJLFISICO", codigos);
}

KESTRO_REGISTER_CLASS(TOvexDPGerarSaldoEncargoLFisico, Process)

} // namespace ovex
