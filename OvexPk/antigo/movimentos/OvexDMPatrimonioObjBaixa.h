#pragma once
// TOvexDMPatrimonioObjBaixa: the write-offs of the legacy items, shown as they stand. The rows
// are written by the legacy write-off and removed by its cancellations; later movements compute
// the items' available quantity and value from them, so nobody rewrites them here.
#include "kestro/data/DMClientDataSet.h"

#include <string>

namespace ovex {

class TOvexDMPatrimonioObjBaixa : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDMPatrimonioObjBaixa(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa"; }
    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;SEQ"; }

protected:
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
    void nClientDataSetBeforeInsert(kestro::TnClientDataSet& ds) override;
    void nClientDataSetBeforeEdit(kestro::TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) override;
    void ValidarDado() override;
};

// The message of every attempt to change a legacy write-off in its register.
extern const char* const MsgBaixaSomenteLeitura;

} // namespace ovex
