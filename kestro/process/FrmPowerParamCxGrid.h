#pragma once
// The form classes of the banded-grid consultations, created by name: a consultation whose
// GetFormClass names a registered class of this kind gets one when its form is built, and the
// form adds what its class says to the consultation's pages (a grid over the panel's "dataset",
// tabs made from data sets the process hands over, buttons, actions the process runs by name).
//
// Life: the consultation creates it, then AfterConstruction, Configurar, ConfigurarGerente (the
// consultation's own pages are on the form by then); the front end calls FormShow when it shows
// the form. The form lives as long as the consultation.
//
//   class TOvexFMComparativo : public kestro::TnFrmPowerParamcxGridCloseTab {
//       void ConfigurarGerente() override {
//           TnFrmPowerParamcxGridCloseTab::ConfigurarGerente();
//           PainelProcesso().AddAction("ActReconfigurarBandas", [this] { Reconfigurar(); });
//       }
//   };
#include "kestro/app/DataModule.h"
#include "kestro/app/Export.h"
#include "kestro/data/GerenteDBGrid.h"

#include <deque>
#include <string>
#include <string_view>

namespace kestro {

class TnAbaConsulta;
class TnClientDataSet;
class TnDMPowerParamConsulta;
class TnGradeConsulta;
class TnpqPowerParam;
namespace ui {
class FormModel;
}

class KESTRO_APP_API TnFrmPowerParamCxGrid : public TnDataModule {
public:
    explicit TnFrmPowerParamCxGrid(app::Context& context);

    // The consultation builds its form with this one.
    void Vincular(TnDMPowerParamConsulta& processo, ui::FormModel& form);
    // The front end shows the form.
    void Mostrar() { FormShow(); }

    TnDMPowerParamConsulta& Processo() const;
    ui::FormModel& Form() const;
    TnpqPowerParam& PainelProcesso() const;

    // The grid over the panel's "dataset", on a page of its own titled with the form's caption;
    // nullptr while the panel holds none.
    TnGradeConsulta* GradePrincipal();
    TnGerenteDBGrid* GerenteCxGrid();
    // A new page titled with the caption (named after it, NomeDeCaption), one banded grid over a
    // data set, its manager the form's.
    TnAbaConsulta& CriarTabSheetBanded(const std::string& caption, TnClientDataSet& dataSet);
    // The page whose name is the caption's name (both made by NomeDeCaption, case ignored).
    TnAbaConsulta* AbaPorCaption(std::string_view caption);

protected:
    virtual void AfterConstruction() {}
    // The grid over "dataset", when the panel has one.
    virtual void Configurar();
    virtual void ConfigurarGerente() {}
    virtual void FormShow() {}
    // The form opens as large as the window allows (wide banded grids).
    void SetAbrirMaximizado(bool on);

private:
    TnDMPowerParamConsulta* FProcesso = nullptr;
    ui::FormModel* FForm = nullptr;
    TnGradeConsulta* FGradePrincipal = nullptr;
    std::deque<TnGerenteDBGrid> FGerentes;
};

// The same form whose result pages the person may close (a closed page comes back with the next run).
class KESTRO_APP_API TnFrmPowerParamcxGridCloseTab : public TnFrmPowerParamCxGrid {
public:
    using TnFrmPowerParamCxGrid::TnFrmPowerParamCxGrid;

protected:
    void Configurar() override;
};

// What a banded grid starts with: a person may choose, move and hide its columns, group, filter
// and export its rows.
KESTRO_APP_API TnOpcoesCxGrid OpcoesCxPadrao();

} // namespace kestro
