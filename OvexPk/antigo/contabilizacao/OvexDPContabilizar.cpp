/*
 * Lets the user post a period's movements again, choosing the kinds and whether they go to an
 * import file or straight into the accounting. It extends a base process with what is particular
 * to the legacy items: the parameters, the period, the check for entries already posted, their
 * removal and the set-up of the run that generates the new ones. The ticked options drive these
 * steps, as letters for finding and deleting entries and as yes/no parameters for the run. Charges
 * get a longer period than the other kinds, and the check and the removal must agree on it.
 */
#include "OvexPk/antigo/contabilizacao/OvexDPContabilizar.h"

#include "pack/antigo/LancamentosPat.h"
#include "pack/antigo/LimpezaContabilizacaoPat.h"
#include "pack/config/DMControleEstab.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

namespace ovex {

using kestro::Date;
using kestro::TnParamKind;

// Offered only when the asset module is present.
void TOvexDPContabilizar::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                           kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPContabilizar");
    a.Category = "999 Antigo Patrimonial\\02 Movimentos\\25 Contabilização";
    a.Caption = "Contabilização dos Movimentos";
    a.MenuIndex = 1;
    a.VerificaSelecao = "CodigoEmpresa";
}

// The numbers in the lists are codes the program tests: 1 to 4 of pContabilizar are the options
// VerificarOpcao is asked about, and 1 of pTipoContabilizar enables the file parameters. Changing
// a number here means changing those places too.
void TOvexDPContabilizar::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Contabilização dos Movimentos");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Order = 0});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Hint = "Informe a data inicial para filtro do movimento", .Order = 1});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Hint = "Informe a data final para filtro do movimento", .Order = 2});
    p.AddParam({.Alias = "pContabilizar", .Caption = "Contabilizar", .Kind = TnParamKind::CheckList,
                .Items = "Reavaliações=1;Encargos=2;Vendas=3;Perdas=4;", .Required = true, .Order = 4});
    p.AddParam({.Alias = "pTipoContabilizar", .Caption = "Tipo Contabilização", .Kind = TnParamKind::Combo,
                .Items = "Arquivo para Importação=1;Integração Contábil=2;", .Default = "1", .Required = true,
                .Hint = "Informe o tipo de contabilização, selecionando o destino dos lançamentos", .Order = 6});
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Filial", .Kind = TnParamKind::Estab, .Multiple = true,
                .Hint = "Informe as filiais para filtrar o movimento", .Order = 7});
    // Only the import file needs a file.
    p.AddParam({.Alias = "pArquivo", .Caption = "Arquivo", .Kind = TnParamKind::ArquivoSalvar,
                .Dictionary = "DICARQUIVOSALVAR", .Filter = "Arquivo Texto(*.txt)|*.txt|Todos|*.*", .Required = true,
                .Hint = "Informe o nome do arquivo onde será gerado os lançamentos", .Order = 8,
                .EnabledExpr = "IGUAL(PTIPOCONTABILIZAR, 1)"});
    // Like the file name, this matters just for the import file and is disabled for the direct
    // integration.
    p.AddParam({.Alias = "pOrigem", .Caption = "Incluir Origem", .Kind = TnParamKind::SimNao, .Dictionary = "DICSIMNAO",
                .Default = "0", .Required = true, .Hint = "Informe se deseja incluir a origem do lançamento no arquivo",
                .Order = 9, .EnabledExpr = "IGUAL(PTIPOCONTABILIZAR, 1)"});
    p.AddParam({.Alias = "pConferencia", .Caption = "Conferência", .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO", .Default = "0", .Hidden = true,
                .Hint = "Informe SIM para gerar os lançamentos contábeis para conferência da tabela contábil",
                .Order = 10});
    CriarParamConfirmar();
}

void TOvexDPContabilizar::DataModuleCreate() {
    SetMsgTreeExibir(true);
    SetNaoCriarTrans(true); // the run holds its own transaction over every branch
}

pack::TnDMControleEstab& TOvexDPContabilizar::GetControleEstab() { return pack::ControleEstab(GetContext()); }

// The base loads its part first, then the period is set. An empty date is refused before the two
// are compared, so the comparison works on two real dates. Equal dates are accepted as a period of
// one day.
void TOvexDPContabilizar::CarregarData() {
    TnDPContabilizarBase::CarregarData();
    SetDataInicial(ParamData("pDataInicial"));
    if (DataInicial() == Date()) throw kestro::EnParam("pDataInicial", "Data inicial inválida.");
    SetDataFinal(ParamData("pDataFinal"));
    if (DataFinal() == Date()) throw kestro::EnParam("pDataFinal", "Data final inválida.");
    if (DataFinal() < DataInicial())
        throw kestro::EnParam("pDataInicial", "Data inicial deve ser anterior a data final.");
}

