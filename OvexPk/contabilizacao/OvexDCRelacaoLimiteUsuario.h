#pragma once
// "Relação de Limites para Lançamentos Contábeis": the users' posting window of every configured
// company, empty windows included.
#include "kestro/data/DMClientDataSet.h"

namespace ovex {

class TOvexDCRelacaoLimiteUsuario : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCRelacaoLimiteUsuario(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return ""; }
    int PegarTipoObjeto() const override { return 2; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA"; }

protected:
    void AntesConfigurar(kestro::TnFrmCadastro& form) override;
};

} // namespace ovex
