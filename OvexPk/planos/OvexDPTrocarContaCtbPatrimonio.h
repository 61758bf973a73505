#pragma once
// "Trocar Contas Contábeis dos Itens": the accounts of one group of the company's chart, each
// with the account that takes its place; saving replaces the old accounts by the new ones in
// every asset and posting table of both structures and takes the old accounts out of the chart,
// all in one transaction. Then, when every account in use was replaced, the whole group may go,
// in a transaction of its own.
#include "kestro/process/DMPowerParamTab.h"

#include <cstdint>
#include <string>

namespace ovex {

class TOvexDPTrocarContaCtbPatrimonio : public kestro::TnDMPowerParamTab {
public:
    using TnDMPowerParamTab::TnDMPowerParamTab;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const { return "CodigoEmpresa"; }
    void ValidarDado() override;
    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    void CriarCampos();
    void CarregarPlanoEspec();
    std::int64_t PegarNovaConta(const std::string& descricao);
    void ValidarNovaConta(kestro::TnClientDataSet& ds);
    // Removes the account from the chart, refused while anything in the database still uses it.
    long long ExcluirConta(std::int64_t conta);
    void ExcluirGrupo();
    // The group's accounts: the group's own classification and those beneath it.
    std::string CondicaoGrupo(const char* coluna, bool dentro) const;
    std::string Grupo() const;

    int FCodigoEmpresa = 0;
    bool FCarregando = false;
};

} // namespace ovex
