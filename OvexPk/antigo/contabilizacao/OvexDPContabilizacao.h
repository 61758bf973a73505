#pragma once
// "Contabilização dos Patrimônios": for one company and branch (or one legacy item) and a period,
// every origin that has to reach the accounting, each handed to the shared posting of one origin:
// the charges of each month (per item or per account), the revaluations, and the sales and
// losses, each followed by the accumulated charge it wrote off. Writing, it holds one transaction
// committed only when no origin failed (also for a single item); otherwise it only generates the
// entries, for its caller to check and write.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kestro::db {
class Statement;
}

namespace ovex {

class TOvexDPContabiliza;

class TOvexDPContabilizacao : public kestro::TnDMPowerParam {
public:
    explicit TOvexDPContabilizacao(kestro::app::Context& context);
    ~TOvexDPContabilizacao() override;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;
    void LimparParamsINI() override;
    bool GetContabilizaItem();

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DataModuleDestroy() override;

private:
    void GerarEncargos(int empresa, int estab, std::int64_t item, kestro::Date inicio, kestro::Date fim);
    void GerarReavaliacao(int empresa, int estab, std::int64_t item, kestro::Date inicio, kestro::Date fim);
    void GerarVendas(int empresa, int estab, std::int64_t item, kestro::Date inicio, kestro::Date fim) {
        GerarBaixas(1, empresa, estab, item, inicio, fim);
    }
    void GerarPerdas(int empresa, int estab, std::int64_t item, kestro::Date inicio, kestro::Date fim) {
        GerarBaixas(2, empresa, estab, item, inicio, fim);
    }
    void GerarBaixas(int tipo, int empresa, int estab, std::int64_t item, kestro::Date inicio, kestro::Date fim);
    void Selecionar(int empresa, int estab, std::int64_t item, kestro::Date inicio, kestro::Date fim);
    void DestruirCursores();
    void VerificarContabilizaItem();
    // The parameters every origin of a kind shares.
    void ConfigurarOrigem(int empresa, const char* origem, bool conferencia);
    void ExecutarOrigem(std::int64_t item, std::int64_t conta, int estab, double valor, kestro::Date data,
                        const char* ondeEstou = nullptr);
    void Avancar();
    bool Marcado(const char* alias);

    bool FContabilizaItem = false;
    bool FConferencia = false;
    bool FGravarLctoCtb = false;
    bool FIndividual = false;
    bool FExibirProgresso = false;
    std::string FChaveConfig;
    int FCodigoEmpresa = 0;
    TOvexDPContabiliza* FContabiliza = nullptr;
    // Prepared once and run again with the new values, month after month.
    std::unique_ptr<kestro::db::Statement> curEncargos, curReavaliacao;
    int FModoEncargos = -1;
    int FModoReavaliacao = -1;
};

} // namespace ovex
