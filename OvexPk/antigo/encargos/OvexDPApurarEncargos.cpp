/*
 * Works through the chosen companies and, inside each, through the months of the range, driving
 * one shared month process that is created by name and fed its parameters as text. ValidarDado
 * turns the two competences into a first and a last day, which the company check, the month list
 * and the closing report read, so it has to run before Executar. A refused company or a failed
 * month ends that company alone, while a cancellation ends the whole run. Results go under the
 * company's message node, and a note of the finished months is kept current in case of an
 * interruption.
 */
#include "OvexPk/antigo/encargos/OvexDPApurarEncargos.h"

#include "OvexPk/antigo/encargos/OvexDPApuracaoEncargos.h"
#include "OvexPk/antigo/encargos/OvexDPApurarEncargoBase.h"

#include "pack/config/DMControleEstab.h"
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
#include "kestro/process/ListaEmpresaEstab.h"
#include "kestro/process/Periodos.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

#include <set>
#include <utility>
#include <vector>

namespace ovex {

using kestro::Date;
using kestro::TnParamKind;

namespace {
// This pair names the month process: Executar creates it and DataModuleDestroy destroys it with
// the same two texts, so they have to stay in step.
constexpr const char* kInstancia = "Apuracao";
constexpr const char* kClasseMes = "TOvexDPApuracaoEncargos";
} // namespace

void TOvexDPApurarEncargos::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                             kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPApurarEncargos");
    a.Category = "999 Antigo Patrimonial\\02 Movimentos\\10 Apuração\\";
    a.Caption = "Apuração dos Encargos";
    a.MenuIndex = 1;
    a.ImageIndex = 233;
}

// The aliases are the link to ValidarDado and Executar, which read the values back by these texts.
// The company parameter takes several values, which Executar expands into a list.
void TOvexDPApurarEncargos::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Apuração dos Encargos");
    p.AddParam({.Alias = "pCompetInicial", .Caption = "Competência Inicial", .Kind = TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO", .Required = true,
                .Hint = "Informe a competência inicial para filtro do movimento", .Order = 0});
    p.AddParam({.Alias = "pCompetFinal", .Caption = "Competência Final", .Kind = TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO", .Required = true,
                .Hint = "Informe a competência final para filtro do movimento", .Order = 1});
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Dictionary = "CodigoEmpresa",
                .Multiple = true, .Required = true,
                .Hint = "Informe o código da empresa que deseja fazer o processamento", .Order = 3});
}

void TOvexDPApurarEncargos::DataModuleCreate() {
    SetNaoCriarTrans(true); // each company-month is its own write
    SetMsgTreeExibir(true);
}

void TOvexDPApurarEncargos::DataModuleDestroy() { GetContext().DestruirDM(kClasseMes, kInstancia); }

void TOvexDPApurarEncargos::DepoisConfigurar(kestro::ui::FormModel& form) {
    SetMsgTreeExibir(true);
    TnDMPowerParam::DepoisConfigurar(form);
}

// Widens the competences to whole months: March to May becomes 1 March to 31 May. Because the end
// is widened before the comparison, the same month given twice is a valid range of one month.
void TOvexDPApurarEncargos::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    Date inicial = DataDoParam(*this, "pCompetInicial");
    Date final_ = DataDoParam(*this, "pCompetFinal");
    FDataInicial = kestro::StartOfTheMonth(inicial);
    FDataFinal = kestro::EndOfTheMonth(final_);
    if (FDataFinal < FDataInicial) throw kestro::EnParam("pCompetInicial", "A data inicial deve ser anterior a final.");
    // A month not yet lived has no charge to calculate, and calculating it would shut the months before it.
    if (FDataInicial > kestro::EndOfTheMonth(GetContext().GetClock().Today()))
        throw kestro::EnParam("pCompetInicial", "Não é possível apurar competências posteriores ao mês atual.");
    // The end needs its own test, since a range can begin in the past and still reach too far:
    // with today in May, March to June passes the test above and stops here. May itself is
    // accepted, because the limit is the month's last day.
    if (FDataFinal > kestro::EndOfTheMonth(GetContext().GetClock().Today()))
        throw kestro::EnParam("pCompetFinal", "Não é possível apurar competências posteriores ao mês atual.");
}

