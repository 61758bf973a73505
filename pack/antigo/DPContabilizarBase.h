#pragma once
// The legacy posting run over a period and branches, to the suite's accounting or to an import
// file. For each branch of the company the derived class's posting run (created by class name)
// generates the branch's entries into the ledger-entry register; each origin's entries are
// checked (balance, accounts, histories) and what fails goes to the error list. One transaction
// holds every branch: earlier postings of the period cleared, and the new entries written to the
// database or to the file, are committed only when no origin failed; otherwise nothing changes
// and the list is shown. The destinations and their file formats are the current structure's.
#include "pack/Export.h"
#include "pack/contabilizacao/GrupoLancamento.h"

#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

#include <memory>
#include <string>
#include <string_view>

namespace pack {

class TnDMControleEstab;
class TnDMLctoCtb;
class TnDMListaErro;
class TOvexDestinoContabilizacao;

class PACK_API TnDPContabilizarBase : public kestro::TnDMPowerParam {
public:
    explicit TnDPContabilizarBase(kestro::app::Context& context);
    ~TnDPContabilizarBase() override;

    void ValidarDado() override;
    void Executar() override;

    virtual std::string GetClassDMCtb() const = 0;
    virtual std::string GetClassDMGer() const = 0;
    virtual std::string GetClassDMErro() const = 0;
    virtual std::string GetClassDPContabilizacao() const = 0;
    virtual TnDMControleEstab& GetControleEstab();

    // 1 when the option of "pContabilizar" is checked, else 0.
    int VerificarOpcao(std::string_view opcao);
    void SetDataInicial(kestro::Date data) { FDataInicial = data; }
    void SetDataFinal(kestro::Date data) { FDataFinal = data; }
    kestro::Date DataInicial() const { return FDataInicial; }
    kestro::Date DataFinal() const { return FDataFinal; }
    // The destination of the last run (nullptr before the first).
    const TOvexDestinoContabilizacao* Destino() const { return FDestino.get(); }

protected:
    // Reads the dates (the derived class sets them).
    virtual void CarregarData() {}
    // The panel's values that do not depend on a branch: the destination and its file.
    virtual void ValidarParams();
    // Whether the branch may be posted (its accounting in use, the user's window); an error line
    // says why not.
    virtual bool ValidarProcessamentoEstab();
    // Whether the branch may be posted over what it already has in the period.
    virtual bool ValidarPeriodoContabilizado() { return true; }
    // The run module of the branch: company, branch, dates, and the entries only generated.
    virtual void ConfigurarDMContabilizacao(kestro::TnDMPowerParam& run);
    // Clears the branch's earlier postings of the period, for what the run will post again.
    virtual void LimparLctoContabilizacao();
    virtual void AntesContabilizar() {}
    virtual void DepoisContabilizar() {}
    // Hands the entries of every branch to the destination.
    virtual void GerarArquivo(TGrupoLancamento& grupo);
    // The origin letters the run posts ("REVP" order), for the clearing and the question.
    virtual std::string LetrasContabilizadas() { return ""; }

    int FCodigoEmpresa = 0;
    int FCodigoEstab = 0;
    int FTipoContabilizar = 1; // 1 import file, 2 the suite's accounting
    kestro::Date FDataInicial, FDataFinal;
    kestro::TnDMPowerParam* FDMContabilizacao = nullptr;

private:
    void ContabilizarEstab(TnDMLctoCtb& registro, TnDMListaErro& erros, TGrupoLancamento& grupo);
    std::unique_ptr<TOvexDestinoContabilizacao> FDestino;
};

} // namespace pack
