/*
 * Three data modules on one base class cover two tables. Two of them work on the table of kinds,
 * one to maintain it and one to pick from it, and the third holds the amounts of a document. Each
 * overrides only the checks its own role needs.
 */
#pragma once
// The additional values of fiscal documents: the kinds of value (VALORADICIONAL) with their
// register and lookup, and the values of one document (DOCUMENTOVALORADICIONAL), a register shown
// under the asset's fiscal documents.
#include "kestro/data/DMClientDataSet.h"

#include <string>

namespace ovex {

class TOvexDMVALORADICIONAL : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDMVALORADICIONAL(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override { return "CODIGOVALORADICIONAL"; }

protected:
    // Refuses by throwing, so a caller must let the exception through for the deletion to be
    // abandoned.
    void nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) override;
};

// Shares its table with TOvexDMVALORADICIONAL but does not carry that class's usage check on
// deletion.
class TOvexDCVALORADICIONAL : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCVALORADICIONAL(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    int PegarTipoObjeto() const override { return 2; }
    std::string ChavePrimaria() const override { return "CODIGOVALORADICIONAL"; }
};

class TOvexDMDOCUMENTOVALORADICIONAL : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDMDOCUMENTOVALORADICIONAL(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    int PegarTipoObjeto() const override { return 1; }
    // The column order is the same as in KeyFields of the form definition.
    std::string ChavePrimaria() const override { return "CODIGODOCUMENTOFISCAL;CODIGOVALORADICIONAL"; }
    std::string PegarVerificaSelecao() const override { return "CODIGODOCUMENTOFISCAL"; }
    const std::string& TituloGrupoSeparador() const { return FTituloGrupoSeparador; }

protected:
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
    void ValidarDado() override;

private:
    // Empty until DepoisConfigurar fills it.
    std::string FTituloGrupoSeparador;
};

} // namespace ovex
