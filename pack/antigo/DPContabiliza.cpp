/*
 * Lays the groundwork of a posting run: declares its parameters, copies their values into fields
 * and gathers the entries to be written. Entries pass from the entry register into FGravar with
 * GravarLctoDB and reach the repository together in DescarregarLctoDB, so those still waiting in
 * FGravar are not yet written. Executar has to come before RegistrarErro, which stamps each error
 * with the company and branch read there.
 */
#include "pack/antigo/DPContabiliza.h"

#include "pack/antigo/ControleContabil.h"
#include "pack/antigo/DMListaErro.h"
#include "pack/config/DMControleEstab.h"
#include "pack/contabilizacao/RepositorioContabilizacao.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"

#include <memory>

namespace pack {

using kestro::TnParamKind;

namespace {

// The pointer form of dynamic_cast gives null on a mismatch, so a class name that leads to another
// kind of register raises an error naming that class.
template <class T> T& Registro(kestro::app::Context& ctx, const std::string& classe) {
    auto* dm = dynamic_cast<T*>(&ctx.CriarDM(classe));
    if (!dm) throw kestro::Exception("Cadastro indisponível para a contabilização: " + classe + ".");
    return *dm;
}

} // namespace

// The group receives a factory, so the entries it makes for itself are TLancamentoPat objects.
TnDPContabiliza::TnDPContabiliza(kestro::app::Context& context)
    : TnDMPowerParam(context), FGravar([] { return std::make_unique<TLancamentoPat>(); }) {}

TnDPContabiliza::~TnDPContabiliza() = default;

// Executar looks the parameters up by these same aliases, so a renamed alias must change in both
// places. The four yes/no parameters are marked required; company, branch and origin are not.
void TnDPContabiliza::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Inteiro,
                .Hint = "Informe uma empresa de cada vez"});
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Filial", .Kind = TnParamKind::Inteiro,
                .Hint = "Informe a filial dos lançamentos contábeis"});
    p.AddParam({.Alias = "pOrigem", .Caption = "Origem", .Kind = TnParamKind::Texto, .MaxLength = 1});
    p.AddParam({.Alias = "pIndividual", .Caption = "Individual", .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO", .Required = true});
    p.AddParam({.Alias = "pGravarLctoCtb", .Caption = "Gravar Lançamento Contábil", .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO", .Required = true});
    p.AddParam({.Alias = "pCorrecaoErro", .Caption = "Correção de erro", .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO", .Required = true});
    p.AddParam({.Alias = "pConferencia", .Caption = "Conferência", .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO", .Required = true,
                .Hint = "Informe SIM para gerar os lançamentos contábeis para conferência da tabela contábil"});
}

void TnDPContabiliza::ValidarDado() { npqPowerParam().Validar(); }

void TnDPContabiliza::Executar() {
    TnDMPowerParam::Executar();
    kestro::TnpqPowerParam& p = npqPowerParam();
    // The values are copied once, after the base class has run, so the rest of the run works from
    // these fields and a later change to a parameter does not reach them.
    FCodigoEmpresa = int(p.Param("pCodigoEmpresa").AsInteger());
    FCodigoEstab = int(p.Param("pCodigoEstab").AsInteger());
    FOrigem = p.Param("pOrigem").AsString();
    FIndividual = p.Param("pIndividual").AsBoolean();
    FGravarLctoCtb = p.Param("pGravarLctoCtb").AsBoolean();
    FCorrecaoErro = p.Param("pCorrecaoErro").AsBoolean();
    FConferencia = p.Param("pConferencia").AsBoolean();
}

TnDMControleEstab& TnDPContabiliza::GetControleEstab() { return ControleEstab(GetContext()); }

TnControleContabil& TnDPContabiliza::GetDMControleContabil() { return ControleContabil(GetContext()); }

TnDMLctoCtb& TnDPContabiliza::GetDMLcto() { return Registro<TnDMLctoCtb>(GetContext(), GetClassDMCtb()); }

TnDMLctoGer& TnDPContabiliza::GetDMLctoGer() { return Registro<TnDMLctoGer>(GetContext(), GetClassDMGer()); }

TnDMListaErro& TnDPContabiliza::GetDMErro() { return Registro<TnDMListaErro>(GetContext(), GetClassDMErro()); }

void TnDPContabiliza::GravarLctoDB() {
    TnDMLctoCtb& registro = GetDMLcto();
    // The entries must leave the register before it is cleared for the next one. They only change
    // groups here; writing waits for DescarregarLctoDB.
    registro.Grupo().MoverPara(FGravar);
    registro.LimparLcto();
}

// Returns the count the repository reports, or 0 without calling it when nothing is waiting.
// Limpar follows the write for a reason: if writing throws, the entries stay in FGravar, and after
// a success the next call does not write them again.
int TnDPContabiliza::DescarregarLctoDB() {
    if (FGravar.Count() == 0) return 0;
    const int gravados = TOvexRespositorioContabilizacao::GravarGrupoLancamentos(GetContext(), FGravar);
    FGravar.Limpar();
    return gravados;
}

void TnDPContabiliza::RegistrarErro(const std::string& chaveOrigem, const std::string& mensagem) {
    GetDMErro().RegistrarErro(FCodigoEmpresa, FCodigoEstab, chaveOrigem, mensagem);
}

} // namespace pack
