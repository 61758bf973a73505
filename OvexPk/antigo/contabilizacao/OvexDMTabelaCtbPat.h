#pragma once
// "Contabilização": the legacy posting table of a company's asset account and branch. The key
// stands above three pages (charges, movements, PIS and COFINS credits) of posting lines, each an
// account, a standard history shown with its text and a complement written with its tokens. An
// account without charges leaves its charge lines off; every account named must be an analytic
// one of the company's chart, the key's a fixed-asset account.
#include "kestro/data/DMClientDataSet.h"

#include <string>

namespace ovex {

class TOvexDMTabelaCtbPat : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDMTabelaCtbPat(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa"; }
    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CONTACTB;CODIGOESTAB"; }

    // The previous and next page (wrapping round), into its first enabled field.
    void AbaAnterior() { MudarAba(-1); }
    void ProximaAba() { MudarAba(1); }
    // The history text of a line's history field, as the complement's editor shows it.
    std::string GetHistorico(const std::string& campoHistorico);

protected:
    void DataModuleCreate() override;
    void AntesConfigurar(kestro::TnFrmCadastro& form) override;
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
    void ConfigurarCampo(kestro::TnField* sender) override;
    void ValidarDado() override;
    void nClientDataSetAfterScroll(kestro::TnClientDataSet& ds) override;

private:
    void MudarAba(int passo);
    void AplicarEstados(bool forcar);
    std::string FChaveConfig;
};

} // namespace ovex
