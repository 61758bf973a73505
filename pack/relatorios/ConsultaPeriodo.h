#pragma once
// What the consultations of both plug-ins share: the asset register opened from a row (the "Abrir Cadastro"
// button with Ctrl+Enter, and a double click), never from a total row; the grand-total rows
// painted as title rows; the filters a company's settings switch on.
#include "pack/Export.h"

#include "kestro/core/Date.h"
#include "kestro/data/GerenteDBGrid.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {
class TnClientDataSet;
class TnDMPowerParam;
class TnGradeConsulta;
namespace app {
class Context;
}
} // namespace kestro

namespace pack {

// Opens the asset register on the asset of the data set's current row. A total row (TipoItemGrid
// other than 2, where the data set has that field) or a row without an asset opens nothing.
PACK_API void AbrirBemDaLinha(kestro::app::Context& context, kestro::TnClientDataSet& ds, std::string_view campoBem = "CodigoBem");

// The grid opens `abrir` on a double click; outside the web-served installation the form also gets
// the button "Abrir Cadastro" (Ctrl+Enter), action "actAbrirCadastro".
PACK_API void OferecerAbrirCadastro(kestro::TnDMPowerParam& processo, kestro::TnGradeConsulta& grade,
                           std::function<void()> abrir);

// Rows whose TipoItemGrid is not 2 (the totals) read as title rows, bold on grey: the text of
// `campoTexto` across the first columns, the figures of `valores` under their columns.
PACK_API void ConfigurarLinhaTotal(kestro::TnGerenteDBGrid& gerente, std::string campoTexto, std::vector<std::string> valores);

// What the period consultations are given: one company, the period and the interval texts of the
// allocation's branch, account, cost centre and location (trimmed; empty: no filter).
struct PACK_API TFiltrosPeriodo {
    int CodigoEmpresa = 0;
    kestro::Date DataInicial, DataFinal;
    std::string Estab, Conta, CentroCusto, LocalFisico;

    // Read from "pCodigoEmpresa", "pDataInicial", "pDataFinal", "pCodigoEstab", "pContaContabil",
    // "pCentroCusto", "pLocalFisico", refusing, in this order, a company that is no number, a
    // start or an end that is no date, and an end before the start (equal dates pass).
    static TFiltrosPeriodo Ler(kestro::TnDMPowerParam& processo);
    // " and (...)" for each filter given over the allocation `a` ("BCT", "CO"); the cost-centre and
    // location filters only where the company uses them (ControlePat, as loaded now).
    std::string Condicoes(kestro::app::Context& context, const std::string& a) const;
};

// The branch, account, cost-centre and location selections of an allocation, from `ordem` on.
PACK_API void AdicionarFiltrosAlocacao(kestro::TnDMPowerParam& processo, int ordem);

// The filters by cost centre, location and group follow the company's settings (ControlePat, loaded
// for the company of "pCodigoEmpresa"): disabled and cleared where it does not use them. Aliases
// the panel lacks are skipped.
PACK_API void HabilitarFiltrosEmpresa(kestro::TnDMPowerParam& processo, std::string_view centro, std::string_view local,
                             std::vector<std::string> grupo = {});

} // namespace pack
