/*
 * Runs a posting over one or more branches inside a single database transaction and hands the
 * result to a destination object. ValidarDado fills the company, the dates and the destination
 * kind; Executar then walks the branches and calls ContabilizarEstab for those that
 * ValidarProcessamentoEstab lets through. There the entries made by the derived class's process
 * are grouped and checked in the shared register, then moved to one list that lasts the whole run.
 * Failed origins gather in the error list, which is looked at only after the last branch, and
 * GerarArquivo receives the entries just before the commit.
 */
#include "pack/antigo/DPContabilizarBase.h"

#include "pack/antigo/DMListaErro.h"
#include "pack/antigo/LancamentosPat.h"
#include "pack/antigo/LimpezaContabilizacaoPat.h"
#include "pack/config/DMControleEstab.h"
#include "pack/contabilizacao/ControleUsuario.h"
#include "pack/contabilizacao/DestinoContabilizacao.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"
#include "kestro/process/ListaEmpresaEstab.h"

#include <fmt/format.h>

namespace pack {

namespace {

// The class name comes from a derived class, so nothing at compile time ties it to T. The cast
// catches a name that creates some other module and stops the run before a branch is touched.
template <class T> T& Registro(kestro::app::Context& ctx, const std::string& classe) {
    auto* dm = dynamic_cast<T*>(&ctx.CriarDM(classe));
    if (!dm) throw kestro::Exception("Cadastro indisponível para a contabilização: " + classe + ".");
    return *dm;
}

} // namespace

TnDPContabilizarBase::TnDPContabilizarBase(kestro::app::Context& context) : TnDMPowerParam(context) {}

TnDPContabilizarBase::~TnDPContabilizarBase() = default;

TnDMControleEstab& TnDPContabilizarBase::GetControleEstab() { return ControleEstab(GetContext()); }

int TnDPContabilizarBase::VerificarOpcao(std::string_view opcao) {
    return npqPowerParam().Param("pContabilizar").Checked(opcao) ? 1 : 0;
}

// The company and the dates are set before ValidarParams is called, so an override of it can
// already rely on them.
void TnDPContabilizarBase::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    CarregarData();
    ValidarParams();
}

void TnDPContabilizarBase::ValidarParams() {
    // Executar picks the destination from this field, so validation has to run before it.
    FTipoContabilizar = int(ParamInteiro("pTipoContabilizar", 1));
    if (FTipoContabilizar != 1 && FTipoContabilizar != 2)
        throw kestro::EnParam("pTipoContabilizar", "Tipo de contabilização inválido.");
    // The file path matters only to the import file; with type 2 it is not checked here.
    if (FTipoContabilizar == 1) ValidarArquivoContabilizacao("pArquivo", Param("pArquivo"));
    if (FCodigoEmpresa == 0) throw kestro::EnParam("pCodigoEmpresa", "Informe a empresa.");
    if (!GetContext().Db().PegarTemRegistro("EMPRESA", "CODIGOEMPRESA", "CODIGOEMPRESA = :E",
                                                                    {{"E", FCodigoEmpresa}}))
        throw kestro::EnParam("pCodigoEmpresa", fmt::format("Empresa {} não cadastrada.", FCodigoEmpresa));
}

// A false result skips this branch only: Executar goes on with the next one, and nothing enters
// the error list, so the other branches can still be committed.
bool TnDPContabilizarBase::ValidarProcessamentoEstab() {
    if (!GetControleEstab().AsBoolean(FCodigoEmpresa, FCodigoEstab, "UsaContabilidade")) {
        MsgTree(kestro::ntMsgErro,
                "O módulo da contabilidade não está disponível ou esta filial não utiliza Contabilização.");
        return false;
    }
    // An empty text means the user's limits allow the period; otherwise the text is the message to
    // show.
    const std::string limite = ControleUsuario(GetContext()).VerificarLimiteUsuarioCtb(FCodigoEmpresa, FCodigoEstab,
                                                                                       FDataInicial, FDataFinal, false);
    if (!limite.empty()) {
        MsgTree(kestro::ntMsgErro, limite);
        return false;
    }
    return true;
}

