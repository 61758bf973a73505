#pragma once
// By-name views of the movement rows of the current structure: the write-offs per allocation, the
// operation headers and the assets as the split sees them. They exist for the rights screen, the
// custom consultation and code that opens them by class name. The rows are written only by the
// write-off, transfer and split processes (which regenerate the charges), so these views never
// insert, change or delete.
#include "kestro/data/DMClientDataSet.h"

namespace ovex {

class TOvexDMMovimentoSomenteLeitura : public kestro::TnDMClientDataSet {
public:
    static constexpr const char* MsgSomenteLeitura =
        "Os movimentos são gravados somente pelos processos de baixa, transferência e desmembramento.";
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
    void nClientDataSetBeforeInsert(kestro::TnClientDataSet&) override;
    void nClientDataSetBeforeEdit(kestro::TnClientDataSet&) override;
    void nClientDataSetBeforeDelete(kestro::TnClientDataSet&) override;
    void ValidarDado() override;
};

class TOvexDMPatBaixaBemContaContabil : public TOvexDMMovimentoSomenteLeitura {
public:
    explicit TOvexDMPatBaixaBemContaContabil(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string ChavePrimaria() const override { return "CODIGOBAIXABEMCONTACONTABIL"; }
    int PegarTipoObjeto() const override { return 1; }
};

class TOvexDMPatControleOperacao : public TOvexDMMovimentoSomenteLeitura {
public:
    explicit TOvexDMPatControleOperacao(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string ChavePrimaria() const override { return "CODIGOCONTROLEOPERACAO"; }
    int PegarTipoObjeto() const override { return 1; }
};

class TOvexDMDesmembrarBem : public TOvexDMMovimentoSomenteLeitura {
public:
    explicit TOvexDMDesmembrarBem(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string ChavePrimaria() const override { return "CodigoBem"; }
    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa"; }
    int PegarTipoObjeto() const override { return 1; }
};

} // namespace ovex
