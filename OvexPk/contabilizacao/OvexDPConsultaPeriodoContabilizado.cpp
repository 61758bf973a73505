/*
 * Lists the periods recorded as posted for a branch, with the user and the time of each record.
 * The constructor fixes the columns of an in-memory grid, ValidarDado checks the range and the
 * branch, and Executar widens the range to whole months, queries the database and copies the rows
 * to the grid. Nothing is written to the database.
 */
#include "contabilizacao/OvexDPConsultaPeriodoContabilizado.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/Field.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

namespace ovex {

using kestro::Date;
using kestro::TnFieldType;
using kestro::TnParamKind;

// The columns exist before the first run. Executar fills them by name, so a column renamed here
// has to be renamed there.
TOvexDPConsultaPeriodoContabilizado::TOvexDPConsultaPeriodoContabilizado(kestro::app::Context& context)
    : TnDMPowerParamGrid(context) {
    nClientDataSet().CreateDataSet({{.Name = "DataInicial", .Type = TnFieldType::Date, .DisplayLabel = "Data Inicial"},
                                    {.Name = "DataFinal", .Type = TnFieldType::Date, .DisplayLabel = "Data Final"},
                                    {.Name = "Usuario", .Type = TnFieldType::Text, .Size = 20, .DisplayLabel = "Usuário"},
                                    {.Name = "DataHora", .Type = TnFieldType::DateTime, .DisplayLabel = "Data Hora"}});
}

void TOvexDPConsultaPeriodoContabilizado::GerarPrincAction(kestro::app::ActionList& list,
                                                           const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaPeriodoContabilizado");
    a.Category = "03 Consultas";
    a.Caption = "Períodos Contabilizados";
    a.MenuIndex = 150;
}

void TOvexDPConsultaPeriodoContabilizado::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Períodos Contabilizados");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Required = true, .Order = 0});
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Filial", .Kind = TnParamKind::Estab, .Dictionary = "CODIGOESTAB",
                .Required = true, .Order = 1});
    p.AddParam({.Alias = "pPeriodoInicial", .Caption = "Periodo Inicial", .Kind = TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO", .Required = true, .Order = 2});
    p.AddParam({.Alias = "pPeriodoFinal", .Caption = "Periodo Final", .Kind = TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO", .Required = true, .Order = 3});
}

// The run consists of a single query, so it needs no transaction.
void TOvexDPConsultaPeriodoContabilizado::DataModuleCreate() { SetNaoCriarTrans(true); }

void TOvexDPConsultaPeriodoContabilizado::ValidarDado() {
    TnDMPowerParamGrid::ValidarDado();
    const Date inicial = ParamData("pPeriodoInicial");
    const Date final_ = ParamData("pPeriodoFinal");
    // The same month at both ends is a valid range; 05/2024 to 04/2024 is refused.
    if (final_ < inicial) throw kestro::EnParam("pPeriodoInicial", "Período inicial deve ser anterior ao período final.");
    const int empresa = int(ParamInteiro("pCodigoEmpresa"));
    const int estab = int(ParamInteiro("pCodigoEstab"));
    // The branch is looked up together with its company, as a branch number says nothing alone:
    // branch 2 of company 1 does not satisfy a query for company 5.
    if (!GetContext().Db().PegarTemRegistro("ESTAB", "CODIGOESTAB", "CODIGOEMPRESA = :E and CODIGOESTAB = :B",
                                            {{"E", empresa}, {"B", estab}}))
        throw kestro::EnParam("pCodigoEstab", fmt::format("Filial {} não cadastrada na empresa {}.", estab, empresa));
}

void TOvexDPConsultaPeriodoContabilizado::Executar() {
    // Emptied before anything else runs, so a run that fails later does not leave the rows of the
    // previous one on the screen.
    nClientDataSet().EmptyDataSet();
    TnDMPowerParamGrid::Executar();
    const int empresa = int(ParamInteiro("pCodigoEmpresa"));
    const int estab = int(ParamInteiro("pCodigoEstab"));
    // The range is widened to full months: 02/2024 to 03/2024 becomes 01/02/2024 to 31/03/2024.
    const Date inicial = kestro::StartOfTheMonth(ParamData("pPeriodoInicial"));
    const Date final_ = kestro::EndOfTheMonth(ParamData("pPeriodoFinal"));
    // The filter looks at the start of a recorded period alone: one that starts inside the range
    // is listed even if it ends later, and one that started before it is not. The left join keeps
    // a period whose user has no record in USUARIO, with an empty name.
    auto ds = GetContext().Db().ExecutarSQL(
        "select P.DATAINICIAL, P.DATAFINAL, U.NOMEUSUARIO, P.DATAHORAUSUARIO from PATPERIODOCONTABILIZADO P "
        "left join USUARIO U on U.CODIGOUSUARIO = P.CODIGOUSUARIO where P.CODIGOEMPRESA = :E and P.CODIGOESTAB = :B "
        "and P.DATAINICIAL between :I and :F order by P.DATAINICIAL",
        {{"E", empresa}, {"B", estab}, {"I", inicial}, {"F", final_}});
    kestro::TnClientDataSet& grade = nClientDataSet();
    // Keeps the grid from following each appended row.
    grade.DisableControls();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        grade.Append();
        grade.FieldByName("DataInicial").SetValue(ds->FieldByName("DATAINICIAL"));
        grade.FieldByName("DataFinal").SetValue(ds->FieldByName("DATAFINAL"));
        grade.FieldByName("DataHora").SetValue(ds->FieldByName("DATAHORAUSUARIO"));
        grade.FieldByName("Usuario").SetValue(ds->FieldByName("NOMEUSUARIO"));
        grade.Post();
    }
    // The query is in order of start date, so this puts the cursor on the oldest period.
    grade.First();
    grade.EnableControls();
    // The count is reported even when it is zero, so an empty grid comes with an explanation.
    MsgTree(kestro::ntMsgInformacao, fmt::format("Períodos contabilizados encontrados: {}", ds->RecordCount()));
}

KESTRO_REGISTER_CLASS(TOvexDPConsultaPeriodoContabilizado, Process)

} // namespace ovex
