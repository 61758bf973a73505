#pragma once
// A process whose results sit on tabs below the panel, edited there and saved with "Gravar" or
// dropped with "Cancelar"; both are enabled while there are pending changes. Saving does not run
// ValidarDado again: the checks belong to the run that produced the rows.
#include "kestro/process/DMPowerParamGrid.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {

// A small grid below a tab's grid that sums up what is typed there (a count and a total), over
// one of the process's own lists.
struct TnResumoTab {
    std::string Nome{};    // the grid control ("dbgResumo")
    std::string Caption{}; // its hint
    TnClientDataSet* DataSet = nullptr;
    TnGerenteDBGrid* Gerente = nullptr;
};

struct TnTab {
    std::string Name{};    // the form's page ("tab1", "tab2"...)
    std::string Caption{};
    std::string DataSet{}; // a grid bound to this data set sits on the tab; empty: none
    std::vector<TnResumoTab> Resumos{};
};

class KESTRO_APP_API TnDMPowerParamTab : public TnDMPowerParamGrid {
public:
    explicit TnDMPowerParamTab(app::Context& context);

    // A new tab; on a form already built it appears at once. References stay valid.
    TnTab& CriarTab(std::string caption, std::string dataSet = {});
    const std::deque<TnTab>& Tabs() const { return FTabs; }
    // A summary grid below the tab's grid; on a form already built it appears at once.
    void AddResumo(TnTab& tab, TnResumoTab resumo);
    // The tab of that page name, case ignored; nullptr when none.
    const TnTab* Tab(std::string_view nome) const;

    // The framework's "Gravar": actGravarExecute in transaction 1 (unless NaoCriarTrans); on success
    // the pending changes are gone. Errors go to the message tree. True when it saved.
    bool Gravar();
    // The framework's "Cancelar": actCancelarExecute; on success the pending changes are gone.
    bool Cancelar();

    // A process that declares its "Gravar" saves what a person chose in the window.
    bool SoPelaJanela() const override { return FGravaPelaJanela; }
    void SetActionGravar(bool enabled);
    void SetActionCancelar(bool enabled);
    bool ActionGravar();
    bool ActionCancelar();
    // Pending changes: enables (or disables) both actions.
    void SetTemAlteracao(bool value);
    bool TemAlteracao() const { return FTemAlteracao; }

protected:
    virtual void actGravarExecute() {}
    virtual void actCancelarExecute() {}
    void ConfigurarForm(ui::FormModel& form) override;

private:
    void AddTabToForm(ui::FormModel& form, const TnTab& tab);

    std::deque<TnTab> FTabs;
    bool FTemAlteracao = false;
    bool FGravaPelaJanela = false;
};

} // namespace kestro
