/*
 * Moves the end of the fiscal year of the chosen companies forward to one new date. Executar
 * checks the date and the selection, expands the selection into a company list, then reads and
 * updates CFGEMPRESAPAT one company at a time. A company that cannot be moved gets a warning and
 * the loop goes on; the run fails only when none was changed.
 */
#include "OvexPk/antigo/utilitarios/OvexDPAumentarPeriodoExercSocial.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/process/ListaEmpresaEstab.h"

namespace ovex {

using kestro::TnParamKind;
using kestro::Value;

void TOvexDPAumentarPeriodoExercSocial::GerarPrincAction(kestro::app::ActionList& list,
                                                         const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPAumentarPeriodoExercSocial");
    // Beside the close, in the same menu.
    a.Category = "15 Utilitários\\99 Exercício Social";
    a.Caption = "Aumentar Exercício Social das Empresas";
    a.MenuIndex = 2;
    a.VerificaSelecao = PegarVerificaSelecao();
}

void TOvexDPAumentarPeriodoExercSocial::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Aumentar Exercício Social das Empresas");
    // Multiple lets the parameter hold a selection of companies, which Executar passes as text to
    // CriarListaEmpresa.
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Dictionary = "CODIGOEMPRESA",
                .Multiple = true, .Required = true, .Hint = "Informe as empresas para filtro no atualizar", .Order = 1});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final Novo Exercício Social", .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA", .Required = true,
                .Hint = "Informe a nova data para o limite do exercício social das empresas", .Order = 2});
}

// Executar reports its skipped companies and its final count through Msg, so the message display
// is switched on here.
void TOvexDPAumentarPeriodoExercSocial::DataModuleCreate() { SetMsgExibir(true); }

void TOvexDPAumentarPeriodoExercSocial::Executar() {
    TnDMPowerParam::Executar();
    const kestro::Date novoFim = ParamData("pDataFinal");
    if (novoFim == kestro::Date())
        throw kestro::EnParam("pDataFinal", "A nova data para o exercício social das empresas é inválida!");
    // Trimmed first, so a selection of blanks is refused as empty.
    const std::string selecao = kestro::Trim(Param("pCodigoEmpresa"));
    if (selecao.empty()) throw kestro::EnParam("pCodigoEmpresa", "Informe as empresas do novo exercício social!");
    kestro::db::Database& db = GetContext().Db();
    std::unique_ptr<kestro::TnClientDataSet> empresas;
    // An error while building the list is raised again as a parameter error, with the selection
    // text added, so it is tied to the companies field.
    try {
        empresas = kestro::CriarListaEmpresa(db, selecao);
    } catch (const kestro::Exception& e) {
        throw kestro::EnParam("pCodigoEmpresa", e.Message() + ": " + selecao);
    }
    // Counts what the updates report, not the companies visited. With three chosen, one without an
    // end date, one already ending later and one moved, it finishes at 1.
    int alteradas = 0;
    for (empresas->First(); !empresas->Eof(); empresas->Next()) {
        const int empresa = int(empresas->FieldByName("CodigoEmpresa").AsInteger());
        const std::string nome = kestro::CriarTextoItemEmpresa(*empresas);
        const Value fim = db.PegarValorCampo("CFGEMPRESAPAT", "DATAFINALEXERC", "CODIGOEMPRESA = :pCodigoEmpresa",
                                             {{"pCodigoEmpresa", empresa}});
        // With no current end there is nothing to extend, and the comparison below needs a date.
        if (fim.IsNull()) {
            Msg(kestro::ntMsgAviso, nome + ": sem exercício social definido, não foi alterada.");
            continue;
        }
        // The end is only ever moved forward.
        if (!(fim.AsDate() < novoFim)) {
            // An end equal to the new date also comes here, since only a strictly earlier end is
            // moved.
            Msg(kestro::ntMsgAviso, nome + ": o exercício social já termina em " + fim.AsDate().FormatBr() +
                                        ", não foi alterada.");
            continue;
        }
        // The where clause repeats the date test, so an end moved further by someone else since
        // the read is not pulled back, and that company adds nothing to the count.
        alteradas += int(db.ExecutarSQLDireto("update CFGEMPRESAPAT set DATAFINALEXERC = :pDataFinal where "
                                              "CODIGOEMPRESA = :pCodigoEmpresa and DATAFINALEXERC < :pDataFinal",
                                              {{"pDataFinal", Value(novoFim)}, {"pCodigoEmpresa", empresa}}));
    }
    // Reached after the warnings for each skipped company have been issued, so the reasons are
    // already in the messages when this error is raised.
    if (alteradas == 0)
        throw kestro::EnParam("pDataFinal", "Nenhuma empresa alterada: a nova data " + novoFim.FormatBr() +
                                                " não é posterior ao fim do exercício social das empresas escolhidas.");
    Msg(kestro::ntMsgConfirmacao, "Foram alterardas " + std::to_string(alteradas) + " empresas");
}

KESTRO_REGISTER_CLASS(TOvexDPAumentarPeriodoExercSocial, Process)

} // namespace ovex
