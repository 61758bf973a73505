#pragma once
// A legacy item with a history: item 1 of object 1, acquired 16/03/2023 in account 1231 (10 % a
// year), 10 units for 1,000.00 of which 1 unit and 100.00 were written off on 10/01/2024, 200.00
// accumulated before the fiscal year, a PIS/COFINS base of 900.00 and its credit running to
// 15/03/2027; shares over cost centres 5 and 7 (6/600.00 and 3/300.00 since 01/03/2024, an older
// whole share in 5) and location 8; January and February 2024 calculated with its charges. The
// company uses cost centres and locations. The dialogs the movements show are answered by
// DistribuirDialogo as a person would type them.
#include "OvexPkPb/antigo/LegadoFixture.h"

#include "kestro/process/DMPowerParam.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovex::test {

using Params = std::vector<std::pair<std::string, std::string>>;

struct LinhaGrade {
    std::int64_t Destino; // account, cost centre or location
    int Quantidade;
    double Valor;
};

class MovimentoLegadoFixture : public LegadoFixture {
protected:
    void SetUp() override;

public:
    void ItemComHistorico();
    // Every row of the legacy tables, as text: two equal photos are the same database.
    std::string Foto();
    kestro::TnPtr<kestro::TnDMPowerParam> Processo(const std::string& classe, const Params& params);
    // The refusal's text, "" when the run went through; its lines are kept in Linhas.
    std::string Executar(const std::string& classe, const Params& params);
    // A row typed in a dialog's grid: the destination, then the quantity and value cells entered
    // (which offer what is left) and filled. Gives the exception the save raised, "" when none.
    std::string Digitar(kestro::TnDMClientDataSet& dialogo, const LinhaGrade& linha);
    // What the next dialogs get: the rows of the multiple transfer's grid, and whether the
    // distributions are confirmed (each over the place offered first, the rest in the next).
    std::vector<LinhaGrade> LinhasCtb;
    bool ConfirmarDistribuicao = true;
    // The dialog to cancel (counted from 1 over every dialog shown); 0: none.
    int CancelarDialogo = 0;
    std::vector<std::string> Linhas;
    std::vector<std::string> Dialogos;
    // The fixture's answer to every dialog (AoMostrar), as described above.
    void DistribuirDialogo(kestro::TnDMClientDataSet& dialogo);
};

} // namespace ovex::test
