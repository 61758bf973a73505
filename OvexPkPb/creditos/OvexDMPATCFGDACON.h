#pragma once
// TOvexDMPATCFGDACON: the PIS/COFINS credit configuration of an asset (PATCFGDACON, one row), a
// detail page of the asset register. The rule decides which fields are enabled and required and
// the span it suggests; a change dated in a posted period is refused; the row is written together
// with the instalments it implies, which the credit page inside it shows.
#include "pack/bens/OvexDMPatBemDetalhe.h"

#include <string>

namespace ovex {

class TOvexDMPATCFGDACON : public pack::TOvexDMPatBemDetalhe {
public:
    explicit TOvexDMPATCFGDACON(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override;
    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override { return "CODIGOBEM"; }
    void Refresh(std::int64_t key) override;
    kestro::TnDMClientDataSet* GetDetalhe() const override { return FDMCredito; }

    const std::string& TituloDetalhe() const { return FTituloDetalhe; }
    // The end date the rule gives from the start date; written into DATAFINAL when it is empty
    // and may be suggested, else only returned. The zero date when the rule gives none.
    kestro::Date VerificaDataFinalCredito(int regra, std::int64_t codigoBem, kestro::Date dataInicial);

protected:
    void DataModuleCreate() override;
    void AntesConfigurar(kestro::TnFrmCadastro& form) override;
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
    void ConfigurarCampo(kestro::TnField* sender) override;
    void ValidarDado() override;
    void nClientDataSetAfterScroll(kestro::TnClientDataSet& ds) override;
    void nClientDataSetBeforePost(kestro::TnClientDataSet& ds) override;
    void nClientDataSetAfterPost(kestro::TnClientDataSet& ds) override;
    void nDataSetProviderAfterUpdateRecord(kestro::TnDelta& delta) override;

private:
    int Regra();
    std::int64_t Bem();
    void CriarCredito();
    void ConfigurarCamposDacon();
    void ConfigurarHabilitadoRequerido(const char* campo);
    void ValidarDatas();
    void ValidarContabilizacao();
    void ValidarValores();
    bool VerificaRecalcular();
    void PermitirPrimeiraLinha();

    bool FEnabledRequiredFields = false;
    bool FAlterarCreditos = false;
    int FCodigoEmpresa = 0;
    kestro::TnDMClientDataSet* FDMCredito = nullptr;
    std::string FTituloDetalhe;
};

} // namespace ovex
