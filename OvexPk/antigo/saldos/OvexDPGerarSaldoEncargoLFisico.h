#pragma once
// "Gerar Saldo Encargo Local Físico": the legacy charge balances per physical location, from the items' shares in force at
// the end date and the charges each physical location bore, with the detail per ledger account on request.
#include "OvexPk/antigo/saldos/OvexDPGerarSaldoEncargo.h"

namespace ovex {

class TOvexDPGerarSaldoEncargoLFisico : public TOvexDPGerarSaldoEncargo {
public:
    using TOvexDPGerarSaldoEncargo::TOvexDPGerarSaldoEncargo;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    static std::string PegarVerificaSelecao() { return "CodigoEmpresa"; }

    void ValidarDado() override;

protected:
    void CriarParametros() override;
    std::string GetNomeParam() const override { return "pLFisico"; }
    std::string TituloPainel() const override { return "Gerar Saldo Encargo Local Físico"; }
    std::string TituloCodigo() const override { return "Local Físico"; }
    std::string GetFieldName() const override { return "CODIGOLOCALFISICO"; }
    std::string GetTableEnc() const override { return "PATRIMONIOENCLFISICO"; }
    bool OfereceDetalhe() const override { return true; }
    std::vector<TnContaPlanoSaldo> CriarEstrutura() override;
    std::vector<TnMovimentoItemSaldo> PegarMovimento(const std::string& codigos) override;
};

} // namespace ovex