// Reads FCodigoEstab and the dates as they stand, so it must be called after Executar has set the
// current branch. An override should keep the two flags below off, or the branch would be written
// outside the common commit.
void TnDPContabilizarBase::ConfigurarDMContabilizacao(kestro::TnDMPowerParam& run) {
    kestro::TnpqPowerParam& p = run.npqPowerParam();
    run.SetParam("pCodigoEmpresa", std::to_string(FCodigoEmpresa));
    run.SetParam("pCodigoEstab", std::to_string(FCodigoEstab));
    p.Param("pDataInicial").SetAsDate(FDataInicial);
    p.Param("pDataFinal").SetAsDate(FDataFinal);
    // The run only generates: the checks, the grouping and the write are this run's, for every branch at once.
    p.Param("pIndividual").SetAsBoolean(false);
    p.Param("pGravarLctoCtb").SetAsBoolean(false);
    p.Param("pConferencia").SetAsBoolean(npqPowerParam().Param("pConferencia").AsBoolean());
    p.Param("pExibirProgresso").SetAsBoolean(true);
}

void TnDPContabilizarBase::LimparLctoContabilizacao() {
    // The base class gives no letters, and then nothing is cleared. A derived class that posts
    // again over a period has to name its letters, or the earlier entries stay beside the new
    // ones.
    const std::string letras = LetrasContabilizadas();
    if (letras.empty()) return;
    const long long excluidos =
        ExcluirLancamentosPat(GetContext().Db(), FCodigoEmpresa, FCodigoEstab, FDataInicial, FDataFinal, letras);
    if (excluidos > 0)
        MsgTree(kestro::ntMsgInformacao, fmt::format("Excluídos {} lançamentos contábeis do período.", excluidos));
}

void TnDPContabilizarBase::GerarArquivo(TGrupoLancamento& grupo) {
    FDestino->ProcessarGrupoLancamentos(grupo, kestro::Trim(Param("pArquivo")));
}

// Order matters here: the branch is locked before the question and the clearing, and the register
// is emptied at the end so that the next branch starts with no entries of this one.
void TnDPContabilizarBase::ContabilizarEstab(TnDMLctoCtb& registro, TnDMListaErro& erros, TGrupoLancamento& grupo) {
    kestro::app::Context& ctx = GetContext();
    // Held until the run's transaction ends: a second workstation never posts the branch at once.
    ControleContabilizacaoPat(ctx).TravarFilial(
        FCodigoEmpresa, FCodigoEstab,
        fmt::format("A filial {} está sendo contabilizada em outra estação de trabalho. Aguarde o término e execute "
                    "novamente.",
                    FCodigoEstab));
    if (!ValidarPeriodoContabilizado()) {
        MsgTree(kestro::ntMsgErro, "Filial não contabilizada: cancelado pelo usuário.");
        // No error is recorded, so the refusal leaves this branch's postings alone without
        // cancelling the other branches.
        return;
    }
    LimparLctoContabilizacao();
    kestro::TnPtr<kestro::TnDMPowerParam> run = kestro::CriarProcessoNovo(ctx, GetClassDPContabilizacao());
    // Declared after run, so it is destroyed first: FDMContabilizacao is reset before the process
    // it points to goes away, also when the run throws.
    struct Fim {
        TnDPContabilizarBase& P;
        ~Fim() { P.FDMContabilizacao = nullptr; }
    } fim{*this};
    FDMContabilizacao = run.get();
    run->SetMsgTreeLista(&GetMsgTree());
    run->SetProgressoExterno(&GetProgresso());
    ConfigurarDMContabilizacao(*run);
    // The process must leave its entries in the register of GetClassDMCtb, because that is the one
    // read next.
    run->Executar();
    // Grouping keeps origins apart, since the origin key is part of the grouping key, so the check
    // by origin that follows still finds each origin's own entries.
    registro.AgruparLcto();
    registro.ChecarPorOrigem([&](const std::string& chave, const std::string& mensagem) {
        erros.RegistrarErro(FCodigoEmpresa, FCodigoEstab, chave, mensagem);
    });
    // Entries of failed origins move too. That does no harm, because one recorded error keeps the
    // whole list from being written.
    registro.Grupo().MoverPara(grupo);
    // Moving the entries out leaves the register's count of grouped entries behind; without this
    // reset, AgruparLcto could take the next branch's entries for already grouped ones.
    registro.LimparLcto();
}

