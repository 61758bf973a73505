#pragma once
// TOvexDMPATCFGBEM: the depreciation configurations of an asset (PATCFGBEM), a detail page of the
// asset register. It enables the fields the chosen method uses, suggests rate, values and the
// opening charge, checks the configuration against the asset's others, its movements and posted
// periods, keeps the asset's posting type in step, and writes the row together with the end
// dates, the allocations' corporate values and the charges it implies.
#include "pack/encargos/Configuracao.h"
#include "pack/bens/OvexDMPatBemDetalhe.h"
#include "pack/config/UtilControleConfiguracaoPat.h"

#include <memory>
#include <string>
#include <vector>

namespace ovex {

// The columns of PATCFGBEM as the page and its lookup show them.
std::vector<kestro::TnFieldDefinition> CamposPatCfgBem();

class TOvexDMPATCFGBEM : public pack::TOvexDMPatBemDetalhe {
public:
    explicit TOvexDMPATCFGBEM(kestro::app::Context& context);
    ~TOvexDMPATCFGBEM() override;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override;
    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOBEM;CODIGOCFGBEM"; }
    std::string PegarJsonConfigExtra();
    // Skipped in import mode and in the web-served installation; otherwise the framework's
    // refresh, then the page's company read again (a company switch moves its checks along).
    void Refresh(std::int64_t key) override;
    bool PodeFecharCadastro() override { return false; }
    // A row being inserted or edited is saved; a refusal keeps the page open.
    bool onCloseQueryEvent() override;

    const std::string& TituloGrupoSeparador() const { return FTituloGrupoSeparador; }
    // The information label: "Novo Valor Residual em dd/mm/yyyy" for a configuration whose
    // residual value was changed, else empty.
    std::string TextoInformacao() const;
    // The "Reavaliar" button: the revaluation of the row's asset, then the page read again.
    void Reavaliar();
    // The annual rate of the asset's ledger account.
    double GetPercentualEncargo(int empresa, std::int64_t codigoBem);

protected:
    void DataModuleCreate() override;
    void DataModuleDestroy() override;
    void AntesConfigurar(kestro::TnFrmCadastro& form) override;
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
    void ConfigurarCampo(kestro::TnField* sender) override;
    void ValidarDado() override;

    void nClientDataSetAfterScroll(kestro::TnClientDataSet& ds) override;
    void nClientDataSetAfterInsert(kestro::TnClientDataSet& ds) override;
    void nClientDataSetBeforeEdit(kestro::TnClientDataSet& ds) override;
    void nClientDataSetBeforePost(kestro::TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) override;
    void nDataSetProviderAfterUpdateRecord(kestro::TnDelta& delta) override;

private:
    int Metodo() const;
    int Tipo() const;
    std::int64_t Bem();
    bool VerificarContabilizaItem();
    std::int64_t GetContaContabilBem(std::int64_t codigoBem);
    bool EhPrimeiraCFGSocietaria(std::int64_t codigoBem, int metodo, int tipo);
    bool PossuiConfiguracao(bool fiscal, std::int64_t codigoBem);
    bool PossuiContabilizacao(kestro::Date data);
    bool PossuiMovimento(kestro::Date data);
    bool SoAlterouContaCtb();
    pack::ConfiguracaoPtr PegarObjetoConfiguracaoFake();

    void ConfigurarHabilitadoRequerido(const char* campo, bool condicao, bool podeLimpar = true);
    void AtualizarRotuloValorSocietario();

    void ValidarConfiguracaoNaMesmaData();
    void ValidarConfiguracaoEmDataSuperior();
    void ValidarConfiguracaoSocietariaMultipla();
    void ValidarConfiguracaoSocietariaDuplicada();
    void ValidarConfiguracaoUnidadesProduzidas();
    void ValidarDataDepreciacaoAnteriorAquisicao();
    void ValidarDataInicialConfiguracao();
    void ValidarConfiguracaoTipoContabilizacao();

    std::unique_ptr<pack::TnUtilControleConfiguracaoPat> FControleConfiguracaoPat;
    int FCodigoEmpresa = 0;
    std::string FTituloGrupoSeparador;
    // The posting-type change the question agreed to, written with the row.
    int FNovoTipoLancamento = 0;
};

} // namespace ovex
