#pragma once
// "Aglutinar Bens": the parameters describe the new asset; running opens an empty selection on the
// tab "Seleção Bens", where the assets to merge are added one by one ("Incluir Bem", or typing a
// key in the grid), each checked as it comes; "Gravar" merges them in one transaction.
#include "kestro/process/DMPowerParamTab.h"

#include <cstdint>
#include <vector>

namespace pack {
struct TAglutinacaoInfo;
}

namespace ovex {

class TOvexDPAglutinarBem : public kestro::TnDMPowerParamTab {
public:
    explicit TOvexDPAglutinarBem(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;
    // Adds the asset of "pCodigoBemIncluir" to the selection.
    void IncluirBem();
    double ValorTotal() const { return FValorTotal; }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
    void npqPowerParamParamChange(kestro::TnpqParamItem& item) override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    pack::TAglutinacaoInfo Info();
    std::vector<std::int64_t> Selecionados();
    void AtualizarTotal();

    double FValorTotal = 0;
};

} // namespace ovex
