/*
 * Adapts the shared transferred-assets report by supplying nothing but names: the allocation
 * column CODIGOLOCALFISICO, the transfer and allocation tables, their key field, and the texts for
 * caption, report and code label. Executar hands straight over to the base class, so a change to
 * how the report runs belongs there and not here.
 */
#pragma once
// The transferred assets shown and filtered by the allocation's Local Físico.
#include "relatorios/OvexDPRelacBensTransf.h"

namespace ovex {

class TOvexDPRelacBensTransfLocalFisico : public TOvexDPRelacBensTransf {
public:
    explicit TOvexDPRelacBensTransfLocalFisico(kestro::app::Context& context)
        : TOvexDPRelacBensTransf(context) {}
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void Executar() override { TOvexDPRelacBensTransf::Executar(); }
    std::string GetCampoCodigoLocal() const override { return "CODIGOLOCALFISICO"; }
    std::string GetTabelaTransf() const override { return "PATTRANSFBEMCONTACONTABIL"; }
    std::string GetTabelaAlocacao() const override { return "PATBEMCONTACONTABIL"; }
    std::string GetCampoChave() const override { return "CODIGOBEMCONTACONTABIL"; }

protected:
    std::string CaptionVariante() const override { return "Relação de Bens Transferidos - Local Físico"; }
    std::string NomeRelatorioVariante() const override { return "OvexRRBensTransfLocalFisico"; }
    // Same text as GetCampoCodigoLocal; a change to one of the two needs a look at the other.
    std::string DicionarioCodigo() const override { return "CODIGOLOCALFISICO"; }
    std::string RotuloCodigo() const override { return "Local"; }
};

} // namespace ovex
