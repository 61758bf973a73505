#pragma once
// Where a posting run puts its group of entries: the suite's entry tables, or one of three text
// files. The run makes one destination per run through the factory, lets it gather what it needs
// from the user before the work, and hands it the group once, inside its transaction.
#include "pack/Export.h"
#include "pack/contabilizacao/GrupoLancamento.h"

#include "kestro/core/Arquivo.h"
#include "kestro/core/Date.h"
#include "kestro/process/ParamPanel.h"
#include "kestro/ui/FormModel.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {
class TnMsgTree;
}
namespace kestro::app {
class Context;
}

namespace pack {

// The package's confirmation lines go to the message tree of the run that bound it; unbound they
// go nowhere. The binding lasts as long as its guard, so no line is ever written into a tree that
// is gone.
class PACK_API TControleMensagem {
public:
    class Vinculo {
    public:
        Vinculo(TControleMensagem& controle, kestro::TnMsgTree& tree);
        ~Vinculo();
        Vinculo(const Vinculo&) = delete;
        Vinculo& operator=(const Vinculo&) = delete;

    private:
        TControleMensagem& FControle;
        kestro::TnMsgTree* FAnterior;
    };
    explicit TControleMensagem(kestro::app::Context&) {}
    void AddConfirmacao(std::string texto);
    kestro::TnMsgTree* Tree() const { return FTree; }

private:
    kestro::TnMsgTree* FTree = nullptr;
};
PACK_API TControleMensagem& ControleMensagem(kestro::app::Context& context);

class PACK_API TOvexDestinoContabilizacao {
public:
    explicit TOvexDestinoContabilizacao(kestro::app::Context& context) : FContext(context) {}
    virtual ~TOvexDestinoContabilizacao() = default;
    // Inside the run's transaction: writes the group (the database), or prepares its file.
    virtual void ProcessarGrupoLancamentos(TGrupoLancamento& grupo, const std::string& destino) = 0;
    // After the run's transaction committed: puts in place what ProcessarGrupoLancamentos prepared
    // (a file appears only when its entries and posted months stand). Never called after a failure.
    virtual void Confirmar() {}
    // False when the user cancelled what the destination asked (the run goes on).
    virtual bool ColetarInformacoesAdicionais() { return true; }
    // The file written last (empty for the database).
    const std::string& ArquivoGerado() const { return FArquivo; }

protected:
    kestro::app::Context& FContext;
    std::string FArquivo;
};

class PACK_API TOvexDestinoBancoDados : public TOvexDestinoContabilizacao {
public:
    using TOvexDestinoContabilizacao::TOvexDestinoContabilizacao;
    void ProcessarGrupoLancamentos(TGrupoLancamento& grupo, const std::string& destino) override;
};

// The file destinations build their lines and write them under a temporary name inside the run;
// Confirmar puts the file in place once the run committed and confirms it in the message tree. A
// run that fails leaves no file and never replaces an earlier one.
class PACK_API TOvexDestinoArquivo : public TOvexDestinoContabilizacao {
public:
    explicit TOvexDestinoArquivo(kestro::app::Context& context);
    ~TOvexDestinoArquivo() override;
    void ProcessarGrupoLancamentos(TGrupoLancamento& grupo, const std::string& destino) override;
    void Confirmar() override;
    virtual std::vector<std::string> GerarLinhas(TGrupoLancamento& grupo) = 0;

protected:
    virtual std::string NomeArquivo(TGrupoLancamento&, const std::string& destino) { return destino; }

private:
    std::unique_ptr<kestro::TnArquivoTemporario> FPendente;
};

class PACK_API TOvexDestinoArquivoDravik : public TOvexDestinoArquivo {
public:
    using TOvexDestinoArquivo::TOvexDestinoArquivo;
    std::vector<std::string> GerarLinhas(TGrupoLancamento& grupo) override;
    // Each entry line ends with its origin key, between quotes, after the complement.
    bool IncluirOrigem = false;

protected:
    // In job mode every ".txt" (any case) becomes "_company_branch_ddmmyyyyhhmmss.txt".
    std::string NomeArquivo(TGrupoLancamento& grupo, const std::string& destino) override;
};

class PACK_API TOvexDestinoArquivoVantrel : public TOvexDestinoArquivo {
public:
    using TOvexDestinoArquivo::TOvexDestinoArquivo;
    std::vector<std::string> GerarLinhas(TGrupoLancamento& grupo) override;
};

// The external system's extra data, asked before the run.
class PACK_API TFrmDadosMoltra : public kestro::ui::FormModel {
public:
    TFrmDadosMoltra();
    kestro::TnpqPowerParam& Painel() { return FPainel; }

private:
    kestro::TnpqPowerParam FPainel;
};

class PACK_API TOvexDestinoArquivoMoltra : public TOvexDestinoArquivo {
public:
    using TOvexDestinoArquivo::TOvexDestinoArquivo;
    bool ColetarInformacoesAdicionais() override;
    std::vector<std::string> GerarLinhas(TGrupoLancamento& grupo) override;

    // The dialog's values ("CodigoEmpresaMoltra", "TipoDocumento", "NumeroDocumento").
    std::string CodigoEmpresaMoltra, TipoDocumento;
    std::int64_t NumeroDocumento = 0;
};

// The file a posting run writes is refused (EnParam on `alias`) when it is not named, when its
// folder does not exist or cannot be written, or when it names a folder.
PACK_API void ValidarArquivoContabilizacao(const std::string& alias, const std::string& nome);

struct PACK_API TOvexFactoryDestinoContabilizacao {
    // 0: the database, 1: the suite's file (the customer's on the customer's installation), 2: the
    // external system's file; any other type is refused.
    static std::unique_ptr<TOvexDestinoContabilizacao> CriarDestino(kestro::app::Context& context, int tipo);
};


} // namespace pack
