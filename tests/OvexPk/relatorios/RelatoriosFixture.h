#pragma once
// The company the reports read: assets in two books (fiscal at 10 % a year, corporate straight
// line over 60 months) with their monthly charges, one transferred on the first day of the second
// half of 2024, one partly written off in October, one bought in August, and a purchase document
// with its supplier. The main plug-in is loaded; a process runs as the framework runs it.
#include "pack/movimentos/MovimentosFixture.h"

#include "kestro/app/ClassInfo.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/report/Relatorio.h"

#include <memory>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovex::test {

class RelatoriosFixture : public MovimentosFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // 1,200.00 (A), 1,000.00 in 10 units (C) from 05/01/2024, and 600.00 (B) from 10/08/2024, all
    // on branch 1, account 1010, cost centre 50, location 70. A moves to account 1020 and cost
    // centre 51 on 01/07/2024; 4 units of C are lost on 15/10/2024.
    void MontarEmpresa();
    std::int64_t BemDoisLivros(double valor, kestro::Date aquisicao, double quantidade = 1);

    // Runs the class by name with the parameters; false when the run wrote an error (the tree then
    // says why, in Erros()).
    bool Rodar(const std::string& classe, const std::vector<std::pair<std::string, std::string>>& parametros);
    kestro::TnDMPowerParam& Processo() { return *FProcesso; }
    std::string Erros();
    // The first layout the process offers, over its last run, and the data sets its bands read.
    kestro::TnRelatorio& Relatorio();
    kestro::TnClientDataSet& Dados(std::size_t banda = 0, bool detalhe = false);
    // The rows of a data set as "F1 F2 ..." of the fields named ("F1;F2"): codes as whole numbers,
    // other floats as 1.234,56.
    static std::vector<std::string> Linhas(kestro::TnClientDataSet& ds, const std::string& campos);

    std::int64_t FBemA = 0, FBemB = 0, FBemC = 0;

private:
    kestro::TnPtr<kestro::TnDMPowerParam> FProcesso;
    std::unique_ptr<kestro::TnRelatorio> FRelatorio;
};

} // namespace ovex::test
