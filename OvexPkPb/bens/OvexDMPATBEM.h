#pragma once
// TOvexDMPATBEM: the asset register of the current structure (PATBEM). One row is an asset
// number of the company with its addition (0 is the asset itself). The register numbers new
// rows, locks the identity and value fields once the asset moved, was merged or is posted,
// checks every row before it is written, carries a new number to the other additions in the
// same transaction as the row, and around its own fields keeps the asset's detail pages told
// which asset is on screen.
#include "pack/bens/CadastroBem.h"
#include "pack/bens/OvexDMPatBemDetalhe.h"
#include "pack/bens/ServicosBem.h"

#include "kestro/app/Action.h"
#include "kestro/data/DMClientDataSet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovex {

class TOvexDMPATBEM : public kestro::TnDMClientDataSet, public pack::IOvexCadastroBem {
public:
    explicit TOvexDMPATBEM(kestro::app::Context& context);
    ~TOvexDMPATBEM() override;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa"; }
    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override { return "CodigoEmpresa;CODIGOBEM"; }
    void Refresh(std::int64_t key) override;

    // --- numbering
    // The company's next free asset number.
    std::int64_t PegarProximoNumeroBem() override;
    // The next addition of the row's asset number; 0 for a number without rows.
    int PegarNumeroDaAdicao();

    // --- settings handed to the web client
    std::string PegarJsonConfigExtra() override;

    // --- form: detail pages, status line and toolbar
    // Titles of the detail pages in order of creation, with or without accelerators.
    const std::vector<std::string>& TitulosDetalhes() const override { return FTitulos; }
    const std::string& TituloGrupo() const { return FTituloGrupo; }
    // The pages the register keeps in step with the asset; those whose class is not loaded are
    // shown by the form as not available and are not here.
    const std::vector<pack::TOvexDMPatBemDetalhe*>& Detalhes() const override { return FDetalhes; }
    void PrepararDetalhes() override;
    // The status line beside the asset code, by SITUACAO and DATASITUACAO.
    std::string PegarDescrisaoStatusIten();
    const std::string& TextoStatus() const override { return FTextoStatus; }
    // The toolbar buttons of the register's form (none in the web-served installation or before
    // the form exists).
    const kestro::app::ActionList& AcoesBem() const override;
    void actDuplicarBem();
    void actDuplicarAdicao();
    // The fiscal-entry lookup's filter with the acquisition date added: only entries of that day.
    std::string DoDepoisCriarFiltro(const std::string& filtro) override;
    // Opens a per-asset consultation (a process created by name) on the current asset.
    void ExibirConsulta(const std::string& className);
    // Opens a movement process (write-off, transfer, their cancellations) on the current asset and,
    // when it closes, shows the asset again as the movement left it.
    void AbrirMovimento(const std::string& className);

protected:
    void DataModuleCreate() override;
    void DataModuleDestroy() override;
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
    void ConfigurarCampo(kestro::TnField* sender) override;
    void ValidarDado() override;
    std::string DepoisCriarFiltro(std::string_view field, const std::string& filtro) override;

    // An asset belongs to a company configured for the module: without it nothing is inserted.
    void nClientDataSetBeforeInsert(kestro::TnClientDataSet& ds) override;
    void nClientDataSetAfterInsert(kestro::TnClientDataSet& ds) override;
    void nClientDataSetBeforePost(kestro::TnClientDataSet& ds) override;
    void nClientDataSetAfterPost(kestro::TnClientDataSet& ds) override;
    void nClientDataSetAfterCancel(kestro::TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) override;
    void nClientDataSetAfterScroll(kestro::TnClientDataSet& ds) override;
    void nDataSetProviderAfterUpdateRecord(kestro::TnDelta& delta) override;

    // The duplication service of a whole asset; not part of this library.
    virtual void DuplicarBem(std::int64_t codigoBem);

private:
    // numbering and field rules
    void VerificaADICAO();
    bool MudouNumeroBem();
    bool JaExisteAdicaoCadastrada(std::int64_t numero, int adicao);
    bool PodeAlterarIdentidade(std::int64_t codigoBem, const kestro::Value& aquisicao);
    void HabilitarDesabilitarCamposBemMovimentacao();
    void HabilitarDesabilitarDataIncorporacao();
    void ConfigurarCamposEmpresa();
    // checks
    void ValidarChapeira();
    void VerificaPeriodoContabilizado();
    void ValidarGrupo();
    void ValidarIdentidadeBloqueada();
    void ValidarNumeracao();
    void ValidarTrocaTipoLancamento();
    void ValidarExclusao();
    void AtualizarNumeroBemAdicoes(const kestro::TnDelta& delta);
    void CadastrarDocumentoFiscal(const kestro::TnDelta& delta);
    // form
    void CriarDetalhePagina(const std::string& className, const std::string& titulo);
    void PrepararDetalhe(pack::TOvexDMPatBemDetalhe& page);
    void CriarBotoes(kestro::TnFrmCadastro& form);
    void ConfigurarStatusIten();

    int Empresa();
    std::int64_t CodigoBemAtual();
    pack::TOvexServicosBem Servicos() { return pack::TOvexServicosBem(GetContext()); }

    std::int64_t FCodigoBem = 0; // the asset to return to after its additions were renumbered
    bool FEmManutencao = false;
    std::vector<std::string> FTitulos;
    std::string FTituloGrupo;
    std::vector<pack::TOvexDMPatBemDetalhe*> FDetalhes; // owned by the register's detail pages
    std::string FTextoStatus;
    kestro::app::ActionList FSemBotoes;
};

} // namespace ovex
