#pragma once
// "Integração Anual - Vantrel" (the customer's installation): one text file with the depreciation
// charges of a range of months, summed per month, branch, debit account and cost centre, from the
// fiscal and corporate entries the posting service generates in memory for each month and branch,
// as the monthly posting would. The file appears under its name only once complete.
#include "pack/contabilizacao/ServicoContabilizacao.h"

#include "kestro/core/Date.h"
#include "kestro/core/GeneratorFile.h"
#include "kestro/process/DMPowerParam.h"

#include <memory>
#include <string>
#include <vector>

namespace ovex {

// One line of the file.
struct TLancamentoAnual {
    int Estabelecimento = 0;
    double ContaContabil = 0;
    double CentroCusto = 0;
    kestro::Date Data;
    double Valor = 0;
};

class TOvexGeneratorFileIntegracaoVantrel : public kestro::TGeneratorFile {
public:
    explicit TOvexGeneratorFileIntegracaoVantrel(kestro::app::Context& context);

    void SetCodigoEmpresa(int empresa) { FCodigoEmpresa = empresa; }
    // Another branch or month: its records are built again on the next pass.
    void SetCodigoEstab(int estab);
    void SetPeriodo(kestro::Date fimMes);
    void SetContasSocietarias(std::string contas) { FContasSocietarias = std::move(contas); }
    void SetContasFiscais(std::string contas) { FContasFiscais = std::move(contas); }
    void SetProgresso(kestro::TnFraProgresso* progresso) { FProgresso = progresso; }
    const std::vector<TLancamentoAnual>& Lancamentos() const { return FLancamentos; }

protected:
    void DoNextRecord() override;
    bool DoNeedData(kestro::TnRegistroArquivo& record) override;

private:
    void GerarLancamentosPeriodo();
    bool GetContabilizaItem();

    kestro::app::Context& FContext;
    int FCodigoEmpresa = 0;
    int FCodigoEstab = 0;
    kestro::Date FPeriodo;
    std::string FContasSocietarias;
    std::string FContasFiscais;
    std::size_t FIndiceLancamento = 0;
    std::unique_ptr<pack::TOvexServicoContabilizacao> FContabilizacao;
    bool FConstruidos = false;
    std::vector<TLancamentoAnual> FLancamentos;
    const TLancamentoAnual* FLancamento = nullptr;
    bool FContabilizaItem = false;
    int FOldEmpresa = -1;
    kestro::TnFraProgresso* FProgresso = nullptr;
};

class TOvexDPIntegracaoAnualVantrel : public kestro::TnDMPowerParam {
public:
    explicit TOvexDPIntegracaoAnualVantrel(kestro::app::Context& context);
    ~TOvexDPIntegracaoAnualVantrel() override;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;
    // "IntegracaoContabilAnual" + the end year + ".txt".
    std::string NomeArquivo();

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    void ProcessarArquivo();

    std::unique_ptr<TOvexGeneratorFileIntegracaoVantrel> FGenerator;
};

} // namespace ovex
