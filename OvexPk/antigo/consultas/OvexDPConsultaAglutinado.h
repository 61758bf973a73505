#pragma once
// "Consulta dos Itens Aglutinados": the legacy items a merge created in a period and, below them,
// the items merged into the one the person stands on, whatever the merged items' own dates. A
// double click (or "Abrir Cadastro") opens the item register on the row's item. It only reads.
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/process/DMPowerParamConsulta.h"

#include <string>
#include <string_view>

namespace ovex {

class TOvexDPConsultaAglutinado : public kestro::TnDMPowerParamConsulta {
public:
    explicit TOvexDPConsultaAglutinado(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const { return "CodigoEmpresa"; }

    void ValidarDado() override;
    void Executar() override;

    kestro::TnClientDataSet& nClientDataSet() { return FMestre; }
    // The merged items of the current master row only.
    kestro::TnClientDataSet& cdsDetalhe() { return FDetalhe; }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    std::string GetFiltroParams();
    void CarregarAglutinacao(const std::string& filtro);
    void CarregarAglutinados(const std::string& filtro);
    void LimparDados();

    int FCodigoEmpresa = 0;
    kestro::Date FDataInicial, FDataFinal;
    kestro::TnClientDataSet FMestre{"nClientDataSet"};
    kestro::TnClientDataSet FDetalhe{"cdsDetalhe"};
    kestro::TnGerenteDBGrid FGerenteMestre{FMestre};
    kestro::TnGerenteDBGrid FGerenteDetalhe{FDetalhe};
};

} // namespace ovex
