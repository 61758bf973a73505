#pragma once
// TnDMPowerParamcxGrid: a consultation over banded grids, on the one tabs-of-grids model
// (TnDMPowerParamConsulta). Its main grid sits on a page titled with the panel's caption, over a
// data set the panel's dictionary also holds under "dataset"; detail levels show, below it, the
// rows of other data sets that belong to its current row. Each grid's manager lets the person
// choose, move and hide columns, group, filter and export the rows; ConfigurarCxGrid, run when the
// form is built, sets what the process's Part asks of them. With SetActionGravar the grid's rows
// are edited and saved with "Gravar" or dropped with "Cancelar", both enabled while changes are
// pending (SetTemAlteracao).
//
//   void DataModuleCreate() override {
//       TnGradeConsulta& g = CriarGradeCx(cdsDados);
//       AddNivelDetalhe("ViewnDatasourceDoc", cdsDocumentoFis, "CODIGOBEM", "CodigoBem");
//   }
//   void ConfigurarCxGrid() override { GerenteCxGrid().SetGravarCfgGrid(true); }
#include "kestro/process/DMPowerParamConsulta.h"

#include <deque>
#include <string>
#include <string_view>

namespace kestro {

class KESTRO_APP_API TnDMPowerParamcxGrid : public TnDMPowerParamConsulta {
public:
    explicit TnDMPowerParamcxGrid(app::Context& context);

    // The main grid over the data set (once); `caption` titles its page (the panel's by default).
    TnGradeConsulta& CriarGradeCx(TnClientDataSet& dataSet, std::string caption = {});
    // A detail level: the rows of `dataSet` whose `camposDetalhe` equal the main grid's current
    // row's `camposMestre`, below it. `nome` names it as the grid's view ("ViewnDatasourceDoc").
    TnGradeConsulta& AddNivelDetalhe(std::string nome, TnClientDataSet& dataSet, std::string camposMestre,
                                     std::string camposDetalhe);
    TnGradeConsulta* GradeCx() const { return FGrade; }
    // The main grid's manager; an error before CriarGradeCx.
    TnGerenteDBGrid& GerenteCxGrid();
    // A detail level's manager by its name or its data set's, case ignored; nullptr when none.
    TnGerenteDBGrid* GerenteNivel(std::string_view nome);
    // Sorting by a click on a title, for every grid of the process.
    void SetDBGridOrdenar(bool on);

    // --- editing the grid's rows
    bool SoPelaJanela() const override { return FGravaPelaJanela; }
    void SetActionGravar(bool enabled);
    void SetActionCancelar(bool enabled);
    void SetTemAlteracao(bool value);
    bool TemAlteracao() const { return FTemAlteracao; }
    // The framework's "Gravar" and "Cancelar": the step in transaction 1 (unless NaoCriarTrans),
    // errors to the message tree; on success the pending changes are gone. True when it ran well.
    bool Gravar();
    bool Cancelar();

protected:
    // The form's grids are built: what the grids of this process need beyond their defaults.
    virtual void ConfigurarCxGrid() {}
    virtual void actGravarExecute() {}
    virtual void actCancelarExecute() {}
    void ConfigurarForm(ui::FormModel& form) override;

private:
    TnGradeConsulta* FGrade = nullptr;
    std::deque<TnGerenteDBGrid> FGerentes;
    bool FTemAlteracao = false;
    bool FGravaPelaJanela = false;
};

} // namespace kestro
