#pragma once
// TOvexDMPATBEMCONTACONTABIL: the allocation page of the asset register. Each row places part of
// the asset's quantity and value in a branch, ledger account and, where the company uses them, a
// cost centre and a physical location, from the acquisition date on. The page suggests what is
// still to allocate, keeps running totals against the asset, refuses changes that movements or
// postings depend on, and has the asset's charges and credits regenerated in the same
// transaction as the row it writes.
#include "pack/bens/OvexDMPatBemDetalhe.h"

#include <string>
#include <vector>

namespace ovex {

// The columns of PATBEMCONTACONTABIL as the page and its lookup show them.
std::vector<kestro::TnFieldDefinition> CamposPatBemContaContabil();

class TOvexDMPATBEMCONTACONTABIL : public pack::TOvexDMPatBemDetalhe {
public:
    explicit TOvexDMPATBEMCONTACONTABIL(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override;
    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOBEM;CODIGOBEMCONTACONTABIL"; }

    void CarregarInfoLancamentoBem() override;
    // The allocated value equals the asset's, to the cent.
    bool PodeFecharCadastro() override;
    // Asks, when the totals differ from the asset's, whether to leave them so.
    bool onCloseQueryEvent() override;
    std::string PegarJsonConfigExtra();

    int QuantidadeLancada() const { return FQuantidadeLancada; }
    double ValorLancado() const { return FValorLancado; }
    const std::string& TituloGrupoSeparador() const { return FTituloGrupoSeparador; }

protected:
    void DataModuleCreate() override;
    void AntesConfigurar(kestro::TnFrmCadastro& form) override;
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
    void ConfigurarCampo(kestro::TnField* sender) override;
    void ValidarDado() override;

    void nClientDataSetBeforeEdit(kestro::TnClientDataSet& ds) override;
    void nClientDataSetBeforePost(kestro::TnClientDataSet& ds) override;
    void nClientDataSetAfterPost(kestro::TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) override;
    void nClientDataSetAfterDelete(kestro::TnClientDataSet& ds) override;
    void nDataSetProviderAfterUpdateRecord(kestro::TnDelta& delta) override;

private:
    // Whether the asset has a PIS/COFINS credit configuration, whose credits follow its allocations.
    bool PossuiCfgCredito(std::int64_t codigoBem);
    std::int64_t Bem();
    bool JapossuiCFG(std::int64_t codigoBem);
    bool PossuiContabilizacao();
    void ValidarMovimentacao();
    void ValidarAnalitico(const char* campo, const char* tabela, const char* coluna, const char* mensagem);
    // -1 below the asset's value, 0 equal, 1 above, in cents.
    int CompararTotais() const;
    // The totals question; true to go on.
    bool ConfirmarTotais();
    void HabilitarCampos();

    int FQuantidadeLancada = 0;
    double FValorLancado = 0;
    std::string FTituloGrupoSeparador;
};

} // namespace ovex
