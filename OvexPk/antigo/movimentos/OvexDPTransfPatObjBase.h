#pragma once
// What the moves of a legacy item's distribution over cost centres (TOvexDPTransfPatObjCCusto) or
// physical locations (TOvexDPTransfPatObjLFisico) share. A move never changes earlier share rows:
// it adds rows dated on the move, each recording the place the item came from. "Total" puts all
// the item still has in one place; "Parcial Múltiplos" spreads it over the places typed in the
// distribution dialog, which must add up to it to the cent. A second move on the same day replaces
// the first one's rows, after a question. The question and the dialog come before the
// transaction, which holds only the writes: a refusal or a failure leaves nothing.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pack {
struct TnLinhaDistribuicao;
}

namespace ovex {

class TOvexDPTransfPatObjBase : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    void ValidarDado() override;
    void Executar() override;

    // 1 physical locations, 2 cost centres (the distribution dialog's numbering).
    virtual int GetTipoLocal() const = 0;
    // The share table and its code column.
    virtual std::string GetNomeTabela() const = 0;
    virtual std::string GetNomeCampoCodigo() const = 0;

protected:
    // The variant's menu entry.
    static void GerarAcao(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules, const char* classe,
                          const char* caption);
    void CriarParametros() override;
    void DataModuleCreate() override;
    void npqPowerParamParamChange(kestro::TnpqParamItem& item) override;

private:
    // "pCodigoCentroCusto" or "pCodigoLocalFisico".
    std::string AliasDestino() const;
    void CarregarValoresDisponiveis();
    // The places and parts the move writes: the total's one place, or the dialog's rows.
    std::vector<pack::TnLinhaDistribuicao> Destinos();
    void Gravar(const std::vector<pack::TnLinhaDistribuicao>& destinos);
    void MensagemObjInserido(const pack::TnLinhaDistribuicao& destino);

    int FCodigoEmpresa = 0;
    int FTipoTransf = 1; // 1 total, 2 multiple
    std::int64_t FCodigoPatrimonioObjCtb = 0;
    kestro::Date FDataTransf;
    std::int64_t FCodigoDestino = 0;
    int FEstab = 0;
    kestro::Date FDataItem;
    bool FItemBaixado = false;
    int FQuantidadeDisponivel = 0;
    double FValorPatrimonioDisponivel = 0;
    // The place of the distribution the move starts from (the first row of the latest date before
    // the move's day); 0 when the item had none.
    std::int64_t FCodigoAnterior = 0;
    // The item already has rows of the move's day: the move replaces them.
    bool FSubstituir = false;
};

} // namespace ovex
