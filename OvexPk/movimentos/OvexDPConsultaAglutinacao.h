#pragma once
// "Consulta de Bens Aglutinados": the assets a merge created whose acquisition falls in the period,
// in the upper grid, and below it the assets merged into the current one; a double click (or
// "Abrir Cadastro") opens the asset register on the row's asset. Reads only.
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/process/DMPowerParamConsulta.h"

#include <cstdint>
#include <string_view>

namespace ovex {

class TOvexDPConsultaAglutinacao : public kestro::TnDMPowerParamConsulta {
public:
    explicit TOvexDPConsultaAglutinacao(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const { return "CodigoEmpresa"; }

    void Executar() override;
    // An open window reads the merges again when an asset's movements change (a merge cancelled).
    void Refresh(std::int64_t) override { ExecutarNovamente(); }

    kestro::TnClientDataSet& BensAglutinados() { return cdsBemAglutinado; }
    // The items of the current merged asset only.
    kestro::TnClientDataSet& ItensBemAglutinado() { return cdsItensBemAglutinado; }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    void ValidarData();

    kestro::TnClientDataSet cdsBemAglutinado{"cdsBemAglutinado"};
    kestro::TnClientDataSet cdsItensBemAglutinado{"cdsItensBemAglutinado"};
    kestro::TnGerenteDBGrid GerenteBemAglutinado{cdsBemAglutinado};
    kestro::TnGerenteDBGrid GerenteItensBemAglutinado{cdsItensBemAglutinado};
};

} // namespace ovex
