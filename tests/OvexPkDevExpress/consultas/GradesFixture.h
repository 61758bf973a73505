#pragma once
// The consultations' shared fixture with the grid plug-in (and the suite's registers the custom
// consultation offers) loaded too.
#include "OvexPk/consultas/ConsultasFixture.h"

#include "kestro/process/DMPowerParamConsulta.h"

#include <string>
#include <vector>

namespace ovex::test {

class GradesFixture : public ConsultasFixture {
protected:
    void CarregarGrades();
    // The consultation's form built as the window builds it (its form class included).
    kestro::TnDMPowerParamConsulta& ComForm(const std::string& classe);
    // The rows of a data set whose field `campo` equals `valor`, fields joined by " | ".
    static std::vector<std::string> LinhasDe(kestro::TnClientDataSet& ds, const std::string& campo, long long valor,
                                             const std::vector<std::string>& campos);
    // Runs the process already made, as the framework does, and fails with its messages on an error.
    void Rodar(kestro::TnDMPowerParam& p, const std::vector<std::pair<std::string, std::string>>& params);
    static std::string Mensagens(kestro::TnDMPowerParam& p);
};

} // namespace ovex::test
