/*
 * Points the base listing at the physical location by naming its code column, its table, the
 * classification and description columns and the heading, along with the panel's caption and
 * order. Everything here is a constant answer: the base does the work when Executar passes the
 * call on.
 */
#pragma once
// The general asset listing grouped by the allocation's Local Físico.
#include "relatorios/OvexDPRelacGeralBem.h"

namespace ovex {

class TOvexDPRelacGeralBemLocalFisico : public TOvexDPRelacGeralBem {
public:
    explicit TOvexDPRelacGeralBemLocalFisico(kestro::app::Context& context) : TOvexDPRelacGeralBem(context) {}
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void Executar() override { TOvexDPRelacGeralBem::Executar(); }
    std::string GetCampoCodigoLocal() const override { return "CODIGOLOCALFISICO"; }
    std::string GetTabelaConta() const override { return "LOCALFISICO"; }
    std::string GetClassifConta() const override { return "CLASSIFLOCALFISICO"; }
    std::string GetDescrConta() const override { return "DESCRLOCALFISICO"; }
    std::string GetDescAlocacao() const override { return "Local Físico"; }

protected:
    std::string CaptionVariante() const override { return "Relação Geral de Bens Local Físico"; }
    // The order departs most from the other variants: pRelacionarContaCtb moves up to second,
    // pCodigoLocal follows the acquisition dates, and pModelo stands between pDataInicial and
    // pDataFinal. The set of fourteen names is unchanged.
    std::vector<std::string> OrdemParametros() const override {
        return {"pFormaDeprec",
                "pRelacionarContaCtb",
                "pContaContabil",
                "pDataAquisicaoFinal",
                "pDataAquisicaoInicial",
                "pCodigoLocal",
                "pDataInicial",
                "pModelo",
                "pDataFinal",
                "pCodigoEstab",
                "pCodigoEmpresa",
                "pListarMesAMes",
                "pCodigoBem",
                "pTotalizaBensSemAdicao"};
    }
    // The same text as GetCampoCodigoLocal, but a separate literal, so a renamed column has to be
    // changed in both.
    std::string DicionarioCodigo() const override { return "CODIGOLOCALFISICO"; }
    bool EhContaContabil() const override { return false; }
    // Must match the layout name in GerarPrincAction, which is what the menu entry opens.
    std::string NomeRelatorioVariante() const override { return "OvexRRRelacGeralBemLocalFisico"; }
};

} // namespace ovex
