/*
 * Posts a company's asset movements, branch by branch and month by month, to the ledger or to a
 * text file. ValidarDado loads the parameters into fields, checks them, runs the audit and creates
 * the destination; Executar works from those fields, so it has to come after. Inside one
 * transaction each branch is checked, locked, cleared and generated into a group of entries shared
 * by the whole run. The group then goes to the destination and the posted months are recorded
 * before the commit. A failure, a cancellation or a checking run leaves without the commit, so the
 * cleared entries come back.
 */
#include "contabilizacao/OvexDPContabilizarBem.h"

#include "contabilizacao/OvexDPAuditoriaPatrimonial.h"

#include "pack/config/DMControleEstab.h"
#include "pack/config/UtilCFGPat.h"
#include "pack/periodos/ControleContabilizacaoPat.h"
#include "pack/contabilizacao/Auditoria.h"
#include "pack/contabilizacao/ConfigParamContabilizarBem.h"
#include "pack/contabilizacao/ControleUsuario.h"
#include "pack/contabilizacao/ServicoContabilizacao.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"
#include "kestro/process/ListaEmpresaEstab.h"
#include "kestro/process/Periodos.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>


namespace ovex {

using kestro::Date;
using kestro::EnParam;
using kestro::TnParamKind;

void TOvexDPContabilizarBem::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                              kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPContabilizarBem");
    a.Category = "01 Movimentos\\25 Contabilização";
    a.Caption = "Contabilização dos Movimentos";
    a.MenuIndex = 1;
    a.ImageIndex = 233;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPContabilizarBem::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Contabilização dos Movimentos");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Order = 0});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Período Inicial", .Kind = TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO", .Required = true,
                .Hint = "Informe o período inicial para filtro do movimento", .Order = 1});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Período Final", .Kind = TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO", .Required = true,
                .Hint = "Informe o período final para filtro do movimento", .Order = 2});
    // These codes are the ones ValidarDado accepts, 0 to 2, and passes on to create the
    // destination; 0 is the one that needs no file.
    p.AddParam({.Alias = "pTipoContabilizar", .Caption = "Tipo Contabilização", .Kind = TnParamKind::Combo,
                .Items = "Integração Contábil=0;Arquivo Dravik=1;Arquivo Sistema Moltra=2", .Default = "1",
                .Required = true,
                .Hint = "Informe o tipo de contabilização, selecionando o destino dos lançamentos", .Order = 3});
    // The codes chosen here reach the posting service joined by semicolons; see ProcessarPeriodos.
    p.AddParam({.Alias = "pTipoLancamento", .Caption = "Tipo Lançamento", .Kind = TnParamKind::CheckList,
                .Items = "Normal=LN;Fiscal=LF;Societário=LS", .Required = true, .Order = 4});
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Filial", .Kind = TnParamKind::Estab, .Multiple = true,
                .Hint = "Informe as filiais para filtrar o movimento", .Order = 5});
    // Enabled for the destinations that write a file, the same condition under which
    // ValidarArquivo checks the name.
    p.AddParam({.Alias = "pArquivo", .Caption = "Arquivo", .Kind = TnParamKind::ArquivoSalvar,
                .Dictionary = "DICARQUIVOSALVAR", .Filter = "Arquivo Texto(*.txt)|*.txt|Todos|*.*", .Required = true,
                .Hint = "Informe o nome do arquivo onde será gerado os lançamentos", .Order = 6,
                .EnabledExpr = "DIFERENTE(PTIPOCONTABILIZAR, 0)"});
    p.AddParam({.Alias = "pOrigem", .Caption = "Incluir Origem", .Kind = TnParamKind::SimNao, .Dictionary = "DICSIMNAO",
                .Required = true, .Hint = "Informe se deseja incluir a origem do lançamento no arquivo", .Order = 7,
                .EnabledExpr = "DIFERENTE(PTIPOCONTABILIZAR, 0)"});
    p.AddParam({.Alias = "pConferencia", .Caption = "Conferência", .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO",
                .Hint = "Informe SIM para gerar os lançamentos contábeis para conferência da tabela contábil",
                .Order = 8});
}

