#pragma once
// "Cancelar Baixa do Item": undoes the sale or loss of one legacy item on one date. A total
// write-off loses its rows of that date; a partial one (which split the item, BAIXA 2) loses its
// rows and the item it split off, with that item's shares, and works on its own date whatever
// was typed. Write-offs made by a ledger-account transfer or a merge belong to their own
// cancellations and are refused here. Then the item's written-off state and credit end come back.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

#include <cstdint>
#include <string>

namespace ovex {

class TOvexDPCancBaixarPatObjCtb : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    static std::string PegarVerificaSelecao() { return "CodigoEmpresa"; }

    void ValidarDado() override;
    void Executar() override;
    // The write-off picker: the item's write-offs in a list; the one chosen gives the date.
    void EscolherBaixa();

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void npqPowerParamParamExit(kestro::TnpqParamItem& item) override;

private:
    void SugerirDataBaixa();
    void CancelarBaixa();
    int CalcelarBaixaParc();
    std::string Chave() const { return std::to_string(FCodigoPatrimonioObjCtb); }

    int FCodigoEmpresa = 0;
    std::int64_t FCodigoPatrimonioObjCtb = 0;
    kestro::Date FDataBaixa;
    int FEstab = 0;
    bool FParcial = false;
    std::int64_t FItemParcial = 0; // the item the partial write-off split off
    bool FExcluirEncargos = false;
};

} // namespace ovex
