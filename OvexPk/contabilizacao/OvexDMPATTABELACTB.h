#pragma once
// "Tabela Contábil Patrimonial": one accounting table per company and asset account, whose lines
// (a detail page) say which entries the monthly posting generates for the assets of the account.
#include "kestro/data/DMClientDataSet.h"

#include <string>

namespace ovex {

class TOvexDMPATTABELACTB : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDMPATTABELACTB(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CODIGOEMPRESA"; }
    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CONTACTB"; }

    // Checks every line of the current table for its book and shows what it found; gives the text.
    std::string ValidarRegrasContabeis();
    // Opens the copy of another table's lines into the current one.
    void DuplicarConfiguracoes();

protected:
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
    void nClientDataSetBeforePost(kestro::TnClientDataSet& ds) override;
    void nClientDataSetAfterPost(kestro::TnClientDataSet& ds) override;

private:
    bool FInserindo = false;
};

} // namespace ovex
