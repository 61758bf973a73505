#pragma once
// "Consulta de Encargos por Bem": every charge row of one asset over three tabs (fiscal book,
// corporate book, fair-value book), each with its totals (value to depreciate, appropriated,
// balance), rows coloured by their kind, empty tabs hidden; a button recalculates the asset's
// charges from a chosen month and shows them again.
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/process/DMPowerParamConsulta.h"

#include <map>
#include <memory>
#include <string>

namespace ovex {

class TOvexDPConsultaEncargosBem : public kestro::TnDMPowerParamConsulta {
public:
    explicit TOvexDPConsultaEncargosBem(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string GetFormClass() const override { return "TOvexFMConsultaEncargosBem"; }
    void Executar() override;
    bool NadaAMostrar() override {
        return cdsContaContabil.IsEmpty() && cdsContaContabilSocietario.IsEmpty() && cdsContaContabilValorJusto.IsEmpty();
    }
    // An open window reads the asset's charges again when its movements change.
    void Refresh(std::int64_t) override { ExecutarNovamente(); }

    // Whether the tab ("TabSheetFiscal", "TabSheetSocietario", "TabSheetValorJusto") is shown.
    bool PaginaVisivel(std::string_view aba) const;
    bool TabSocietarioVisible() const { return PaginaVisivel("TabSheetSocietario"); }

    // Asks the month and regenerates the asset's charges from it, then shows them again.
    void RecalcularEncargos();

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
    kestro::TnClientDataSet* Lista(std::string_view nome);

private:
    std::int64_t CodigoBem();
    double CarregarValor(const std::string& sql);
    void CarregarEncargoContaContabil();
    void Inserir(kestro::TnClientDataSet& lista, kestro::TnClientDataSet& totais, const kestro::Values& linha,
                 const kestro::db::SQLDataSet& origem);
    void AjusteTotValorJusto();
    void GerarTotais();
    void OcultarTabsVazias();
    void OcultarCampos();
    bool PossuiConfiguracaoSocietaria();

    double FValorTotalBem = 0;
    double FValorTotalBemSocietario = 0;
    double FValorTotalValorJusto = 0;
    kestro::TnClientDataSet cdsContaContabil{"cdsContaContabil"};
    kestro::TnClientDataSet cdsContaContabilSocietario{"cdsContaContabilSocietario"};
    kestro::TnClientDataSet cdsContaContabilValorJusto{"cdsContaContabilValorJusto"};
    kestro::TnClientDataSet cdsTotContaContabil{"cdsTotContaContabil"};
    kestro::TnClientDataSet cdsTotContaContabilSocientario{"cdsTotContaContabilSocientario"};
    kestro::TnClientDataSet cdsTotContaValorJusto{"cdsTotContaValorJusto"};
    // Grid name to its manager, as the form's grids are drawn.
    std::map<std::string, std::unique_ptr<kestro::TnGerenteDBGrid>> FListaGerentes;
    std::map<std::string, bool> FAbasVisiveis;
};

} // namespace ovex
