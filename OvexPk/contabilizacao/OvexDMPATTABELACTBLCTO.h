#pragma once
// "Tabela Contábil Patrimonial - Lançamento Contábil": the lines of an accounting table. A line's
// value rule is parsed when the line is saved, never first at posting time: a malformed rule is
// refused with where it breaks, a rule of the wrong book or of two events with why.
#include "pack/contabilizacao/RegraBaseCalculo.h"

#include "kestro/data/DMClientDataSet.h"

#include <memory>
#include <string>

namespace ovex {

class TOvexDMPATTABELACTBLCTO : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDMPATTABELACTBLCTO(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CODIGOEMPRESA"; }
    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CONTACTB;SEQ"; }

    // The standard history's text for the line's CODIGOHISTCTB ("" when empty).
    std::string GetHistorico();

protected:
    void DataModuleCreate() override;
    void DataModuleDestroy() override;
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
    void ConfigurarCampo(kestro::TnField* sender) override;
    void ValidarDado() override;

private:
    void ConfigurarLote();
    std::unique_ptr<pack::TValidadorRegraContabil> FValidador;
    std::unique_ptr<pack::TnDMRegraBaseCalculo> FRegras;
};

} // namespace ovex
