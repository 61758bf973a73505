/*
 * Supplies the base listing with what makes it work by cost centre: the code column, the table,
 * its classification and description columns, the heading text, and the panel's caption and
 * parameter order. It keeps no state and does no work of its own, since Executar hands straight
 * over to the base.
 */
#pragma once
// The general asset listing grouped by the allocation's Centro de Custo.
#include "relatorios/OvexDPRelacGeralBem.h"

namespace ovex {

class TOvexDPRelacGeralBemCentroCusto : public TOvexDPRelacGeralBem {
public:
    explicit TOvexDPRelacGeralBemCentroCusto(kestro::app::Context& context) : TOvexDPRelacGeralBem(context) {}
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void Executar() override { TOvexDPRelacGeralBem::Executar(); }
    // This getter and the four below are pure in the base, so the class could not be instantiated
    // if one were missing.
    std::string GetCampoCodigoLocal() const override { return "CODIGOCENTROCUSTO"; }
    std::string GetTabelaConta() const override { return "CENTROCUSTO"; }
    std::string GetClassifConta() const override { return "CLASSIFCENTROCUSTO"; }
    std::string GetDescrConta() const override { return "DESCRCENTROCUSTO"; }
    std::string GetDescAlocacao() const override { return "Centro de Custo"; }

protected:
    std::string CaptionVariante() const override { return "Relação Geral de Bens Centro Custo"; }
    // The three variants return the same fourteen names and differ only in their order; here
    // pTotalizaBensSemAdicao comes last.
    std::vector<std::string> OrdemParametros() const override {
        return {"pFormaDeprec",
                "pCodigoLocal",
                "pContaContabil",
                "pDataAquisicaoFinal",
                "pDataAquisicaoInicial",
                "pDataFinal",
                "pDataInicial",
                "pModelo",
                "pCodigoEstab",
                "pCodigoEmpresa",
                "pRelacionarContaCtb",
                "pListarMesAMes",
                "pCodigoBem",
                "pTotalizaBensSemAdicao"};
    }
    std::string DicionarioCodigo() const override { return "CODIGOCENTROCUSTO"; }
    bool EhContaContabil() const override { return false; }
    // Must stay the same text as the layout given to AddAcaoRelatorio in GerarPrincAction, since
    // that entry opens the process by this name.
    std::string NomeRelatorioVariante() const override { return "OvexRRRelacGeralBemCentroCusto"; }
};

} // namespace ovex
