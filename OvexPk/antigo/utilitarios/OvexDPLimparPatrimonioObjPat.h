#pragma once
// "Limpar Itens": deletes legacy items of one company chosen by launch period, object type,
// written-off state, account, value and user, with their percentages, shares and write-offs and
// their references in the CIAP entries, then the objects left without items, all in one
// transaction. An item stays, with a warning, while anything still stands on it: items made from
// it, calculated charges or a calculated month at its date, a merge, or posted entries.
#include "kestro/core/Date.h"
#include "kestro/db/Params.h"
#include "kestro/process/DMPowerParam.h"

#include <cstdint>
#include <string>

namespace ovex {

class TOvexDPLimparPatrimonioObjPat : public kestro::TnDMPowerParam {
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
    void SetTipo(int v) { FTipo = v; }
    void SetSituacao(int v) { FSituacao = v; }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    // The selection's tail after "from PATRIMONIOOBJCTB PC", its values bound by name.
    std::string Filtro(kestro::db::NamedParams& params);
    int RemoverObjetosPerdidos();

    int FCodigoEmpresa = 0;
    int FTipo = 0;
    int FSituacao = 0;
    kestro::Date FDataFinal;
    kestro::Date FDataInicial;
};

} // namespace ovex
