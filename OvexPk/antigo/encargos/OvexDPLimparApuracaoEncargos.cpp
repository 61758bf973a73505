/*
 * Deletes the stored charges of the chosen companies whose starting date lies in the range, and
 * clears the matching calculation control with them. ValidarDado sets the two limits that
 * LimparEmpresa uses, so it has to run before Executar. Executar asks for confirmation and hands
 * over one company at a time; the returned bool decides whether it counts as cleared and enters
 * the interruption note. A refused or failed company does not stop the others, but a run that
 * clears none of its companies ends as aborted.
 */
#include "OvexPk/antigo/encargos/OvexDPLimparApuracaoEncargos.h"

#include "OvexPk/antigo/encargos/OvexDPApurarEncargoBase.h"

#include "pack/periodos/ControleApuracao.h"
#include "pack/contabilizacao/ControleUsuario.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Interrupcao.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"
#include "kestro/process/ListaEmpresaEstab.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace ovex {

using kestro::TnParamKind;

void TOvexDPLimparApuracaoEncargos::GerarPrincAction(kestro::app::ActionList& list,
                                                     const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPLimparApuracaoEncargos");
    a.Category = "999 Antigo Patrimonial\\02 Movimentos\\10 Apuração\\";
    a.Caption = "Limpar Apuração dos Encargos";
    a.MenuIndex = 2;
}

void TOvexDPLimparApuracaoEncargos::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Limpar Apuração dos Encargos");
    p.AddParam({.Alias = "pCompetInicial", .Caption = "Competência Inicial", .Kind = TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO", .Required = true, .Order = 0});
    p.AddParam({.Alias = "pCompetFinal", .Caption = "Competência Final", .Kind = TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO", .Required = true, .Order = 1});
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Dictionary = "CodigoEmpresa",
                .Multiple = true, .Required = true, .Order = 2});
}

void TOvexDPLimparApuracaoEncargos::DataModuleCreate() {
    SetMsgTreeExibir(true);
    SetNaoCriarTrans(true); // one write per company
}

void TOvexDPLimparApuracaoEncargos::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCompetInicial = DataDoParam(*this, "pCompetInicial");
    // Moves the end to the last day of its month, so that rows starting at any point in that month
    // are reached: a final competence of May gives 31 May. It also lets one and the same month
    // serve as both limits.
    FCompetFinal = kestro::EndOfTheMonth(DataDoParam(*this, "pCompetFinal"));
    if (FCompetFinal < FCompetInicial)
        throw kestro::EnParam("pCompetInicial", "Competência inicial não pode ser maior que a competência final!");
}

// Returns true only when everything was deleted. On false the reason is already under the
// company's node, so the caller adds no message.
bool TOvexDPLimparApuracaoEncargos::LimparEmpresa(int empresa, kestro::TnMsgNode* no) {
    kestro::db::Database& db = GetContext().Db();
    // The answer is a text, where empty means no restriction and anything else is the explanation
    // appended to the message.
    std::string limite = pack::ControleUsuario(GetContext()).VerificarLimiteUsuarioLctoPat(empresa, 1, FCompetInicial, FCompetFinal);
    if (!limite.empty()) {
        SetarIconErro(no);
        MsgTree(kestro::ntMsgErro, "Data inválida pois este usuário é limitado no módulo Patrimônio." + limite, no);
        return false;
    }
    pack::TOvexDMControleApuracao& apuracao = pack::ControleApuracao(GetContext());
    // Calculations can only be cleared from the latest backwards. If June is calculated, clearing
    // March to May is refused, while March to June goes through.
    if (apuracao.CarregarPosterior(empresa, FCompetFinal, false)) {
        SetarIconErro(no);
        MsgTree(kestro::ntMsgErro,
                "Existem apurações superiores a competência final, não foi possível limpar a apuração!", no);
        return false;
    }
    try {
        // Joins the three table deletes and the clearing of the control into one unit. Release is
        // reached only after all four succeed, so an exception on the way skips it.
        kestro::db::Savepoint escrita(db);
        kestro::db::NamedParams params{{"pCodigoEmpresa", empresa}, {"pDataInicial", FCompetInicial},
                                       {"pDataFinal", FCompetFinal}};
        // A table name cannot be a bound parameter, so it is joined to the text from this fixed
        // list, while the values are bound. Both limits are included and only the starting date
        // counts: a row that begins before the range and ends inside it stays.
        for (const char* tabela : {"PATRIMONIOENCCTB", "PATRIMONIOENCLFISICO", "PATRIMONIOENCCCUSTO"})
            db.ExecutarSQLDireto(std::string("delete from ") + tabela +
                                     " where CODIGOEMPRESA = :pCodigoEmpresa and DATAINICIAL between :pDataInicial"
                                     " and :pDataFinal",
                                 params);
        // Stays inside the same savepoint as the deletes, so that the control does not show months
        // as calculated whose rows are gone, or the reverse.
        apuracao.LimparApuracaoBD(empresa, FCompetInicial, FCompetFinal, 3);
        escrita.Release();
        return true;
    } catch (const kestro::EAbort&) {
        // A cancellation is passed on to end the whole run; other errors are shown under the
        // company and let the next one proceed.
        throw;
    } catch (const std::exception& e) {
        SetarIconErro(no);
        MsgTree(kestro::ntMsgErro, e.what(), no);
        return false;
    }
}

