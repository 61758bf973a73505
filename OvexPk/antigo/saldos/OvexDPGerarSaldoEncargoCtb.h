#pragma once
// "Gerar Saldo Encargo Conta Contábil": the legacy charge balances per fixed-asset ledger account
// of the company's chart, with the synthetic accounts above them.
#include "OvexPk/antigo/saldos/OvexDPGerarSaldoEncargo.h"

namespace ovex {

class TOvexDPGerarSaldoEncargoCtb : public TOvexDPGerarSaldoEncargo {
public:
    using TOvexDPGerarSaldoEncargo::TOvexDPGerarSaldoEncargo;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    static std::string PegarVerificaSelecao() { return "CodigoEmpresa"; }

protected:
    void CriarParametros() override;
    std::string GetNomeParam() const override { return "pContaCtb"; }
    std::string TituloPainel() const override { return "Gerar Saldo Encargo Conta Contábil"; }
    std::string TituloCodigo() const override { return "Conta Contábil"; }
    std::vector<TnContaPlanoSaldo> CriarEstrutura() override;
    std::vector<TnMovimentoItemSaldo> PegarMovimento(const std::string& codigos) override;
};

} // namespace ovex
