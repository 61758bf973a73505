#pragma once
// "Consulta das Transferências": the chains of transfers by ledger account: items made by a transfer from
// their origin item.
#include "antigo/consultas/OvexDPConsultaTransferencia.h"

namespace ovex {

class TOvexDPConsultaTransCCtb : public TOvexDPConsultaTransferencia {
public:
    using TOvexDPConsultaTransferencia::TOvexDPConsultaTransferencia;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

protected:
    void CriarParametros() override;
    std::string GetNomeCampoCodigo() const override;
    std::string GetSqlCarregarObjeto() const override;
    std::string GetSqlTransferencia() const override;
    std::string GetRotuloCodigo() const override { return "Conta Contábil"; }
};

} // namespace ovex
