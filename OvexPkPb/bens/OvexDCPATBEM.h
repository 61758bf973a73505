#pragma once
// TOvexDCPATBEM: the asset lookup every field that picks an asset uses. Lost, sold, returned and
// merged assets are its inactive rows; each row carries "number - addition - description".
#include "pack/bens/CadastroBem.h"

#include "kestro/data/DMClientDataSet.h"

#include <string>

namespace ovex {

class TOvexDCPATBEM : public kestro::TnDMClientDataSet, public pack::IConsultaInativos {
public:
    explicit TOvexDCPATBEM(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CODIGOEMPRESA"; }
    int PegarTipoObjeto() const override { return 2; }
    std::string ChavePrimaria() const override { return "CODIGOBEM"; }

    // What the inactive-rows grid is told: kind 3, the status columns and the status values
    // that make a row inactive (lost, sold, returned, merged).
    int TipoInativo() const override { return 3; }
    std::string CamposBaixa() const override { return "SITUACAO;DATASITUACAO"; }
    std::string FiltroBaixados() const override { return "1;2;7;3"; }
    std::string FormClass() const override { return "TnFrmConGridInativo"; }
    bool Inativo() override;

protected:
    void DataModuleCreate() override;
    void AntesConfigurar(kestro::TnFrmCadastro& form) override;
    void nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) override;
};

} // namespace ovex
