#pragma once
// The asset audit's form: one tab per audit, a banded grid over each result set the audit hands
// over (title rows bold across the row, findings below them), only the tabs of the audits chosen
// shown; "Abrir" (its button, Ctrl+Enter, a double click) opens what the finding in front names:
// the asset register, or the posting-rule register for the accounts' findings.
#include "kestro/process/FrmPowerParamCxGrid.h"

#include <string>

namespace kestro {
class TnClientDataSet;
}

namespace ovex {

class TOvexFPAuditoriaPatrimonial : public kestro::TnFrmPowerParamCxGrid {
public:
    using TnFrmPowerParamCxGrid::TnFrmPowerParamCxGrid;

    void actConfigurarCxGridExecute();
    // The register of the finding the tab in front is on.
    void nActAbrirCadastroExecute();

protected:
    void Configurar() override;
    void ConfigurarGerente() override;
    void FormShow() override;

private:
    void Abrir(const std::string& nomeDataSet);
};

} // namespace ovex