void TOvexDPLimparApuracaoEncargos::Executar() {
    TnDMPowerParam::Executar();
    kestro::ui::UserInterface* ui = GetContext().UI();
    // Asked whenever there is a user interface, before the company list is read or anything is
    // deleted. Without one the run goes on unasked.
    if (ui && ui->nMessageDlg("ATENÇÃO: Antes de executar esta rotina, certifique-se de ter efetuado uma ou mais "
                              "cópias de segurança da base de dados.\nDeseja realmente efetuar a limpeza da apuração "
                              "dos encargos para estas empresas?",
                              kestro::ui::TipoDlg::Confirmacao, {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao}) != 0)
        return;
    auto empresas = kestro::CriarListaEmpresa(GetContext().Db(), kestro::Trim(Param("pCodigoEmpresa")));
    struct FimProgresso {
        TOvexDPLimparApuracaoEncargos& P;
        ~FimProgresso() { P.ProgressoDestruir(); }
    } fimProgresso{*this};
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.MostrarSimples();
    progresso.ConfigurarProgressoTotal(empresas->RecordCount());
    TempoInicio();
    int limpas = 0;
    // Each company commits by itself: an interruption keeps the companies done, and says which.
    std::vector<std::string> feitas;
    kestro::AnotarGravado("");
    for (empresas->First(); !empresas->Eof(); empresas->Next()) {
        // Cancellation is tested between companies, before the next one is begun.
        if (Cancelado()) throw kestro::EAbort();
        int empresa = int(empresas->FieldByName("CodigoEmpresa").AsInteger());
        // The code is padded to four digits, so company 7 appears as "0007"; longer codes are
        // shown in full.
        std::string titulo = fmt::format("{:04d} - {}", empresa, empresas->FieldByName("NomeEmpresa").AsString());
        progresso.SetTextoTotal(titulo);
        // Counted before the result is known, so refused companies move the bar as well and it
        // still reaches its total.
        progresso.IncProgressoTotal();
        kestro::TnMsgNode* no = MsgTree(kestro::ntMsgConfirmacao, titulo);
        // The note is renewed only after a company is fully cleared, so it does not name one that
        // was refused or failed.
        if (LimparEmpresa(empresa, no)) {
            ++limpas;
            feitas.push_back(std::to_string(empresa));
            kestro::AnotarGravado("Empresas com a apuração limpa antes da interrupção: " + kestro::Join(feitas, ", ") +
                                  ".");
        }
    }
    std::string fim = "Limpeza terminada com sucesso! Tempo decorrido: " + TempoFinal();
    // One cleared company out of three is enough for the success message, as the others carry
    // their own errors. An empty list also ends there, since nothing was refused.
    if (limpas == 0 && !empresas->IsEmpty()) {
        // Not one company was cleared: that is no success, in the window or in a job's exit code.
        MsgTree(kestro::ntMsgErro, "Limpeza terminada sem nenhuma empresa limpa. Tempo decorrido: " + TempoFinal());
        throw kestro::EAbort();
    }
    MsgTree(kestro::ntMsgConfirmacao, fim);
}

KESTRO_REGISTER_CLASS(TOvexDPLimparApuracaoEncargos, Process)

} // namespace ovex
