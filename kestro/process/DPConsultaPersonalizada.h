#pragma once
// The runner of saved custom consultations: opened from a consultation's menu action (its code in
// the action's Tag) or with "pCodigoConsulta" in job mode, it reads the saved definition, has its
// builder make the query (CreateContructor) and shows every row in a banded grid titled with the
// consultation's title.
#include "kestro/data/ClientDataSet.h"
#include "kestro/process/ConsultaPersonalizada.h"
#include "kestro/process/DMPowerParamcxGrid.h"

#include <memory>

namespace kestro {

class KESTRO_APP_API TnDPConsultaPersonalizada : public TnDMPowerParamcxGrid {
public:
    explicit TnDPConsultaPersonalizada(app::Context& context);

    void Executar() override;
    TnClientDataSet& cdsResultado() { return FResultado; }
    TnConstrutorConsultaPersonalizada& Construtor();

protected:
    // The builder of the consultation being run; a module's runner puts its own in after the
    // inherited step.
    virtual void CreateContructor();
    void SetConstrutor(std::unique_ptr<TnConstrutorConsultaPersonalizada> construtor) { FConstrutor = std::move(construtor); }
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    std::unique_ptr<TnConstrutorConsultaPersonalizada> FConstrutor;
    TnClientDataSet FResultado{"cdsResultado"};
};

} // namespace kestro