// Works on FCodigoEmpresa, so Executar sets that field first. The range is checked as a whole,
// before the first month is written, so a refusal leaves the company untouched.
std::string TOvexDPApurarEncargos::ValidarEmpresa() {
    return TOvexDPApuracaoEncargos::RecusaPeriodo(GetContext(), FCodigoEmpresa, FDataInicial, FDataFinal);
}

void TOvexDPApurarEncargos::Executar() {
    TnDMPowerParam::Executar();
    // The question is asked only when there is a form, so a run without one goes straight on. A
    // result of 0 continues, which is the place of Sim in the button list.
    if (TemForm()) {
        kestro::ui::UserInterface* ui = GetContext().UI();
        if (ui && ui->nMessageDlg("Deseja realmente efetuar a apuração dos encargos dos itens?",
                                  kestro::ui::TipoDlg::Confirmacao, {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao}) != 0)
            return;
    }
    kestro::db::Database& db = GetContext().Db();
    auto empresas = kestro::CriarListaEmpresa(db, Param("pCodigoEmpresa"));
    auto meses = kestro::GerarDataPeriodo(FDataInicial, FDataFinal, 3);
    if (empresas->IsEmpty()) {
        MsgTree(kestro::ntMsgErro, "Nenhuma empresa a ser processada.");
        return;
    }
    if (meses->IsEmpty()) {
        MsgTree(kestro::ntMsgErro, "Nenhum período na seleção.");
        return;
    }
    // The context keeps the process and this is a plain pointer to it; DataModuleDestroy has the
    // context destroy it.
    auto* mes = dynamic_cast<kestro::TnDMPowerParam*>(&GetContext().CriarDM(kClasseMes, nullptr, kInstancia));
    if (!mes) throw kestro::Exception(std::string("Classe não é um processo: ") + kClasseMes);
    mes->LimparParamsINI();
    // These values hold for the whole run, while those that change with company or month are set
    // in the loop. Under the rule of LerFlagCalculo a text that is not an integer counts as true,
    // so the flags are given as explicit digits.
    mes->SetParam("pIndividual", "0");
    mes->SetParam("pGravarEncargo", "1");
    mes->SetParam("pExibirProgresso", "1");
    mes->SetParam("pEncargoCtb", "1");
    mes->SetMsgTreeLista(nullptr);

    // Removes the progress display however Executar ends from here on, by return or by exception.
    struct FimProgresso {
        TOvexDPApurarEncargos& P;
        ~FimProgresso() { P.ProgressoDestruir(); }
    } fimProgresso{*this};
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.MostrarSimples();
    // One step stands for one month of one company: 3 companies over 12 months make 36 steps. The
    // cast comes before the product so that it is computed in 64 bits.
    progresso.ConfigurarProgressoTotal(std::int64_t(empresas->RecordCount()) * meses->RecordCount());
    // The cancel button stops the month under way too (it is rolled back whole).
    progresso.SetOnCancelar([this, mes] {
        SolicitarCancelamento();
        mes->SolicitarCancelamento();
    });

    pack::TnDMControleEstab& estab = pack::ControleEstab(GetContext());
    // Each month commits by itself: an interruption keeps the months done, and says which.
    std::vector<std::pair<int, std::vector<std::string>>> mesesApurados;
    // Empties the note first, so that an interruption before the first finished month does not
    // report months of an earlier run.
    kestro::AnotarGravado("");
    // Rebuilds the whole note from the list after each month. Two months of company 7 and one of
    // company 9 give two parts joined by "; ", the first listing both months before "(empresa 7)".
    const auto anotar = [&mesesApurados] {
        std::vector<std::string> partes;
        for (const auto& [empresa, meses] : mesesApurados)
            partes.push_back(fmt::format("{} (empresa {})", kestro::Join(meses, ", "), empresa));
        kestro::AnotarGravado("Meses apurados antes da interrupção: " + kestro::Join(partes, "; ") +
                              ". O mês em andamento foi desfeito.");
    };
    // The same object seen as its own class, needed only for its item count. If the cast gives
    // null the months still run, but each is reported with 0 items.
    auto* apurados = dynamic_cast<TOvexDPApuracaoEncargos*>(mes);
    for (empresas->First(); !empresas->Eof(); empresas->Next()) {
        int total = 0;
        bool falhou = false;
        if (Cancelado()) throw kestro::EAbort();
        FCodigoEmpresa = int(empresas->FieldByName("CodigoEmpresa").AsInteger());
        kestro::TnMsgNode* no = MsgTree(kestro::ntMsgConfirmacao, kestro::CriarTextoItemEmpresa(*empresas));
        std::string recusa = ValidarEmpresa();
        if (!recusa.empty()) {
            SetarIconErro(no);
            MsgTree(kestro::ntMsgErro, recusa, no);
            continue;
        }
        std::set<std::string> avisos;
        // Decided for each month below: a company that starts using cost centres in the middle of
        // the range gets its split from that month on.
        for (meses->First(); !meses->Eof(); meses->Next()) {
            Date inicio = meses->Fields(1).AsDate();
            Date fim = meses->Fields(2).AsDate();
            // True when the company's flag is on and the month begins on or after the starting
            // date. With a starting date of 1 March, February gets "0" and March "1"; with 15
            // March, the month beginning on 1 March still gets "0" and April is the first with
            // "1".
            auto usa = [&](const char* flag, const char* desde) {
                return estab.AsBoolean(FCodigoEmpresa, 0, flag) && inicio >= estab.AsDateTime(FCodigoEmpresa, 0, desde);
            };
            mes->SetParam("pEncargoCCusto", usa("UTILCENTROCUSTO", "INICIOUTILCENTROCUSTO") ? "1" : "0");
            mes->SetParam("pEncargoLFisico", usa("UTILLOCALFISICO", "INICIOUTILLOCALFISICO") ? "1" : "0");
            mes->SetParam("pCodigoEmpresa", std::to_string(FCodigoEmpresa));
            mes->SetParam("pDataInicial", inicio.FormatBr());
            mes->SetParam("pDataFinal", fim.FormatBr());
            progresso.SetTextoTotal(fmt::format("Empresa {} - {}", FCodigoEmpresa, inicio.FormatMesAno()));
            if (Cancelado()) throw kestro::EAbort();
            // The process is reused, so its messages are emptied before each run; those read
            // further down then belong to this month alone.
            mes->GetMsgTree().Clear();
            try {
                mes->Executar();
            } catch (const kestro::EAbort&) {
                // A cancellation must leave both loops. The handler below would turn it into an
                // ordinary error of this company and go on with the next one.
                throw;
            } catch (const std::exception& e) {
                SetarIconErro(no);
                MsgTree(kestro::ntMsgErro, e.what(), no);
                // The later months are not tried after a failure, which keeps the calendar order
                // free of gaps. The flag also holds back the closing report, whose total would
                // cover only part of the range.
                falhou = true;
                break;
            }
            const int itens = apurados ? apurados->ItensApurados() : 0;
            total += itens;
            MsgTree(kestro::ntMsgInformacao,
                    "Apurando " + inicio.FormatBr() + " e " + fim.FormatBr() + ": " +
                        (itens == 0 ? std::string("nenhum item apurado")
                                    : std::to_string(itens) + (itens == 1 ? " item apurado" : " itens apurados")) +
                        ".",
                    no);
            // Companies are handled one after another, so looking at the last entry is enough to
            // know whether a new one is needed. A month that finished with 0 items is listed too,
            // since it ran to its end.
            if (mesesApurados.empty() || mesesApurados.back().first != FCodigoEmpresa)
                mesesApurados.push_back({FCodigoEmpresa, {}});
            mesesApurados.back().second.push_back(inicio.FormatMesAno());
            anotar();
            // The items the month left out, once for the company.
            const kestro::TnMsgTree& doMes = mes->GetMsgTree();
            for (std::size_t i = 0; i < doMes.RootCount(); ++i) {
                const kestro::TnMsgNode& aviso = doMes.Root(i);
                // Only top-level warnings are carried over, and insert tells whether the text is
                // new for this company: the same warning in three months is shown once.
                if (aviso.Tipo() == kestro::ntMsgAviso && avisos.insert(aviso.Texto()).second)
                    MsgTree(kestro::ntMsgAviso, aviso.Texto(), no);
            }
            progresso.IncProgressoTotal();
        }
        if (!falhou) ReportarContasSemEncargo(no, total);
    }
}

