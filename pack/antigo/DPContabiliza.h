#pragma once
// The engine of the legacy posting of one origin: a process whose derived class turns the origin
// in its parameters into entries (GerarLcto), kept in the ledger-entry register. The engine checks
// them (balance, accounts, histories), groups them, records what failed in the error list with
// the origin's key, and keeps the checked entries for the caller's write: DescarregarLctoDB writes
// them into LCTOCTB and LCTOGER in the caller's transaction, through the same repository the
// current structure's posting uses.
#include "pack/Export.h"
#include "pack/antigo/LancamentosPat.h"
#include "pack/contabilizacao/GrupoLancamento.h"

#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

#include <string>

namespace pack {

class TnControleContabil;
class TnDMControleEstab;
class TnDMListaErro;

class PACK_API TnDPContabiliza : public kestro::TnDMPowerParam {
public:
    explicit TnDPContabiliza(kestro::app::Context& context);
    ~TnDPContabiliza() override;

    // Reads the engine's parameters into its fields.
    void Executar() override;
    // The entries of the current origin; the base makes none.
    virtual void GerarLcto() {}

    virtual std::string GetClassDMErro() const = 0;
    virtual std::string GetClassDMCtb() const = 0;
    virtual std::string GetClassDMGer() const = 0;
    virtual std::string GetChaveOrigem() = 0;
    virtual std::string GetCodigoOrigem() { return "IM"; }
    virtual kestro::Date GetDataParam() = 0;
    virtual TnDMControleEstab& GetControleEstab();
    virtual TnControleContabil& GetDMControleContabil();

    // The registers, framework-owned instances made on first use.
    TnDMLctoCtb& GetDMLcto();
    TnDMLctoGer& GetDMLctoGer();
    TnDMListaErro& GetDMErro();

    void LimparLcto() { GetDMLcto().LimparLcto(); }
    TLancamentoPat& InserirLcto(const TnRecLctoCtb& rec) { return GetDMLcto().InserirLcto(rec); }
    void InserirLctoGer(const TnRecLctoGer& rec) { GetDMLcto().InserirLctoGer(rec); }
    int GetSeq() { return GetDMLcto().GetSeq(); }
    bool ChecarDiferencaLcto() { return GetDMLcto().ChecarDiferencaLcto(); }
    bool ChecarContasContabeis() { return GetDMLcto().ChecarContasContabeis(); }
    bool ChecarHistoricoCtb() { return GetDMLcto().ChecarHistoricoCtb(); }
    void AgruparLcto() { GetDMLcto().AgruparLcto(); }
    // The checked entries of the register go to the write (DescarregarLctoDB), which the caller
    // does in its transaction.
    virtual void GravarLctoDB();
    // Writes what GravarLctoDB kept into LCTOCTB and LCTOGER, in the caller's transaction; entries written.
    int DescarregarLctoDB();
    // Drops what GravarLctoDB kept (a run that rolled back).
    void DescartarLctoDB() { FGravar.Limpar(); }
    int LancamentosAGravar() const { return FGravar.Count(); }
    // The failed origin in the error list, with the engine's company and branch.
    void RegistrarErro(const std::string& chaveOrigem, const std::string& mensagem);

protected:
    // The engine's parameters; a derived class calls it first and adds its own.
    void CriarParametros() override;
    // Only the panel's own checks: the run hands over codes it has read from the tables, and an
    // origin is posted many thousand times a month.
    void ValidarDado() override;

    int FCodigoEmpresa = 0;
    int FCodigoEstab = 0;
    std::string FOrigem;
    bool FIndividual = false;
    bool FGravarLctoCtb = false;
    bool FCorrecaoErro = false;
    bool FConferencia = false;

private:
    TGrupoLancamento FGravar;
};

} // namespace pack
