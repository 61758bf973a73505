/*
 * Refuses asset entries dated outside the company's window in CFGEMPRESAPAT. ValidarAcaoUsuarioPat
 * takes the date and the company from the current row and passes them to ValidarData, which reads
 * the window, compares and raises. No user right is asked for here, so the window binds every
 * caller.
 */
#include "pack/contabilizacao/ControleUsuarioPat.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

namespace pack {

using kestro::Date;
using kestro::Value;

void TnControleUsuarioPat::ValidarData(int codigoEmpresa, Date data) const {
    const kestro::Values janela =
        FContext.Db().PegarValoresCampo("CFGEMPRESAPAT", "DATAINICIALLCTOUSU, DATAFINALLCTOUSU",
                                        "CODIGOEMPRESA = :CODIGOEMPRESA", {{"CODIGOEMPRESA", codigoEmpresa}});
    Date inicio, fim;
    // The flags tell whether each date was really read; without them an untouched Date would be
    // compared as a limit.
    const bool temInicio = !janela[0].IsNull() && janela[0].TryAsDate(inicio);
    const bool temFim = !janela[1].IsNull() && janela[1].TryAsDate(fim);
    // Strict comparisons keep the first and last day inside the window, and a side without a date
    // refuses nothing.
    if ((temInicio && data < inicio) || (temFim && data > fim))
        throw kestro::Exception(
            fmt::format("A data {} está fora do período liberado para lançamentos do usuário ({} a {}).",
                        data.FormatBr(), temInicio ? inicio.FormatBr() : std::string("..."),
                        temFim ? fim.FormatBr() : std::string("...")));
}

void TnControleUsuarioPat::ValidarAcaoUsuarioPat(const kestro::TnClientDataSet& ds,
                                                 std::string_view field) const {
    const Value value = ds.FieldByName(field).Value();
    Date data;
    if (value.IsNull() || !value.TryAsDate(data)) return;
    int empresa = 0;
    // A missing or null company falls back to the current one, and to 0 when that is not a number.
    if (const kestro::TnField* f = ds.FindField("CODIGOEMPRESA"); f && !f->IsNull())
        empresa = int(f->AsInteger());
    else
        empresa = int(kestro::StrToIntDef(FContext.GetGlobals().ExternalVar("gCodigoEmpresa"), 0));
    try {
        ValidarData(empresa, data);
    } catch (const kestro::Exception& e) {
        throw kestro::EnField(std::string(field), e.what());
    }
}

} // namespace pack
