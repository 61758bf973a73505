#pragma once
// "Consulta de Transferências por Bem": the transfers of one asset's allocations, in date order,
// with the destination of each (branch, account, cost centre, location).
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/process/DMPowerParamConsulta.h"

#include <memory>
#include <string>

namespace ovex {

// The transfer rows' columns, bound by name.
struct TMapTransf {
    kestro::TnField* CODIGOESTAB = nullptr;
    kestro::TnField* CONTACTB = nullptr;
    kestro::TnField* CODIGOCENTROCUSTO = nullptr;
    kestro::TnField* CODIGOLOCALFISICO = nullptr;
    kestro::TnField* DATATRANSF = nullptr;
    kestro::TnField* QUANTIDADE = nullptr;
    kestro::TnField* VALOR = nullptr;
    kestro::TnField* CODIGOEMPRESA = nullptr;
    template <class M> void Mapear(M& m) {
        m("CODIGOESTAB", CODIGOESTAB)("CONTACTB", CONTACTB)("CODIGOCENTROCUSTO", CODIGOCENTROCUSTO)(
            "CODIGOLOCALFISICO", CODIGOLOCALFISICO)("DATATRANSF", DATATRANSF)("QUANTIDADE", QUANTIDADE)(
            "VALOR", VALOR)("CODIGOEMPRESA", CODIGOEMPRESA);
    }
};

class TOvexDPConsultaTransferenciasBem : public kestro::TnDMPowerParamConsulta {
public:
    explicit TOvexDPConsultaTransferenciasBem(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string GetFormClass() const override { return "TOvexFMConsultaTransferenciasBem"; }
    void Executar() override;
    bool NadaAMostrar() override { return !FAbaVisivel; }
    // An open window reads the asset's transfers again when its movements change.
    void Refresh(std::int64_t) override { ExecutarNovamente(); }

    kestro::TnClientDataSet& Lista() { return cdsContaContabil; }
    kestro::TnGerenteDBGrid& GerenteContaContabil() { return FGerenteContaContabil; }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    void CarregarTransferenciaBemContaContabil();

    kestro::TnClientDataSet cdsContaContabil{"cdsContaContabil"};
    kestro::TnGerenteDBGrid FGerenteContaContabil{cdsContaContabil};
    std::unique_ptr<TMapTransf> FTransferencia;
    bool FAbaVisivel = false;
};

} // namespace ovex