// Translates the ticked options into the origin letters used to find and delete entries: 1 is R, 2
// is E, 3 is V and 4 is P. With charges and sales ticked the result is EV; with nothing ticked it
// is empty.
std::string TOvexDPContabilizar::LetrasContabilizadas() {
    std::string letras;
    if (VerificarOpcao("1")) letras += 'R';
    if (VerificarOpcao("2")) letras += 'E';
    if (VerificarOpcao("3")) letras += 'V';
    if (VerificarOpcao("4")) letras += 'P';
    return letras;
}

namespace {

// A month's charges are dated on its last day, also when the period ends before it.
Date FimEncargos(Date fim) { return kestro::EndOfTheMonth(fim); }

} // namespace

// Returns whether the run may go on. With no kind ticked, or with no entries found, it does so
// without asking.
bool TOvexDPContabilizar::ValidarPeriodoContabilizado() {
    std::string letras = LetrasContabilizadas();
    if (letras.empty()) return true;
    kestro::db::Database& db = GetContext().Db();
    std::string outras;
    // Charges are looked up apart from the rest because their end date differs. For a period
    // ending on 15 March, charges are searched up to 31 March and the other kinds up to the 15th.
    for (char l : letras)
        if (l != 'E') outras += l;
    const bool existem =
        (letras.find('E') != std::string::npos &&
         pack::ExistemLancamentosPat(db, FCodigoEmpresa, FCodigoEstab, FDataInicial, FimEncargos(FDataFinal), "E")) ||
        (!outras.empty() && pack::ExistemLancamentosPat(db, FCodigoEmpresa, FCodigoEstab, FDataInicial, FDataFinal, outras));
    if (!existem) return true;
    kestro::ui::UserInterface* ui = GetContext().UI();
    // Going on needs an answer of 0, the position of Sim among the buttons. Without a user
    // interface nobody can agree, so existing entries stop the run.
    return ui && ui->nMessageDlg("Já existem lançamentos integrados com o módulo Contabilidade neste período, para "
                                 "esta empresa e filial. Esses lançamentos serão excluídos  e contabilizados "
                                 "novamente, deseja continuar?",
                                 kestro::ui::TipoDlg::Confirmacao, {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao},
                                 1) == 0;
}

// Hands the ticked options to the run as one parameter per kind. The run treats a kind as ticked
// when its value reads 1.
void TOvexDPContabilizar::ConfigurarDMContabilizacao(kestro::TnDMPowerParam& run) {
    TnDPContabilizarBase::ConfigurarDMContabilizacao(run);
    kestro::TnpqPowerParam& p = run.npqPowerParam();
    p.Param("pReavaliacao").SetAsInteger(VerificarOpcao("1"));
    p.Param("pEncargo").SetAsInteger(VerificarOpcao("2"));
    p.Param("pVenda").SetAsInteger(VerificarOpcao("3"));
    p.Param("pPerda").SetAsInteger(VerificarOpcao("4"));
}

// Deletes with the same letters and dates that ValidarPeriodoContabilizado searched, so what goes
// is what the user was asked about. If one of the two changes its period, the other must follow,
// or entries would be posted twice or removed without notice.
void TOvexDPContabilizar::LimparLctoContabilizacao() {
    const std::string letras = LetrasContabilizadas();
    kestro::db::Database& db = GetContext().Db();
    long long excluidos = 0;
    std::string outras;
    // Charges are deleted at once, up to the end of their month; the other letters are gathered
    // for a single call with the period's own end.
    for (char l : letras)
        if (l == 'E') excluidos += pack::ExcluirLancamentosPat(db, FCodigoEmpresa, FCodigoEstab, FDataInicial,
                                                               FimEncargos(FDataFinal), "E");
        else outras += l;
    if (!outras.empty())
        excluidos += pack::ExcluirLancamentosPat(db, FCodigoEmpresa, FCodigoEstab, FDataInicial, FDataFinal, outras);
    // The user is told the total of both deletions, and nothing when there was none to delete.
    if (excluidos > 0)
        MsgTree(kestro::ntMsgInformacao, fmt::format("Excluídos {} lançamentos contábeis do período.", excluidos));
    // What an earlier run generated and did not write is no part of this one.
    if (auto* registro = dynamic_cast<pack::TnDMLctoCtb*>(GetContext().FindGlobalDataModule(GetClassDMCtb())))
        registro->LimparLcto();
}

KESTRO_REGISTER_CLASS(TOvexDPContabilizar, Process)

} // namespace ovex
