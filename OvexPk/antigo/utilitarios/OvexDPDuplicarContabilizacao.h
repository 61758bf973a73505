#pragma once
// "Duplicar Contabilização": copies the legacy posting table (TABELACTBPAT) of one company and
// branch to other branches of the same or of other companies. Missing rows are inserted and, when
// asked, existing ones overwritten. A destination is refused, with every reason listed, when its
// company has no asset-module configuration or an account the copy uses is deactivated there or
// missing from its chart. Each destination branch is written in a transaction of its own: a
// refused or failed branch is left as it was and the others go on.
#include "kestro/process/DMPowerParam.h"

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

namespace kestro {
class Value;
class TnClientDataSet;
class TnMsgNode;
} // namespace kestro

namespace ovex {

class TOvexDPDuplicarContabilizacao : public kestro::TnDMPowerParam {
public:
    explicit TOvexDPDuplicarContabilizacao(kestro::app::Context& context);
    ~TOvexDPDuplicarContabilizacao() override;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void Executar() override;

    void SetAlterarDestino(bool v) { FAlterarDestino = v; }
    void SetCodigoEmpresaOrigem(int v) { FCodigoEmpresaOrigem = v; }
    void SetCodigoEstabOrigem(int v) { FCodigoEstabOrigem = v; }
    void SetTotalAlterado(int v) { FTotalAlterado = v; }
    void SetTotalInserido(int v) { FTotalInserido = v; }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    // What a destination company holds of the accounts the copy uses, read once per company.
    struct ContasDestino {
        bool Configurada = false;
        std::vector<std::int64_t> Desativadas; // in the order the copy meets them
        std::vector<std::int64_t> Ausentes;
    };

    void CarregarContabilizacaoOrigem();
    void CarregarEmpresasDest();
    void CarregarContabilizacaoDestino();
    // Whether the current source row goes to the current destination; counts it.
    bool ValidarContaContabil(int empresa, int estab);
    // The accounts the copy uses: the rows' own, then those of their posting lines.
    const std::vector<std::int64_t>& GetFiltroContasDestino();
    const ContasDestino& ChecarEmpresa(int empresa, const kestro::Value& padrao);
    bool ValidarContasDesativadas(const ContasDestino& contas, kestro::TnMsgNode* no);
    bool ValidarPlanoEspecifico(const ContasDestino& contas, kestro::TnMsgNode* no);
    void Liberar();

    std::unique_ptr<kestro::TnClientDataSet> cdsGravar;
    std::unique_ptr<kestro::TnClientDataSet> curContabOrigem;
    // The keys (company, branch, account) of the rows already at the destinations.
    std::set<std::tuple<int, int, std::int64_t>> curContaDestino;
    std::unique_ptr<kestro::TnClientDataSet> curEmpresasDest;
    int ixContaCtb = -1;
    int ixCodigoEmpresa = -1, ixCodigoEstab = -1, ixNomeEmpresa = -1, ixCodigoPadrao = -1, ixApelidoEstab = -1;
    bool FAlterarDestino = false;
    int FCodigoEstabOrigem = 0;
    int FCodigoEmpresaOrigem = 0;
    int FTotalAlterado = 0;
    int FTotalInserido = 0;
    std::vector<std::int64_t> FFiltroContaDestino;
    bool FFiltroMontado = false;
    std::map<int, ContasDestino> FContasEmpresa;
};

} // namespace ovex
