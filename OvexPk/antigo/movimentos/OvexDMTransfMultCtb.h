#pragma once
// TOvexDMTransfMultCtb: "Transferências Múltiplas - Conta Contábil", the grid in which the
// multiple kind of the ledger-account transfer splits what one legacy item has available over
// several target accounts of the target branch: one row per account with the quantity and value
// that go there. What the rows leave stays in the source's account as a rest item, so the rows
// need not take everything; but a rest with a quantity and no value (or the reverse) is refused.
// Each row's account is checked as a single transfer's would be. Nothing is written here.
#include "pack/antigo/OvexDMTransfMultBase.h"

#include <cstdint>
#include <vector>

namespace ovex {

struct TnLinhaTransfCtb {
    std::int64_t ContaCtb = 0;
    int Quantidade = 0;
    double Valor = 0; // at two decimals
};

class TOvexDMTransfMultCtb : public pack::TOvexDMTransfMultBase {
public:
    explicit TOvexDMTransfMultCtb(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    // The branch the rows' items go to: an account of the source's own branch must be another one.
    void SetCodigoEstab(int estab) { FCodigoEstab = estab; }
    // The rows in grid order (by account).
    std::vector<TnLinhaTransfCtb> Linhas();

protected:
    std::string DepoisCriarFiltro(std::string_view field, const std::string& filtro) override;
    void DataModuleCreate() override;
    void ConfigurarTabela() override;
    std::string CampoDestino() const override { return "CONTACTB"; }
    void ValidarRestante(int quantidade, long long centavos) override;
    void ValidarLinha(const kestro::TnClientDataSet& linha, int numero) override;
    bool PermiteQuantidadeZero() const override { return false; }
    std::string MensagemSemJanela() const override;

private:
    int FCodigoEstab = 0;
};

} // namespace ovex
