#pragma once
// "Gerar Saldo Encargo Centro de Custo": the legacy charge balances per cost centre, from the items' shares in force at
// the end date and the charges each cost centre bore, with the detail per ledger account on request.
#include "OvexPk/antigo/saldos/OvexDPGerarSaldoEncargo.h"

namespace ovex {

class TOvexDPGerarSaldoEncargoCCusto : public TOvexDPGerarSaldoEncargo {
public:
    using TOvexDPGerarSaldoEncargo::TOvexDPGerarSaldoEncargo;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    static std::string PegarVerificaSelecao() { return "CodigoEmpresa"; }

    void ValidarDado() override;

protected:
    void CriarParametros() override;
    std::string GetNomeParam() const override { return "pCCusto"; }
    std::string TituloPainel() const override { return "Gerar Saldo Encargo Centro de Custo"; }
    std::string TituloCodigo() const override { return "Centro de Custo"; }
    std::string GetFieldName() const override { return "CODIGOCENTROCUSTO"; }
    std::string GetTableEnc() const override { return "PATRIMONIOENCCCUSTO"; }
    bool OfereceDetalhe() const override { return true; }
    std::vector<TnContaPlanoSaldo> CriarEstrutura() override;
    std::vector<TnMovimentoItemSaldo> PegarMovimento(const std::string& codigos) override;
};

} // namespace ovex