void TOvexDPContabilizarBem::DataModuleCreate() {
    SetMsgTreeExibir(true);
    // The run keeps its own transaction: entries, their links and the posted months in one.
    SetNaoCriarTrans(true);
    // Zero means that no company's setting has been read yet; GetContabilizaItem compares against
    // it.
    FOldEmpresa = 0;
    AddAction("nActAbrirAuditoria", "Auditoria dos Dados", [this] { AbrirAuditoria(); });
}

void TOvexDPContabilizarBem::DepoisConfigurar(kestro::ui::FormModel& form) {
    TnDMPowerParam::DepoisConfigurar(form);
    form.Add({.FKind = kestro::ui::ControlKind::Button, .FName = "btnAuditoria", .FCaption = "Auditoria dos Dados",
              .FBinding = "nActAbrirAuditoria"});
    if (GetContext().GetGlobals().EhCloud()) npqPowerParam().Param("pConferencia").SetAsBoolean(false);
    // A new window starts from the choices made last time.
    FRestaurando = true;
    pack::TnUtilConfigParamContabilizarBem::GetInstance(GetContext(), "").Restaurar(npqPowerParam());
    FRestaurando = false;
}

void TOvexDPContabilizarBem::npqPowerParamParamChange(kestro::TnpqParamItem& item) {
    if (FRestaurando) return;
    pack::TnUtilConfigParamContabilizarBem::GetInstance(GetContext(), "").ParamChange(npqPowerParam(), item);
}

// Opens the audit as a window of its own, with the company already filled in. A blank company here
// leaves the audit's parameter as it is.
void TOvexDPContabilizarBem::AbrirAuditoria() {
    kestro::app::Context& ctx = GetContext();
    kestro::TnDataModule& dm = ctx.CriarDM("TOvexDPAuditoriaPatrimonial");
    if (auto* auditoria = dynamic_cast<kestro::TnDMPowerParam*>(&dm)) {
        const std::string empresa = kestro::Trim(Param("pCodigoEmpresa"));
        if (!empresa.empty()) auditoria->SetParam("pCodigoEmpresa", empresa);
    }
    ctx.Apresentar(dm, false);
}

// Tells whether the company posts item by item. The setting is read when the company differs from
// the one last asked about and is kept in FContabilizaItem for the calls that follow.
bool TOvexDPContabilizarBem::GetContabilizaItem() {
    if (FCodigoEmpresa != FOldEmpresa) {
        FOldEmpresa = FCodigoEmpresa;
        pack::TnUtilCFGPat& controle = pack::ControlePat(GetContext());
        controle.SetCodigoEmpresa(FCodigoEmpresa);
        FContabilizaItem = controle.TipoContabilizacao() == 2;
    }
    return FContabilizaItem;
}

// Copies the parameters to the fields that the checks and the run use. Months are widened to full
// days: 02/2024 as both ends gives 01/02/2024 to 29/02/2024. An empty date stays empty instead of
// being turned into a month, so that ValidarDatas can recognize it.
void TOvexDPContabilizarBem::CarregarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    FTipoContabilizar = int(ParamInteiro("pTipoContabilizar"));
    const Date inicial = p.Param("pDataInicial").AsDate();
    const Date final_ = p.Param("pDataFinal").AsDate();
    FDataInicial = inicial == Date() ? Date() : kestro::StartOfTheMonth(inicial);
    FDataFinal = final_ == Date() ? Date() : kestro::EndOfTheMonth(final_);
}

// Works on the fields, so CarregarParametros must have run. A single month passes, because its
// first day is before its last.
void TOvexDPContabilizarBem::ValidarDatas() {
    if (FDataInicial == Date()) throw EnParam("pDataInicial", "Data inicial inválida.");
    if (FDataFinal == Date()) throw EnParam("pDataFinal", "Data final inválida.");
    if (FDataFinal < FDataInicial) throw EnParam("pDataInicial", "Data inicial deve ser anterior a data final.");
}

