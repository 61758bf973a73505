/*
 * Answers the base listing's questions for the accounting account: which column holds the code,
 * which table and columns describe it, what the heading says and how the panel is laid out. The
 * run itself is the base's, and nothing is stored here.
 */
#pragma once
// The general asset listing grouped by the allocation's Conta Contábil.
#include "relatorios/OvexDPRelacGeralBem.h"

namespace ovex {

class TOvexDPRelacGeralBemContaContabil : public TOvexDPRelacGeralBem {
public:
    explicit TOvexDPRelacGeralBemContaContabil(kestro::app::Context& context)
        : TOvexDPRelacGeralBem(context) {}
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void Executar() override { TOvexDPRelacGeralBem::Executar(); }
    std::string GetCampoCodigoLocal() const override { return "CONTACTB"; }
    std::string GetTabelaConta() const override { return "PLANOESPEC"; }
    std::string GetClassifConta() const override { return "CLASSIFCONTA"; }
    std::string GetDescrConta() const override { return "DESCRCONTA"; }
    std::string GetDescAlocacao() const override { return "Conta Contábil"; }

protected:
    std::string CaptionVariante() const override { return "Relação Geral de Bens Conta Contábil"; }
    // Holds the same fourteen parameters as the cost-centre variant, with one moved:
    // pTotalizaBensSemAdicao is ninth, right after pModelo, instead of last.
    std::vector<std::string> OrdemParametros() const override {
        return {"pFormaDeprec",           "pCodigoLocal", "pContaContabil", "pDataAquisicaoFinal",
                "pDataAquisicaoInicial",  "pDataFinal",   "pDataInicial",   "pModelo",
                "pTotalizaBensSemAdicao", "pCodigoEstab", "pCodigoEmpresa", "pRelacionarContaCtb",
                "pListarMesAMes",         "pCodigoBem"};
    }
    std::string DicionarioCodigo() const override { return "CONTACTB"; }
    // This is the one variant that answers true; the base's default and the other two answer
    // false.
    bool EhContaContabil() const override { return true; }
    // Repeats the layout name passed to AddAcaoRelatorio, so the two must change together.
    std::string NomeRelatorioVariante() const override { return "OvexRRRelacGeralBemContaContabil"; }
};

} // namespace ovex
