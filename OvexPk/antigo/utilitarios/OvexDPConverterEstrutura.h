#pragma once
// "Conversão de Estrutura": converts one company's legacy items into assets of the current
// structure, once and for good, from 1 January after the chosen year. The legacy calculation must
// end exactly on 31 December of that year; the question is answered "Sim" in the window, or by
// pConfirmar=Sim in a job. The conversion and its follow-up updates stand or fall together.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

#include <memory>

namespace pack {
class TOvexConversor;
}

namespace ovex {

class TOvexDPConverterEstrutura : public kestro::TnDMPowerParam {
public:
    explicit TOvexDPConverterEstrutura(kestro::app::Context& context);
    ~TOvexDPConverterEstrutura() override;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;

    // 31 December of the chosen year.
    kestro::Date DataConversao();
    // The years offered: from 2009 up to the current fiscal year.
    std::string AnosOferecidos();

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    void ConfirmarOperacao();
    void ValidarPeriodosApurados();
    void ValidarConversao();
    bool PossuiRegistrosHistorico();

    std::unique_ptr<pack::TOvexConversor> FPatConversor;
};

} // namespace ovex