void TOvexDPContabilizarBem::ValidarEmpresa() {
    kestro::db::Database& db = GetContext().Db();
    // Company 0 is not looked up in EMPRESA, but the test for registered assets below is made for
    // it as well.
    if (FCodigoEmpresa != 0 &&
        !db.PegarTemRegistro("EMPRESA", "CODIGOEMPRESA", "CODIGOEMPRESA = :E", {{"E", FCodigoEmpresa}}))
        throw EnParam("pCodigoEmpresa", fmt::format("Empresa {} não cadastrada.", FCodigoEmpresa));
    if (pack::NaoPossuiBensCadastrados(GetContext(), FCodigoEmpresa))
        throw kestro::Exception("Nenhum bem foi encontrado, antes de contabilizar execute a conversão de estrutura ou "
                                "cadastre os bens manualmente!");
}

void TOvexDPContabilizarBem::ValidarArquivo() {
    if (FTipoContabilizar == 0) return;
    pack::ValidarArquivoContabilizacao("pArquivo", Param("pArquivo"));
}

// Runs the checks that concern posting and reports each set with findings once. Physical location
// and purchase documents are not checked here. In a job the findings become warnings, as the valid
// data is still to be posted; elsewhere they are errors that ask for a correction.
void TOvexDPContabilizarBem::ExecutarAuditoria() {
    kestro::app::Context& ctx = GetContext();
    pack::TnUtilCFGPat& controle = pack::ControlePat(ctx);
    controle.SetCodigoEmpresa(FCodigoEmpresa);
    auto* auditoria =
        dynamic_cast<TOvexDPAuditoriaPatrimonial*>(&ctx.CriarDM("TOvexDPAuditoriaPatrimonial", nullptr, "Contabilizacao"));
    if (!auditoria) throw kestro::Exception("Auditoria dos dados patrimoniais não disponível.");
    // The checks are picked by the code below and not by this parameter, so no choice is left in
    // it.
    auditoria->npqPowerParam().Param("pAuditoria").Clear();
    // The instance lives as long as the program: every run starts from empty sets, so findings
    // already corrected are never reported again.
    auditoria->EsvaziarDataSets();
    const bool job = ctx.GetGlobals().EhExecutorJobs();
    // An empty set means that the check found nothing and gives no message. The name must be one
    // that DataSet knows, since its result is used without a test for null.
    const auto verificar = [&](const char* nome) {
        kestro::TnClientDataSet& ds = *auditoria->DataSet(nome);
        if (ds.IsEmpty()) return;
        const std::string c = TOvexDPAuditoriaPatrimonial::Caption(nome);
        if (job)
            MsgTree(kestro::ntMsgAviso, c + ": Foram encontrados alguns problemas na auditoria " + c +
                                            ". Será contabilizado as informações sem problemas.");
        else
            MsgTree(kestro::ntMsgErro, "Foram encontrados alguns problemas na auditoria para contabilização! Acesse a "
                                       "Auditoria " + c + ", corrija e execute novamente.");
    };
    using F = pack::TOvexFactoryAuditoria;
    // The auditor is a temporary that ends with this statement; the audit module holds on to the
    // findings themselves.
    auditoria->GerarAuditoria(*F::AuditorSaldoAnterior(ctx, FCodigoEmpresa), *auditoria->DataSet("cdsSaldoAnterior"));
    auditoria->GerarAuditoria(*F::AuditorContasPorBem(ctx, FCodigoEmpresa), *auditoria->DataSet("cdsContasBem"));
    auditoria->GerarAuditoria(*F::AuditorContasContabeisEncargo(ctx, FCodigoEmpresa),
                              *auditoria->DataSet("cdsContasCtbEncargo"));
    // Set again so that the cost centre question below is answered for this company, whatever the
    // auditors did with the shared settings.
    controle.SetCodigoEmpresa(FCodigoEmpresa);
    verificar("cdsSaldoAnterior");
    verificar("cdsContasBem");
    verificar("cdsContasCtbEncargo");
    // A company without cost centres has no allocation to check.
    if (controle.UtilizaCentroCusto()) {
        auditoria->GerarAuditoria(*F::AuditorValoresAlocadosCentroCusto(ctx, FCodigoEmpresa),
                                  *auditoria->DataSet("cdsCentroCusto"));
        verificar("cdsCentroCusto");
    }
}

