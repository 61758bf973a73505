#pragma once
// "Consulta Completa do Bem": one asset of the current structure on one page: its identity and
// situation above, then its depreciation configurations by method, allocations, charges by book,
// transfers and write-offs, the assets merged into it, its PIS/COFINS credit instalments and its
// fiscal documents with their additional values; the pages without rows are hidden. A double
// click on a merged asset opens the asset register on it. Reads only.
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/process/DMPowerParamConsulta.h"

#include <deque>
#include <string>
#include <string_view>

namespace ovex {

class TOvexDPConsultaBen : public kestro::TnDMPowerParamConsulta {
public:
    explicit TOvexDPConsultaBen(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void ValidarDado() override;
    void Executar() override;

    // The header row (cdsBem) and the lists by name ("cdsAlocacoes", "cdsEncargoFiscal"...).
    kestro::TnClientDataSet& cdsBem() { return Lista("cdsBem"); }
    kestro::TnClientDataSet& Lista(std::string_view nome);
    // The situation the header shows in red ("Vendido em 20/06/2024").
    const std::string& Situacao() const { return FSituacao; }
    // The merged asset of the current row, in its register.
    void DGGridDBClick();

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    struct TLista {
        explicit TLista(std::string nome) : Ds(std::move(nome)) {}
        kestro::TnClientDataSet Ds;
        kestro::TnGerenteDBGrid Gerente{Ds};
    };
    TLista& Criar(std::string nome, kestro::TnFieldDefs campos, std::string indice);
    TLista& Item(std::string_view nome);
    void CarregarInfoBem();
    void CarregarAlocacoes();
    void CarregarConfiguracoes();
    void CarregarEncargos();
    void CarregarTransferencias();
    void CarregarBaixa();
    void CarregarAglutinados();
    void CarregarCreditosDACON();
    void CarregarDocumentosFiscais();
    void CarregarValoresDocumentosFiscais();

    std::deque<TLista> FListas;
    std::string FSituacao = "Ativo";
};

} // namespace ovex