void TnDPContabilizarBase::Executar() {
    TnDMPowerParam::Executar();
    kestro::app::Context& ctx = GetContext();
    TControleMensagem::Vinculo vinculo(ControleMensagem(ctx), GetMsgTree());
    FDestino = TOvexFactoryDestinoContabilizacao::CriarDestino(ctx, FTipoContabilizar == 2 ? 0 : 1);
    if (auto* arquivo = dynamic_cast<TOvexDestinoArquivoDravik*>(FDestino.get()))
        arquivo->IncluirOrigem = npqPowerParam().Param("pOrigem").AsBoolean();
    FDestino->ColetarInformacoesAdicionais();

    std::unique_ptr<kestro::TnClientDataSet> empEstab =
        kestro::CriarListaEmpresaEstab(ctx.Db(), std::to_string(FCodigoEmpresa), kestro::Trim(Param("pCodigoEstab")));
    if (empEstab->IsEmpty()) {
        MsgTree(kestro::ntMsgAviso, "Nenhuma Empresa/Filial encontrada.");
        return;
    }
    TnDMLctoCtb& registro = Registro<TnDMLctoCtb>(ctx, GetClassDMCtb());
    TnDMListaErro& erros = Registro<TnDMListaErro>(ctx, GetClassDMErro());
    // Besides the entries, this drops the accounts and histories the register has cached, so
    // changes made to them since an earlier run are seen.
    registro.Esvaziar();
    erros.Esvaziar();
    // Declared before the transaction guard, so on an exception the rollback comes first and the
    // register and progress display are tidied afterwards.
    struct Fim {
        TnDPContabilizarBase& P;
        TnDMLctoCtb& R;
        ~Fim() {
            R.LimparLcto();
            P.ProgressoDestruir();
        }
    } fim{*this, registro};
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.MostrarSimples();
    TempoInicio();
    TGrupoLancamento grupo([] { return std::make_unique<TLancamentoPat>(); });
    AntesContabilizar();
    bool falhou = false;
    {
        // Every branch's clearing and its new entries in one transaction: a run that stops, or an
        // origin that fails, leaves the accounting as it was.
        kestro::db::TransactionGuard transacao(ctx.Db());
        for (empEstab->First(); !empEstab->Eof(); empEstab->Next()) {
            FCodigoEstab = int(empEstab->FieldByName("Codigoestab").AsInteger());
            MsgTree(kestro::ntMsgInformacao, kestro::CriarTextoItemEstab(*empEstab, true));
            progresso.SetTextoTotal("Contabilizando " + kestro::CriarTextoItemEstab(*empEstab, true) + "...");
            if (!ValidarProcessamentoEstab()) continue;
            ContabilizarEstab(registro, erros, grupo);
            // Looked at after a branch is finished, not within it. The exception leaves before
            // Commit, so the branches already done are undone as well.
            if (Cancelado() || progresso.CancelamentoSolicitado()) {
                MsgTree(kestro::ntMsgErro, "Cancelado pelo usuário!");
                throw kestro::EAbort();
            }
        }
        // Tested after the loop rather than per branch, so the person gets the failures of the
        // whole run in one list.
        falhou = erros.Count() > 0;
        if (!falhou) {
            if (npqPowerParam().Param("pConferencia").AsBoolean()) {
                // Checking the posting table: what it gives is shown, and nothing changes.
                MsgTree(kestro::ntMsgInformacao,
                        fmt::format("Conferência: {} lançamentos gerados, nada foi gravado.", grupo.Count()));
                // Leaving without Commit makes the guard undo the clearing done for the branches.
                return;
            }
            if (grupo.Count() == 0) {
                // The clearing is kept even with nothing new to post: a period that no longer
                // yields entries must not go on showing its old ones.
                transacao.Commit();
                MsgTree(kestro::ntMsgAviso, "Nenhum lançamento gerado.");
                return;
            }
            // Written before the commit, so a failure in the destination also brings back the
            // cleared postings.
            GerarArquivo(grupo);
            transacao.Commit();
        }
    }
    // A failed run is rolled back here, before the list is offered: no branch stays locked while
    // the person reads it.
    if (falhou) {
        MsgTree(kestro::ntMsgErro, "Contabilização cancelada. Foram cancelados todos os lançamentos contábeis.");
        MostrarErrosContabilizacao(*this, erros);
        throw kestro::EAbort();
    }
    // The file appears only now that the clearing it goes with stands.
    FDestino->Confirmar();
    // Reached only after a committed run that produced entries; checks, empty runs and failures
    // never get here.
    DepoisContabilizar();
    MsgTree(kestro::ntMsgInformacao, fmt::format("Gerados {} lançamentos.", grupo.Count()));
    MsgTree(kestro::ntMsgConfirmacao, "Contabilização com sucesso.");
    MsgTree(kestro::ntMsgAviso, "Tempo decorrido: " + TempoFinal());
}

} // namespace pack
