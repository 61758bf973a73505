#pragma once
// "Contabilização dos Movimentos": the monthly posting of the current structure. For one
// company, a range of months, chosen branches and books it audits the data, has the posting
// service generate each branch's entries, checks that they balance, hands the whole group to the
// chosen destination and records the posted periods. The branches and the destination's writing
// are one transaction: a run that ends early leaves every earlier posting as it was.
#include "pack/contabilizacao/DestinoContabilizacao.h"
#include "pack/contabilizacao/GrupoLancamento.h"

#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

#include <memory>
#include <string>
#include <vector>

namespace kestro {
class TnClientDataSet;
}

namespace ovex {

struct TnInfoPeriodoApurado {
    int CodigoEstab = 0;
    kestro::Date DataInicial, DataFinal;
};

class TOvexDPContabilizarBem : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;

    bool GetContabilizaItem();
    const pack::TOvexDestinoContabilizacao* Destino() const { return FDestinoContabilizacao.get(); }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
    void npqPowerParamParamChange(kestro::TnpqParamItem& item) override;

private:
    void CarregarParametros();
    void ValidarDatas();
    void ValidarEmpresa();
    void ValidarArquivo();
    void ExecutarAuditoria();
    void AbrirAuditoria();
    // False when the branch is to be skipped (its error line written); raises to end the run.
    bool ValidarDados(int estab);
    void ProcessarPeriodos(pack::TGrupoLancamento& grupo, int estab, kestro::TnClientDataSet& periodos);
    void TravarFilial(int estab);

    int FCodigoEmpresa = 0;
    int FTipoContabilizar = 0;
    kestro::Date FDataInicial, FDataFinal;
    bool FContabilizaItem = false;
    int FOldEmpresa = 0;
    bool FRestaurando = false;
    std::unique_ptr<pack::TOvexDestinoContabilizacao> FDestinoContabilizacao;
    std::vector<TnInfoPeriodoApurado> FPeriodosApurados;
};

} // namespace ovex
