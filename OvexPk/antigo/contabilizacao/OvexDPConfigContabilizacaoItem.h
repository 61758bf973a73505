#pragma once
// "Configurar Contabilização Itens": a company's legacy items in a grid under one heading per
// branch, where the charge account each item posts its monthly charge to (when the company posts
// per item) is typed, picked, or set for every listed item at once, and saved in one transaction.
// An account must be an analytic one of the company's chart; a save that fails keeps what was typed.
#include "kestro/process/DMPowerParamTab.h"

#include <cstdint>
#include <string>

namespace ovex {

class TOvexDPConfigContabilizacaoItem : public kestro::TnDMPowerParamTab {
public:
    explicit TOvexDPConfigContabilizacaoItem(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    static std::string PegarVerificaSelecao() { return "CodigoEmpresa"; }

    void ValidarDado() override;
    void Executar() override;
    void SetCodigoEmpresa(int empresa) { FCodigoEmpresa = empresa; }
    // "Configurar Todos": one account, asked in a dialog, for every listed item.
    void actConfigAll();
    // The current item's account picked in the chart's lookup.
    void PesquisarConta();

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    void CarregarDados();
    void ConfigurarReadOnly(bool flag);
    // Refuses an account that is not an analytic one of the company's chart (0 clears it).
    void ValidarConta(std::int64_t conta) const;

    int FCodigoEmpresa = 0;
    bool FEmExecucao = false;
};

} // namespace ovex
