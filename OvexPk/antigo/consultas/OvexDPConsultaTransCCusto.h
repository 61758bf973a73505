#pragma once
// "Consulta das Transferências": the chains of transfers by cost centre: the centres shares were moved into from
// the centres they came from.
#include "antigo/consultas/OvexDPConsultaTransferencia.h"

namespace ovex {

class TOvexDPConsultaTransCCusto : public TOvexDPConsultaTransferencia {
public:
    using TOvexDPConsultaTransferencia::TOvexDPConsultaTransferencia;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

protected:
    void CriarParametros() override;
    std::string GetNomeCampoCodigo() const override;
    std::string GetSqlCarregarObjeto() const override;
    std::string GetSqlTransferencia() const override;
    std::string GetRotuloCodigo() const override { return "Centro de Custo"; }
    std::string GetColunaEstab() const override { return "pctb.CODIGOESTAB"; }
};

} // namespace ovex
