#pragma once
// "Pela Quantidade": splits one asset into pieces. Running puts the asset on the tab
// "Desmembramento" as its first row; "Incluir Bem" adds a piece with what is left of the value;
// the rows are edited in the grid, the footer shows their total; "Gravar" divides every amount
// of the asset among the pieces in one transaction.
#include "kestro/process/DMPowerParamTab.h"

#include <cstdint>

namespace ovex {

class TOvexDPDesmembrarBem : public kestro::TnDMPowerParamTab {
public:
    explicit TOvexDPDesmembrarBem(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;
    void IncluirPeca();
    void ExcluirPeca();
    // The source value minus the rows' total.
    double GetValorRestante();

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    long long TotalCentavos();

    int FCodigoEmpresa = 0;
    std::int64_t FCodigoBem = 0;
    double FValorOriginal = 0;
};

} // namespace ovex
