#pragma once
// TOvexDMPATCREDITODACON: the PIS/COFINS instalments of an asset (PATCREDITODACON), a grid inside
// the credit configuration page or on its own. Only the tax-situation codes may be corrected, and
// not in posted periods; "Recalcular Créditos" regenerates the asset's instalments from a month.
#include "kestro/core/Date.h"
#include "kestro/data/DMClientDataSet.h"

#include <optional>
#include <string>

namespace ovex {

class TOvexDMPATCREDITODACON : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDMPATCREDITODACON(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CODIGOBEM"; }
    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override { return "CODIGOBEM;PARCELA;CODIGOESTAB"; }

    const std::string& TituloGrupoSeparador() const { return FTituloGrupoSeparador; }
    // The "Recalcular Créditos" button.
    void RecalcularCreditos();
    // The first day of the month the person gives; nullopt when cancelled.
    std::optional<kestro::Date> nInputQueryData();

protected:
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
    void ValidarDado() override;

private:
    int EmpresaDoBem(std::int64_t codigoBem);
    std::string FTituloGrupoSeparador;
};

} // namespace ovex
