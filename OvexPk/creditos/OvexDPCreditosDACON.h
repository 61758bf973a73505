#pragma once
// The PIS/COFINS credit utilities: "Alterar CST Pis e Cofins" replaces a tax-situation code on the
// instalments of a period; "Recálculo Créditos" regenerates the instalments of chosen assets from
// a month, all assets in one write. "Atualização Referência Bens no CIAP" re-points a converted
// company's CIAP entries to its assets.
#include "pack/creditos/OvexServicosDACON.h"

#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

#include <string>

namespace ovex {

class TOvexDPAlterarCstPisCofins : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void ValidarDado() override;
    void Executar() override;
    // The record the panel gives the credit service.
    pack::TRecAtualizacaoCST Registro();

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
};

class TOvexDPRegerarCreditosDACON : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void ValidarDado() override;
    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    int FCodigoEmpresa = 0;
    kestro::Date FPeriodo;
};

class TOvexDPAtualizarCIAP : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void ValidarDado() override;
    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
};

} // namespace ovex
