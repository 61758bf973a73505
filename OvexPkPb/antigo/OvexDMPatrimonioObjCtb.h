#pragma once
// TOvexDMPatrimonioObjCtb: the register of the legacy items. An item places an object (its header
// in PATRIMONIOOBJ: kind, plate, warranty, description) in one branch and ledger account with its
// own quantity, value, charge percentage and accumulated charge. The register keeps the header in
// step inside the item's own write, suggests numbers, rates and the accumulated charge, refuses
// changes that calculated months, write-offs or items made from this one depend on, and after a
// save opens the item's shares over cost centres and locations when the company uses them.
#include "pack/antigo/CadastroObjetoCtb.h"

#include "kestro/core/Date.h"
#include "kestro/data/DMClientDataSet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovex {

// The register's columns, in the order of its select; the item lookup shows some of them.
std::vector<kestro::TnFieldDefinition> CamposPatrimonioObjCtb();

class TOvexDMPatrimonioObjCtb : public kestro::TnDMClientDataSet, public pack::IOvexCadastroObjetoCtb {
public:
    explicit TOvexDMPatrimonioObjCtb(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa"; }
    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB"; }

    // The written-off state of the current item ("Vendido em: 10/05/2024"), empty when it is active.
    std::string MontarTextoAux() override;
    // Opens a share register of the current item ("TOvexDMPatrimonioObjCCusto" or
    // "TOvexDMPatrimonioObjLFisico") modally, for that item only.
    void ExibirDMAuxiliar(const std::string& className) override;
    // Clears the field the person is on and suggests it again.
    void actRecalcularCampo();
    // The company posts charges per item (CFGEMPRESAPAT.TIPOCONTABILIZACAO = 2).
    bool GetContabilizaPorItem();
    std::int64_t UltimoCodigoObjeto() const { return FCodigoPatObj; }
    // Forgets what is cached per company: the next header code is checked against the table again.
    void LimparChaveConfig();

protected:
    // The item's account is chosen among the fixed-asset accounts of the chart.
    std::string DepoisCriarFiltro(std::string_view field, const std::string& filtro) override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
    void ConfigurarCampo(kestro::TnField* sender) override;
    void ConfigurarAutoValor() override;
    void ValidarDado() override;

    // An item belongs to a company configured for the module: without it nothing is inserted.
    void nClientDataSetBeforeInsert(kestro::TnClientDataSet& ds) override;
    void nClientDataSetAfterPost(kestro::TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) override;
    void nDataSetProviderBeforeUpdateRecord(kestro::TnDelta& delta, bool& applied) override;
    void nDataSetProviderAfterUpdateRecord(kestro::TnDelta& delta) override;

private:
    int Empresa() const;
    int Estab() const;
    std::int64_t Conta() const;
    bool ContaComEncargo();
    kestro::Date InicioExercicio() const;
    bool UsaGarantia() const;
    bool Apurado(kestro::Date data) const;
    void SugerirEncargoAcumulado(kestro::TnField& field);
    void ValidarConta();
    void actBaixarItem();
    // A movement of the current item (a process created by name), in its window, for that item.
    void AbrirProcessoDoItem(const char* classe, kestro::app::TnAction* acao);
    void ValidarNumeracao();
    void ValidarAlteracao();
    void VerificarAlteracaoCabecalho();
    const kestro::TnField* PrimeiroCampoProtegidoAlterado() const;

    // Header writes, in the item's own transaction.
    std::int64_t GetCodigoObj(int empresa);
    std::int64_t InserirObjetoPat(const kestro::TnDelta& delta);
    void AlterarObjetoPat(const kestro::TnDelta& delta);
    void ExcluirObjetoPat(const kestro::TnDelta& delta);

    bool FMostrarDMAux = true;
    kestro::app::TnAction* FAcaoBaixar = nullptr;
    bool FAtualizarCabecalho = false;
    std::int64_t FCodigoPatObj = 0;
    std::string FChaveConfigObj;
    std::string FChaveContabilizaItem;
    bool FContabilizaPorItem = false;
    std::string FUltimoCampo;
};

} // namespace ovex
