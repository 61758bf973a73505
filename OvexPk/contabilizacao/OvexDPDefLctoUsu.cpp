/*
 * Writes one start and end date, taken from the parameters, into the CFGEMPRESAPAT row of each
 * selected company whose fiscal year contains both. Executar checks the dates first, then walks
 * the companies inside one transaction. A company that does not qualify gets an inconsistency
 * message and is skipped without stopping the others, and the updates are committed together after
 * the loop.
 */
#include "contabilizacao/OvexDPDefLctoUsu.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlText.h"
#include "kestro/db/Transaction.h"

#include <fmt/format.h>

namespace ovex {

using kestro::Date;
using kestro::TnParamKind;

void TOvexDPDefLctoUsu::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                         kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPDefLctoUsu");
    a.Category = "10 Configurações";
    a.Caption = "Definir Limites de Lançamentos para Usuários";
    a.MenuIndex = 10;
    a.ImageIndex = 143;
}

void TOvexDPDefLctoUsu::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Definir Limites de Lançamentos para Usuários");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresas", .Kind = TnParamKind::Empresa,
                .Dictionary = "CodigoEmpresa", .Multiple = true, .Required = true});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data, .Dictionary = "DicData",
                .Required = true});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DicData",
                .Required = true});
}

void TOvexDPDefLctoUsu::DataModuleCreate() { SetMsgExibir(true); }

void TOvexDPDefLctoUsu::DepoisConfigurar(kestro::ui::FormModel& form) {
    SetMsgExibir(true);
    TnDMPowerParam::DepoisConfigurar(form);
}

void TOvexDPDefLctoUsu::Executar() {
    TnDMPowerParam::Executar();
    kestro::db::Database& db = GetContext().Db();
    const Date inicio = ParamData("pDataInicial");
    const Date fim = ParamData("pDataFinal");
    // The comparison is strict, so a window that starts and ends on the same day is rejected too.
    // It comes before the query, so a bad pair of dates ends the run with nothing read or written.
    if (!(inicio < fim)) throw kestro::Exception("Datas inválidas");
    // The outer join keeps companies that have no CFGEMPRESAPAT row, so the loop can name them in
    // a message instead of dropping them silently.
    auto ds = db.ExecutarSQL("select E.CODIGOEMPRESA, E.NOMEEMPRESA, CE.DATAINICIALEXERC, CE.DATAFINALEXERC from "
                             "EMPRESA E left outer join CFGEMPRESAPAT CE on E.CODIGOEMPRESA = CE.CODIGOEMPRESA where 1 = 1" +
                             kestro::db::FilterInterval("E.CODIGOEMPRESA", kestro::Trim(Param("pCodigoEmpresa"))) +
                             " order by E.CODIGOEMPRESA");
    if (ds->IsEmpty()) return;
    // Every chosen company gets its window, or none does.
    kestro::db::TransactionGuard transacao(db);
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const std::int64_t empresa = ds->FieldByName("CODIGOEMPRESA").AsInteger();
        const std::string nome = ds->FieldByName("NOMEEMPRESA").AsString();
        // Null here means either no configuration row or a row without a start date. This test
        // must precede the range check, which needs real dates to compare.
        if (ds->FieldByName("DATAINICIALEXERC").IsNull()) {
            Msg(kestro::ntMsgInconsistencia,
                fmt::format("A empresa {} - {} não está configurada no módulo Patrimônio.", empresa, nome));
            continue;
        }
        // Both ends are inclusive. With a fiscal year of 1 January to 31 December, a window
        // covering exactly those days passes, while one ending on 1 January of the next year is
        // skipped.
        if (inicio < ds->FieldByName("DATAINICIALEXERC").AsDate() || ds->FieldByName("DATAFINALEXERC").AsDate() < fim) {
            Msg(kestro::ntMsgInconsistencia,
                fmt::format("As datas informadas estão fora do exercício social da empresa {} - {}.", empresa, nome));
            continue;
        }
        db.ExecutarSQLDireto("update CFGEMPRESAPAT set DATAINICIALLCTOUSU = :I, DATAFINALLCTOUSU = :F where "
                             "CODIGOEMPRESA = :E",
                             {{"I", inicio}, {"F", fim}, {"E", empresa}});
    }
    transacao.Commit();
    Msg(kestro::ntMsgInformacao, "Operação concluída!");
}

KESTRO_REGISTER_CLASS(TOvexDPDefLctoUsu, Process)

} // namespace ovex
