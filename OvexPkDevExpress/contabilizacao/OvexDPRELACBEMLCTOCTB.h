#pragma once
// "Relacionamento do Bem com o Lançamento Societário": the corporate entries (LCTOCTB of kind "LS")
// of a branch and period, each with the asset it belongs to, typed or picked in the grid ("Pesquisar
// Bem", F2) and kept in PATRELACBEMLCTOCTB by "Gravar". Changed rows are marked (green) until they
// are written: a failed save writes nothing and keeps every mark, so it can be repeated; a new run,
// "Cancelar" or closing the window asks first while changes are pending.
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Params.h"
#include "kestro/process/DMPowerParamcxGrid.h"

#include <map>
#include <string>

namespace ovex {

class TOvexDPRELACBEMLCTOCTB : public kestro::TnDMPowerParamcxGrid {
public:
    explicit TOvexDPRELACBEMLCTOCTB(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void ValidarDado() override;
    void Executar() override;

    kestro::TnClientDataSet& cdsLctoCtb() { return FLctos; }
    // The entry query as run for the parameters of the last check.
    std::string SqlLancamentos() const;
    // Opens the asset lookup for the current entry and puts the asset picked on it.
    void PesquisarBem();

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    void Carregar();
    void AntesDeGravarLinha(kestro::TnClientDataSet& ds);
    bool FecharForm();
    std::string Descricao(const char* tabela, const char* coluna, const std::string& onde, kestro::db::NamedParams params);

    kestro::TnClientDataSet FLctos{"cdsLctoCtb"};
    int FCodigoEmpresa = 0;
    int FCodigoEstab = 0;
    kestro::Date FDataInicial, FDataFinal;
    std::string FSubConta;
    bool FManutencao = false;
    std::map<std::string, std::string> FDescricoes;
};

} // namespace ovex
