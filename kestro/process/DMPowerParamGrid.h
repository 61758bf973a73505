#pragma once
// A process whose result is a data set shown in a grid below the panel (nClientDataSet), with the
// grid's options as flags and totals of chosen columns in the grid's footer.
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/process/DMPowerParam.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestro {

struct TnGridOpcoes {
    bool Ordenar = true;          // sort by clicking a column's title
    bool ReadOnly = true;
    bool ConfirmaExclusao = true; // ask before a row is deleted
    bool AutoSizeScrollParam = false;
    std::string AutoSizeField{};  // the column that takes the spare width
    bool Pesquisa = false;        // Enter in the panel runs actPesquisar
    std::vector<std::string> Totais{}; // columns totalled in the footer
};

class KESTRO_APP_API TnDMPowerParamGrid : public TnDMPowerParam {
public:
    explicit TnDMPowerParamGrid(app::Context& context);

    TnClientDataSet& nClientDataSet() { return FDataSet; }
    const TnGridOpcoes& GridOpcoes() const { return FOpcoes; }

    void SetDBGridOrdenar(bool on) { FOpcoes.Ordenar = on; }
    // Off: the grid's editable columns take typing (all shown fields not read-only, or those
    // marked on the grid manager).
    void SetDBGridReadOnly(bool on);
    void SetDBGridConfirmaExclusao(bool on) { FOpcoes.ConfirmaExclusao = on; }
    void SetAutoSizeScrollParam(bool on) { FOpcoes.AutoSizeScrollParam = on; }
    void SetAutoSizeField(std::string field) { FOpcoes.AutoSizeField = std::move(field); }
    // On: the form offers "Pesquisar" (actPesquisar), which runs actPesquisarExecute.
    void SetPesquisa(bool on);
    void SetColunasTotal(std::vector<std::string> fields);
    // The result grid's manager: its columns (built from the data set's fields when none were set),
    // colouring, editable columns, the column Enter moves in, the register a row opens.
    TnGerenteDBGrid& Gerente() { return FGerente; }
    // Enter (Shift+Enter) in this column of the result grid moves to the next (previous) row.
    void SetarFocoColunaGrid(std::string campo) { FGerente.SetColunaEnter(std::move(campo)); }

    // Sum of a column over the data set's visible rows (Null counts nothing); 0 for an inactive set.
    // An unknown column is an error.
    double Total(std::string_view field);

protected:
    void ConfigurarForm(ui::FormModel& form) override;
    // No row in the grid and nothing that went wrong: titles alone are no result.
    bool SemResultado() override;
    virtual void actPesquisarExecute() {}

private:
    TnClientDataSet FDataSet{"nClientDataSet"};
    TnGridOpcoes FOpcoes;
    TnGerenteDBGrid FGerente{FDataSet};
};

} // namespace kestro