// The order counts: the dates and the company are checked from the loaded fields, and the audit,
// the longest step, starts after the cheap checks have passed.
void TOvexDPContabilizarBem::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    CarregarParametros();
    ValidarDatas();
    if (FTipoContabilizar < 0 || FTipoContabilizar > 2)
        throw EnParam("pTipoContabilizar", "Tipo de contabilização inválido.");
    ValidarEmpresa();
    ValidarArquivo();
    ExecutarAuditoria();
    // The old destination is destroyed before the new one is created, so the two never exist
    // together.
    FDestinoContabilizacao.reset();
    FDestinoContabilizacao = pack::TOvexFactoryDestinoContabilizacao::CriarDestino(GetContext(), FTipoContabilizar);
    // Done here, before Executar opens its transaction, so collecting the information does not
    // hold up a locked branch.
    FDestinoContabilizacao->ColetarInformacoesAdicionais();
}

// Decides on one branch in two ways: false leaves this branch out and lets the run go on with the
// next, while an exception ends the run for all of them.
bool TOvexDPContabilizarBem::ValidarDados(int estab) {
    kestro::app::Context& ctx = GetContext();
    const pack::TnDMControleEstab& controleEstab = pack::ControleEstab(ctx);
    if (!controleEstab.AsBoolean(FCodigoEmpresa, estab, "UsaContabilidade")) {
        MsgTree(kestro::ntMsgErro,
                "O módulo da Contabilidade não está disponível ou esta filial não utiliza contabilização.");
        return false;
    }
    // The whole range has to lie inside the fiscal year. With a year from 01/01/2024 to
    // 31/12/2024, a run from 12/2024 to 01/2025 is refused because it ends on 31/01/2025.
    if (FDataInicial < controleEstab.AsDateTime(FCodigoEmpresa, estab, "DataInicialExerc") ||
        controleEstab.AsDateTime(FCodigoEmpresa, estab, "DataFinalExerc") < FDataFinal) {
        MsgTree(kestro::ntMsgErro, "O período selecionado está fora do exercício social da empresa/filial.");
        return false;
    }
    const std::string limite =
        pack::ControleUsuario(ctx).VerificarLimiteUsuarioCtb(FCodigoEmpresa, estab, FDataInicial, FDataFinal, false);
    // An empty text means that the user's limit allows the period; otherwise the text is the
    // reason.
    if (!limite.empty()) {
        MsgTree(kestro::ntMsgErro, limite);
        return false;
    }
    pack::TnControleContabilizacaoPat& periodos = pack::ControleContabilizacaoPat(ctx);
    periodos.SetCodigoEmpresa(FCodigoEmpresa);
    // Months are not posted behind later ones: with a last posting on 30/06, a run ending on 31/05
    // stops, while one ending on 30/06 may replace it.
    if (FDataFinal < periodos.DataUltimaContabilizacao(estab))
        throw kestro::Exception(
            "Existem períodos contabilizados após a data final, é necessário limpar os mesmos para continuar!");
    if (periodos.PeriodoContabilizado(estab, FDataInicial)) {
        // A job has nobody to ask, so it reports the replacement and goes on.
        if (ctx.GetGlobals().EhExecutorJobs()) {
            MsgTree(kestro::ntMsgInformacao,
                    "Já existem lançamentos integrados com o módulo Contabilidade neste período, para esta empresa e "
                    "filial. Esses lançamentos serão excluídos e contabilizados novamente.");
        } else {
            kestro::ui::UserInterface* ui = ctx.UI();
            // The answer is the position of the button, so 0 is Sim. Without a user interface it
            // is set to 1, and the run is cancelled instead of deleting entries nobody agreed to
            // delete.
            const int resposta =
                ui ? ui->nMessageDlg("Já existem lançamentos integrados com o módulo Contabilidade neste período, para "
                                     "esta empresa e filial. Esses lançamentos serão excluídos  e contabilizados "
                                     "novamente, deseja continuar?",
                                     kestro::ui::TipoDlg::Confirmacao, {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao})
                   : 1;
            if (resposta != 0) throw kestro::Exception("Cancelado pelo usuário!");
        }
    }
    return true;
}

