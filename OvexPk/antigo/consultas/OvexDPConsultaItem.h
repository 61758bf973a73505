#pragma once
// "Consulta dos Itens": the legacy items of a company still active at the end of a period, or the
// write-offs made within it, one row per write-off with its own type, date, written-off value and
// the share of the item's charge up to that date. Rows of partial write-offs are drawn in red and
// marked "Baixa Parcial". Below the list, the write-offs of the listed items and their latest
// cost-centre and location shares. Created by name without a form, it only fills the list: that
// is where the posting of sales and losses reads the written-off charge. It only reads.
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Params.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/process/DMPowerParamConsulta.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace ovex {

class TOvexDPConsultaItem : public kestro::TnDMPowerParamConsulta {
public:
    explicit TOvexDPConsultaItem(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const { return "CodigoEmpresa"; }

    void ValidarDado() override;
    void Executar() override;

    // The list: active items, or one row per write-off of the period.
    kestro::TnClientDataSet& nClientDataSet() { return FLista; }
    kestro::TnClientDataSet& cdsBaixa() { return FBaixa; }
    kestro::TnClientDataSet& cdsCCusto() { return FCCusto; }
    kestro::TnClientDataSet& cdsLFisico() { return FLFisico; }
    kestro::TnGerenteDBGrid& Gerente() { return FGerente; }

    // On its form, "Baixa Parcial" while the current row is a partial write-off (and no run is
    // filling the list).
    std::string Marcador();

    static constexpr const char* PaginaItens = "tabItens";

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;

private:
    std::string GetFiltroParams(kestro::db::NamedParams& valores);
    void CarregarAtivos();
    void CarregarBaixados();
    // The write-offs and latest shares of the listed items, for the panels below the list.
    void CarregarPaineis(const std::set<std::int64_t>& itens);
    void LimparDados();
    bool UsaCentroCusto();
    bool UsaLocalFisico();

    int FCodigoEmpresa = 0;
    kestro::Date FDataInicial, FDataFinal;
    bool FEmExecucao = false;
    kestro::TnClientDataSet FLista{"nClientDataSet"};
    kestro::TnClientDataSet FBaixa{"cdsBaixa"};
    kestro::TnClientDataSet FCCusto{"cdsCCusto"};
    kestro::TnClientDataSet FLFisico{"cdsLFisico"};
    kestro::TnGerenteDBGrid FGerente{FLista};
    kestro::TnGerenteDBGrid FGerenteGridBaixa{FBaixa};
    kestro::TnGerenteDBGrid FGerenteGridCCusto{FCCusto};
    kestro::TnGerenteDBGrid FGerenteGridLFisico{FLFisico};
};

} // namespace ovex
