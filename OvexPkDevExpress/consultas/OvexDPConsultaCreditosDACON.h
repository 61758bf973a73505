#pragma once
// "Consulta de Créditos PIS e COFINS": the credit instalments of one month, one total row per
// credit rule with the rule's credits below it (the balance still to appropriate of each, and the
// totals in cents). A credit of a rule outside the list gets a total row of its own, after them.
// Reads only.
#include "kestro/data/ClientDataSet.h"
#include "kestro/process/DMPowerParamcxGrid.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace ovex {

// The totals of one rule, in cents, in the order the total row shows them.
struct TRecorValoresTotaisConsultaDacon {
    std::int64_t Valor = 0, QuotaMensal = 0, TotalApropriado = 0, SaldoApropriar = 0, BaseCalculo = 0, CreditoPIS = 0,
                 CreditoCofins = 0;
};

class TOvexDPConsultaCreditosDACON : public kestro::TnDMPowerParamcxGrid {
public:
    explicit TOvexDPConsultaCreditosDACON(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void Executar() override;

    kestro::TnClientDataSet& cdsDados() { return FDados; }
    kestro::TnClientDataSet& cdsDadosDetalhe() { return FDetalhe; }
    // The total row's text of a rule ("Regra 1/24 Avos"); rules outside the list read "Outra regra (N)".
    static std::string TextoRegra(int regra);

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
    void ConfigurarCxGrid() override;

private:
    void AbrirBem();

    kestro::TnClientDataSet FDados{"cdsDados"};
    kestro::TnClientDataSet FDetalhe{"cdsDadosDetalhe"};
    std::map<int, bool> FListaRegra;
    std::map<int, TRecorValoresTotaisConsultaDacon> FListaTotaisRegra;
};

} // namespace ovex
