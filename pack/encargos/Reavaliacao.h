#pragma once
// TOvexServicoReavaliacao: revalues an asset's fair value. The current fair-value configuration
// ends the day before the revaluation, a new one of the same method starts on it with the new
// value and life, and the charges are rebuilt from its month; all of it in one write.
#include "pack/Export.h"

#include "kestro/core/Date.h"
#include "kestro/process/FrmDlgScrollBox.h"

#include <cstdint>

namespace kestro::app {
class Context;
}
namespace kestro::ui {
class UserInterface;
}

namespace pack {

struct TDadosReavaliacao {
    kestro::Date Data;
    double Valor = 0;
    int VidaUtil = 0;
};

// "Informações para Reavaliação": the modal dialog asking for the revaluation's data.
class PACK_API TFrmDadosReavaliacao : public kestro::TnFrmDlgScrollBox {
public:
    explicit TFrmDadosReavaliacao(kestro::ui::UserInterface* ui = nullptr);
    kestro::TnpqPowerParam& Painel() { return GetParams(); }
    TDadosReavaliacao Dados() const;
};

inline constexpr const char* MsgSemConfiguracaoJusta =
    "Impossível reavaliar, o bem não possui configuração justa! Para reavaliá-lo, inclua nesta página uma "
    "configuração com \"Tipo da Configuração\" Valor Justo.";
inline constexpr const char* MsgReavaliacaoRealizada = "Reavaliação realizada com sucesso!";

class PACK_API TOvexServicoReavaliacao {
public:
    explicit TOvexServicoReavaliacao(kestro::app::Context& context) : FContext(context) {}

    // Asks for the data; a cancelled dialog changes nothing (false). An asset without a fair-value
    // configuration is refused with MsgSemConfiguracaoJusta before the dialog. Refusals and failures
    // raise "Problemas ao efetuar reavaliação: ..." or "Problemas ao regerar encargos: ...", and
    // then nothing of the revaluation is written. True when the asset was revalued.
    bool Reavaliar(int codigoEmpresa, std::int64_t codigoBem);
    // The same with the data given.
    void Reavaliar(int codigoEmpresa, std::int64_t codigoBem, const TDadosReavaliacao& dados);

private:
    bool ColetarDados();
    void ValidarOperacao();
    void EncerrarConfiguracaoAtual();
    void CriarNovaConfiguracao();
    void Efetuar();

    kestro::app::Context& FContext;
    int FCodigoEmpresa = 0;
    std::int64_t FCodigoBem = 0;
    kestro::Date FDataReav;
    double FValorReav = 0;
    int FVidaUtilReav = 0;
    int FTipoDepreciacao = 0;
    double FValorEncargoAcumulado = 0;
    kestro::Date FDataUltimaValorJusto;
};

// The context's one instance.
PACK_API TOvexServicoReavaliacao& ServicoReavaliacao(kestro::app::Context& context);

} // namespace pack
