#pragma once
// What the legacy consultations ask alike: the company and the period (positions 0, 3 and 4 of the
// panel), the branch and supplier filters (6 and 8, leaving 7 to each one's own key), and the run's
// company and dates read from them (0 and the zero date when a text is no number or date).
#include "kestro/core/Date.h"

namespace kestro {
class TnDMPowerParam;
class TnpqPowerParam;
} // namespace kestro

namespace ovex {

void AdicionarEmpresaPeriodo(kestro::TnpqPowerParam& p);
void AdicionarFilialFornecedor(kestro::TnpqPowerParam& p);

struct TnPeriodoConsulta {
    int Empresa = 0;
    kestro::Date Inicio, Fim;
    void Ler(kestro::TnDMPowerParam& processo);
};

} // namespace ovex