void TOvexDPContabilizarBem::TravarFilial(int estab) {
    // Held until the run's transaction ends: a second workstation posting the same branch, or
    // rewriting its charges, waits or is told, and never works under this run.
    pack::ControleContabilizacaoPat(GetContext())
        .TravarFilial(FCodigoEmpresa, estab,
                      fmt::format("A filial {} está sendo contabilizada em outra estação de trabalho. Aguarde o "
                                  "término e execute novamente.",
                                  estab));
}

// Replaces the entries of one branch for the whole range. It needs the open transaction and the
// branch's lock, as it begins by deleting. New entries are added to the group, which may already
// hold those of earlier branches.
void TOvexDPContabilizarBem::ProcessarPeriodos(pack::TGrupoLancamento& grupo, int estab,
                                               kestro::TnClientDataSet& periodos) {
    auto servico = pack::TOvexFactoryContabilizacao::NovoServicoContabilizacao(GetContext());
    // Clears the full range once, before the first month is generated.
    servico->LimparContabilizacao(FCodigoEmpresa, estab, FDataInicial, FDataFinal);
    // Choosing Normal and Societário gives "LN;LS".
    const std::string livros = kestro::Join(npqPowerParam().Param("pTipoLancamento").AsList(), ";");
    const bool item = GetContabilizaItem();
    kestro::TnFraProgresso& progresso = GetProgresso();
    // The same list of periods serves each branch, so it is rewound here.
    for (periodos.First(); !periodos.Eof(); periodos.Next()) {
        progresso.SetTextoTotal("Gerando lançamentos do período " +
                                periodos.FieldByName("DataFinal").AsDate().FormatMesAno());
        servico->GerarLancamentos(grupo, FCodigoEmpresa, estab, periodos.FieldByName("DataInicial").AsDate(), livros,
                                  item, &progresso);
        // An account whose movements a broken rule line keeps out would be recorded as posted
        // without its entries: the branch fails instead.
        const auto& faltando = servico->ContasNaoContabilizadas();
        // Tested after each month, so the message can name the month. All the accounts at fault in
        // it are gathered first, and the user sees them together.
        if (!faltando.empty()) {
            std::vector<std::string> contas;
            for (const auto& p : faltando) contas.push_back(fmt::format("conta {}, {}", p.Conta, p.Texto));
            throw kestro::Exception(fmt::format(
                "Os movimentos de {} da filial {} não podem ser contabilizados, porque a tabela contábil tem "
                "lançamento com problema: {} Corrija a tabela contábil e execute novamente.",
                periodos.FieldByName("DataFinal").AsDate().FormatMesAno(), estab, kestro::Join(contas, " ")));
        }
    }
}

