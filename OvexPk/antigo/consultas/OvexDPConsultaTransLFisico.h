#pragma once
// "Consulta das Transferências": the chains of transfers by physical location: the locations shares were moved into
// from the locations they came from.
#include "antigo/consultas/OvexDPConsultaTransferencia.h"

namespace ovex {

class TOvexDPConsultaTransLFisico : public TOvexDPConsultaTransferencia {
public:
    using TOvexDPConsultaTransferencia::TOvexDPConsultaTransferencia;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

protected:
    void CriarParametros() override;
    std::string GetNomeCampoCodigo() const override;
    std::string GetSqlCarregarObjeto() const override;
    std::string GetSqlTransferencia() const override;
    std::string GetRotuloCodigo() const override { return "Local Físico"; }
    std::string GetColunaEstab() const override { return "pctb.CODIGOESTAB"; }
};

} // namespace ovex