// The accounts whose items the run leaves without charge, and why, so a run that charged nothing
// is never taken for one that did.
void TOvexDPApurarEncargos::ReportarContasSemEncargo(kestro::TnMsgNode* no, int apurados) {
    // Picks items entered up to the range's last day, without a write-off dated before its first
    // day, whose account has no plan row or has charge type 1. For March to May, an item entered
    // in April counts and one written off in March still counts, but one written off in February
    // does not. Rows are grouped by account alone, so the plan's columns have to go through max.
    auto contas = GetContext().Db().ExecutarSQL(
        "select POC.CONTACTB, max(PE.DESCRCONTA), max(PE.TIPOENCARGO), count(*) from PATRIMONIOOBJCTB POC "
        "left join PLANOESPEC PE on PE.CODIGOEMPRESA = POC.CODIGOEMPRESA and PE.CONTACTB = POC.CONTACTB "
        "where POC.CODIGOEMPRESA = :EMPRESA and POC.DATALCTOPAT <= :FIM and (PE.CONTACTB is null or "
        "PE.TIPOENCARGO = 1) and not exists (select 1 from PATRIMONIOOBJBAIXA B where B.CODIGOEMPRESA = "
        "POC.CODIGOEMPRESA and B.CODIGOPATRIMONIOOBJCTB = POC.CODIGOPATRIMONIOOBJCTB and B.DATABAIXA < :INICIO) "
        "group by POC.CONTACTB order by POC.CONTACTB",
        {{"EMPRESA", FCodigoEmpresa}, {"FIM", FDataFinal}, {"INICIO", FDataInicial}});
    for (contas->First(); !contas->Eof(); contas->Next()) {
        const std::string conta = std::to_string(contas->Field(0).AsInteger());
        const std::string descricao = contas->Field(1).IsNull() ? std::string() : kestro::Trim(contas->Field(1).AsString());
        const long long itens = contas->Field(3).AsInteger();
        const std::string quantos = itens == 1 ? "1 item ficou" : std::to_string(itens) + " itens ficaram";
        // The where clause lets through only type 1 or a missing plan row, so a null type here can
        // only mean that the left join found no row.
        const std::string motivo =
            contas->Field(2).IsNull()
                ? "não está no plano de contas da empresa"
                : "o \"Tipo de Encargo\" dela no plano de contas é 1 (sem encargos)";
        MsgTree(kestro::ntMsgAviso,
                "Conta " + conta + (descricao.empty() ? "" : " - " + descricao) + " não apurada: " + motivo + "; " +
                    quantos + " sem encargo.",
                no);
    }
    // The total covers all months of the range, so this appears only when not one of them charged
    // an item.
    if (apurados == 0) MsgTree(kestro::ntMsgAviso, "Nenhum item foi apurado na empresa.", no);
}

KESTRO_REGISTER_CLASS(TOvexDPApurarEncargos, Process)

} // namespace ovex