// Leaves in one of three ways: with the commit, with an EAbort after a message, or with an early
// return when there is no branch or the run is only for checking.
void TOvexDPContabilizarBem::Executar() {
    TnDMPowerParam::Executar();
    kestro::app::Context& ctx = GetContext();
    // Declared before the cleanup object below, so it is still in force when that one runs.
    pack::TControleMensagem::Vinculo vinculo(pack::ControleMensagem(ctx), GetMsgTree());
    // Cleans up on every way out, exceptions included. Since the destination is dropped too, the
    // next run gets a new one.
    struct Fim {
        TOvexDPContabilizarBem& P;
        ~Fim() {
            P.FPeriodosApurados.clear();
            P.ProgressoDestruir();
            P.FDestinoContabilizacao.reset();
        }
    } fim{*this};
    // Covers a call that finds no destination, such as one after an earlier run has released it.
    if (!FDestinoContabilizacao)
        FDestinoContabilizacao = pack::TOvexFactoryDestinoContabilizacao::CriarDestino(ctx, FTipoContabilizar);

    std::unique_ptr<kestro::TnClientDataSet> empEstab = kestro::CriarListaEmpresaEstab(
        ctx.Db(), std::to_string(FCodigoEmpresa), kestro::Trim(Param("pCodigoEstab")));
    if (empEstab->IsEmpty()) {
        MsgTree(kestro::ntMsgAviso, "Nenhuma Empresa/Filial encontrada.");
        return;
    }
    // One group for all branches: its count is the total of the run, and the destination receives
    // everything in a single call.
    pack::TGrupoLancamento grupo = pack::TGrupoLancamento::ParaOvexLancamento();
    FPeriodosApurados.clear();
    std::unique_ptr<kestro::TnClientDataSet> periodos = kestro::GerarDataPeriodo(FDataInicial, FDataFinal, 3);
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.MostrarSimples();
    progresso.MostrarInfinito();

    kestro::db::Database& db = ctx.Db();
    {
        // One transaction for every branch and the destination: nothing cleared is lost when the
        // run stops before the end.
        kestro::db::TransactionGuard transacao(db);
        for (empEstab->First(); !empEstab->Eof(); empEstab->Next()) {
            const int estab = int(empEstab->FieldByName("Codigoestab").AsInteger());
            MsgTree(kestro::ntMsgInformacao, kestro::CriarTextoItemEstab(*empEstab, true));
            try {
                // A branch left out here is not locked or cleared and does not enter the list of
                // posted months.
                if (!ValidarDados(estab)) continue;
                // Taken after any question to the user, so this branch is not held while a dialog
                // waits, and before its first entry is deleted.
                TravarFilial(estab);
                ProcessarPeriodos(grupo, estab, *periodos);
                FPeriodosApurados.push_back({estab, FDataInicial, FDataFinal});
                // The group accumulates, but a difference ends the run at once; the earlier
                // branches have therefore passed this test, and the difference came in with the
                // current one.
                if (grupo.PossuiDiferenca())
                    throw kestro::Exception(fmt::format(
                        "O estabelecimento {} apresenta diferenças contábeis, contabilização cancelada!", estab));
            } catch (const kestro::EAbort&) {
                // Passed on as it is, so that an abort does not add a message of its own.
                throw;
            } catch (const std::exception& e) {
                FPeriodosApurados.clear();
                MsgTree(kestro::ntMsgErro, e.what());
                throw kestro::EAbort(); // the guard rolls back every branch; the run failed
            }
            // Looked at once after each posted branch. Stopping here also gives up the branches
            // already finished, because they share the transaction.
            if (Cancelado()) {
                FPeriodosApurados.clear();
                MsgTree(kestro::ntMsgErro, "Cancelado pelo usuário!");
                throw kestro::EAbort();
            }
        }
        // Tested after all branches have been generated, so the rule tables are exercised and
        // differences are found just as in a real run.
        if (npqPowerParam().Param("pConferencia").AsBoolean()) {
            // A run for checking the rule tables shows what they give and changes nothing.
            FPeriodosApurados.clear();
            MsgTree(kestro::ntMsgInformacao, fmt::format("Conferência: {} lançamentos gerados, nada foi gravado.",
                                                         grupo.Count()));
            return; // the guard rolls back the clearing
        }
        // With no entries the destination is not called, so a file destination is not asked to
        // write an empty result.
        if (grupo.Count() > 0)
            FDestinoContabilizacao->ProcessarGrupoLancamentos(grupo, kestro::Trim(Param("pArquivo")));
        // The posted months go with their entries: a run stopped between the two would leave
        // entries of months the recalculation may still rewrite.
        pack::TnControleContabilizacaoPat& controle = pack::ControleContabilizacaoPat(ctx);
        // Done even when the group is empty: two branches without movements are still recorded as
        // posted for the range.
        for (const TnInfoPeriodoApurado& p : FPeriodosApurados)
            controle.InserirContabilizacaoPeriodo(FCodigoEmpresa, p.CodigoEstab, p.DataInicial, p.DataFinal);
        transacao.Commit();
        // Comes after the commit, so the destination confirms its part once the database has kept
        // the entries. If the commit throws, this is not reached.
        FDestinoContabilizacao->Confirmar();
    }
    // Zero entries is a valid outcome and gives a warning, not an error; the months have been
    // recorded by then.
    if (grupo.Count() > 0) {
        MsgTree(kestro::ntMsgInformacao, fmt::format("Gerados {} lançamentos", grupo.Count()));
        MsgTree(kestro::ntMsgConfirmacao, "Contabilizado com sucesso!");
    } else {
        MsgTree(kestro::ntMsgAviso, "Nenhum lançamento Gerado");
    }
}

KESTRO_REGISTER_CLASS(TOvexDPContabilizarBem, Process)

} // namespace ovex
