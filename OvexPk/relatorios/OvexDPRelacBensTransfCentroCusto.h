/*
 * Adapts the shared transferred-assets report by supplying nothing but names: the allocation
 * column CODIGOCENTROCUSTO, the transfer and allocation tables, their key field, and the texts for
 * caption, report and code label. Executar hands straight over to the base class, so a change to
 * how the report runs belongs there and not here.
 */
#pragma once
// The transferred assets shown and filtered by the allocation's Centro de Custo.
#include "relatorios/OvexDPRelacBensTransf.h"

namespace ovex {

class TOvexDPRelacBensTransfCentroCusto : public TOvexDPRelacBensTransf {
public:
    explicit TOvexDPRelacBensTransfCentroCusto(kestro::app::Context& context)
        : TOvexDPRelacBensTransf(context) {}
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void Executar() override { TOvexDPRelacBensTransf::Executar(); }
    std::string GetCampoCodigoLocal() const override { return "CODIGOCENTROCUSTO"; }
    std::string GetTabelaTransf() const override { return "PATTRANSFBEMCONTACONTABIL"; }
    std::string GetTabelaAlocacao() const override { return "PATBEMCONTACONTABIL"; }
    std::string GetCampoChave() const override { return "CODIGOBEMCONTACONTABIL"; }

protected:
    std::string CaptionVariante() const override { return "Relação de Bens Transferidos - Centro de Custo"; }
    std::string NomeRelatorioVariante() const override { return "OvexRRBensTransfCentroCusto"; }
    // Same text as GetCampoCodigoLocal; a change to one of the two needs a look at the other.
    std::string DicionarioCodigo() const override { return "CODIGOCENTROCUSTO"; }
    std::string RotuloCodigo() const override { return "C. Custo"; }
};

} // namespace ovex
