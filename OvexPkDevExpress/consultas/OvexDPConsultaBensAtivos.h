#pragma once
// "Consulta dos Bens Ativos": the assets on the books at the end of a month in one book (fiscal,
// corporate or fair value), place by place, with the month's charge, the charges so far, the
// residual, the situation and the purchase documents (below each asset, or its first one on its
// row). The bands over the grid name the company and branch of the row the person is on, the
// emission day and the month. Reads only.
#include "kestro/data/ClientDataSet.h"
#include "kestro/process/DMPowerParamcxGrid.h"

#include <map>
#include <string>
#include <utility>

namespace ovex {

class TOvexDPConsultaBensAtivos : public kestro::TnDMPowerParamcxGrid {
public:
    explicit TOvexDPConsultaBensAtivos(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void ValidarDado() override;
    void Executar() override;

    kestro::TnClientDataSet& cdsDados() { return FDados; }
    kestro::TnClientDataSet& cdsDocumentoFis() { return FDocumentos; }
    // "Situação" of a SITUACAO code; "" for one outside the list.
    static std::string SituacaoDesc(std::int64_t situacao);
    // The band's caption now ("TnGridBandsItemCnpj" ...).
    std::string CaptionBanda(const std::string& banda) const;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
    void ConfigurarCxGrid() override;
    void npqPowerParamParamChange(kestro::TnpqParamItem& item) override;

private:
    void AbrirBem();
    void TitularBandas();
    void ColunasDaEmpresa();

    kestro::TnClientDataSet FDados{"cdsDados"};
    kestro::TnClientDataSet FDocumentos{"cdsDocumentoFis"};
    bool FDetalhaDocumentosFiscais = true;
    double FPercentualEncargo = -1;
    std::string FPeriodo; // "MM/YYYY" of the last run
    std::map<std::pair<int, int>, std::pair<std::string, std::string>> FEstabs; // company name, registration
};

} // namespace ovex
