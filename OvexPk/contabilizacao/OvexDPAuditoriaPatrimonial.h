#pragma once
// "Auditoria dos Dados Patrimoniais": runs the chosen auditors of a company and lists what they
// find, one result set per kind of check. The grid plug-in's form shows each set on a tab of its
// own (the process hands the sets to it through its panel and runs its "actConfigurarCxGrid"),
// from which "Abrir" opens the asset or the rule table a finding names; the findings are in the
// message tree too. The posting run uses the same module without its form, calling GerarAuditoria
// itself. In job mode each set with findings is written as its tab shows it.
#include "pack/contabilizacao/Auditoria.h"

#include "kestro/data/ClientDataSet.h"
#include "kestro/process/DMPowerParamConsulta.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ovex {

class TOvexDPAuditoriaPatrimonial : public kestro::TnDMPowerParamConsulta {
public:
    explicit TOvexDPAuditoriaPatrimonial(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string GetFormClass() const override { return "TOvexFPAuditoriaPatrimonial"; }

    // Appends a title row and one row per finding when the auditor found something; nothing else.
    void GerarAuditoria(pack::IAuditor& auditor, kestro::TnClientDataSet& dataSet);

    // "cdsCentroCusto", "cdsLocalFisico", "cdsSaldoAnterior", "cdsContasBem", "cdsDocFiscalCompra",
    // "cdsContasCtbEncargo"; nullptr for another name.
    kestro::TnClientDataSet* DataSet(std::string_view nome);
    // The caption of a result set ("Saldos Anteriores" ...).
    static std::string Caption(std::string_view nome);
    void EsvaziarDataSets();
    std::size_t ItensGuardados() const { return FItensAuditoria.size(); }

    void Executar() override;
    kestro::TnClientDataSet* DataSetPorNome(std::string_view nome) override { return DataSet(nome); }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void ResultadoJob() override;

private:
    struct Conjunto {
        const char* Nome;
        const char* Caption;
        int Codigo;
        std::unique_ptr<kestro::TnClientDataSet> Dados;
    };
    std::vector<Conjunto> FConjuntos;
    std::map<const pack::IItemAuditoria*, std::shared_ptr<pack::IItemAuditoria>> FItensAuditoria;
    std::vector<std::unique_ptr<kestro::TnGerenteDBGrid>> FGerentesJob;
};

} // namespace ovex
