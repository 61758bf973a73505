#pragma once
// What the cancellations of a move of a legacy item's distribution over cost centres
// (TOvexDPCancTransfPatObjCCusto) or locations (TOvexDPCancTransfPatObjLFisico) share: every share
// row of the item dated on the chosen day goes, so the distribution falls back to the rows of its
// previous date. The day is typed or picked in the list of the item's share rows ("Transferências
// do Item"). Refused outside the user's window and the fiscal year, in a calculated month, while a
// later share row or write-off stands on the moved distribution, and on the item's first
// distribution, which no move made.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

#include <cstdint>
#include <string>

namespace ovex {

class TOvexDPCancTransfPatObjBase : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    void ValidarDado() override;
    void Executar() override;
    // The list of the item's share rows; the chosen row's day goes to "pDataLctoPat".
    void nSpeedTransfButtonClick();

    virtual std::string GetNomeCampo() const = 0;
    virtual std::string GetNomeTabela() const = 0;
    // "Centro de Custo", "Local Físico".
    virtual std::string GetDisplayLabel() const = 0;
    virtual std::string GetNomeTabelaEncargo() const = 0;
    // The lookup that lists the item's share rows, and the panel's caption.
    virtual std::string GetClasseLista() const = 0;
    virtual std::string GetCaption() const = 0;

protected:
    static void GerarAcao(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules, const char* classe,
                          const char* caption, int menuIndex);
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    void CancelarTransf();

    std::int64_t FCodigoPatrimonioObjCtb = 0;
    int FCodigoEmpresa = 0;
    kestro::Date FDataLctoPat;
};

} // namespace ovex
