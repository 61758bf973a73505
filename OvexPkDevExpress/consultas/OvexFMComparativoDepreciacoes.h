#pragma once
// The depreciation comparison's form: its grid over the comparison's result, the books in bands,
// rebuilt after each run for the display form chosen (the comparison runs
// "ActReconfigurarBandas" through its panel). The layout is not kept: columns hidden for one
// display form must not stay hidden for the next.
#include "kestro/process/FrmPowerParamCxGrid.h"

namespace ovex {

class TOvexFMComparativoDepreciacoes : public kestro::TnFrmPowerParamcxGridCloseTab {
public:
    using TnFrmPowerParamcxGridCloseTab::TnFrmPowerParamcxGridCloseTab;

    void ActReconfigurarBandasExecute();

protected:
    void AfterConstruction() override;
    void Configurar() override;
    void ConfigurarGerente() override;
};

} // namespace ovex
