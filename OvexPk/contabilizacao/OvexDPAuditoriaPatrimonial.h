#pragma once
// "Auditoria dos Dados Patrimoniais": runs the chosen auditors of a company and lists what they
// find, one result set per kind of check. The posting run uses the same module without its form,
// calling GerarAuditoria itself. Until the grid form exists the findings are shown in the process
// window's result grid (all sets, each finding under its set's title row) and in its message tree;
// "Abrir" (its button, Ctrl+Enter, a double click) opens the asset or the rule table a finding names.
#include "pack/contabilizacao/Auditoria.h"

#include "kestro/data/ClientDataSet.h"
#include "kestro/process/DMPowerParamGrid.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ovex {

class TOvexDPAuditoriaPatrimonial : public kestro::TnDMPowerParamGrid {
public:
    explicit TOvexDPAuditoriaPatrimonial(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string GetFormClass() const override { return ""; }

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
    // Opens the register of the finding the result grid is on.
    void Abrir();

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    struct Conjunto {
        const char* Nome;
        const char* Caption;
        int Codigo;
        std::unique_ptr<kestro::TnClientDataSet> Dados;
    };
    std::vector<Conjunto> FConjuntos;
    std::map<const pack::IItemAuditoria*, std::shared_ptr<pack::IItemAuditoria>> FItensAuditoria;
};

} // namespace ovex
