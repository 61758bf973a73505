#pragma once
// One company with every movement kind, shared by the consultations' tests: assets that complete
// their depreciation, one with two purchase documents (one issuer unknown) and two places on the
// day it was bought, a partial sale after a transfer, a total loss, a merge, credits, documents
// with additional values, conversion history, and the posting of one month for the entries.
#include "pack/movimentos/MovimentosFixture.h"

#include "kestro/data/ClientDataSet.h"
#include "kestro/expr/FunctionRegistry.h"
#include "kestro/process/DMPowerParamConsulta.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovex::test {

class ConsultasFixture : public MovimentosFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the two plug-ins the consultations and the asset register live in.
    void CarregarPlugins();
    // A consultation created by name, its parameters set, run as the framework runs it.
    kestro::TnDMPowerParamConsulta& Consultar(const std::string& classe,
                                              const std::vector<std::pair<std::string, std::string>>& params);
    // The rows of a data set, the fields given joined by " | ", in the data set's order.
    static std::vector<std::string> Linhas(kestro::TnClientDataSet& ds, const std::vector<std::string>& campos);
    // Posts the month of branch 1 through the posting service and records it as posted.
    void Contabilizar(kestro::Date mes, int estab = 1);

    std::int64_t FQuitado = 0;    // 100 % a year: completes its fiscal book in December 2024
    std::int64_t FLinhaReta = 0;  // corporate straight line over 6 months: completes in June 2024
    std::int64_t FDoisDocs = 0;   // two purchase documents, two places on its acquisition day
    std::int64_t FVendido = 0;    // transferred to branch 2 on 15/03, 4 of its 10 units sold on 20/06
    std::int64_t FPerdido = 0;    // lost whole on 10/07
    std::int64_t FAglutinado = 0; // the asset two others were merged into on 15/03
    std::vector<std::int64_t> FItensAglutinados;

    kestro::TnPtr<kestro::TnDMPowerParam> FConsulta;
    // The asset register's field expressions call the main plug-in's functions.
    kestro::expr::FunctionRegistry FFuncoes;
};

} // namespace ovex::test
