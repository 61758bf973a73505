#pragma once
// "Encerrar Exercício Social da Empresa": closes one company's fiscal year in the legacy item
// structure and opens the next, the day after, in one transaction that stands or falls whole: the
// written-off items go with everything hanging on them, the year's ledger charges fold into each
// remaining item's accumulated charge, each item keeps its latest shares, the percentages and
// charges of the year are emptied and the new dates are written. Every month of the year must be
// calculated; months whose charges were never posted are named and asked about first.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

#include <string>
#include <vector>

namespace ovex {

class TOvexDPEncerrarPeriodoExercSocial : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    static std::string PegarVerificaSelecao() { return "CodigoEmpresa"; }

    void ValidarDado() override;
    void Executar() override;

    void SetCodigoEmpresa(int v) { FCodigoEmpresa = v; }
    void SetDataInicial(kestro::Date v) { FDataInicial = v; }
    void SetDataFinal(kestro::Date v) { FDataFinal = v; }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
    void npqPowerParamParamExit(kestro::TnpqParamItem& item) override;

private:
    // The company's current year into the panel, and the new one that follows it (its end
    // suggested when asked, or when none was typed).
    void CarregarExercicioSocial(bool sugerirFim);
    std::vector<std::string> MesesSemApuracao() const;
    std::vector<std::string> MesesNaoContabilizados() const;

    void AtualizarCampos();
    void ExcluirBaixados();
    void AtualizaEncargo();
    void VerificaCentCustos();
    void LimparTabela();
    void ExcluiObjto();
    void AtualizarDataCfg();

    int FCodigoEmpresa = 0;
    kestro::Date FDataInicial;
    kestro::Date FDataFinal;
    kestro::Date FInicioAtual;
    kestro::Date FFimAtual;
    int FEmpresaCarregada = -1;
};

} // namespace ovex
