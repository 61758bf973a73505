#pragma once
// "Consulta do Histórico de Conversão": which asset each converted legacy item of a company became,
// with the asset's number, addition, plate and description; a row opens the asset (Ctrl+Enter) or
// the legacy item it came from (Shift+Enter). Reads only.
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/process/DMPowerParamConsulta.h"

namespace ovex {

class TOvexDPConsultaHistoricoConversao : public kestro::TnDMPowerParamConsulta {
public:
    explicit TOvexDPConsultaHistoricoConversao(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void Executar() override;

    kestro::TnClientDataSet& cdsHistorico() { return FHistorico; }
    // The asset of the current row, in its register.
    void AbrirCadastroBem();
    // The legacy item of the current row, alone in its register, modally; nothing without one.
    void AbrirCadastroAntigo();

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    kestro::TnClientDataSet FHistorico{"cdsHistorico"};
    kestro::TnGerenteDBGrid FGerente{FHistorico};
};

} // namespace ovex
