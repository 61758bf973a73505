#pragma once
// "Gerar Razão": the legacy ledger of one company over a period. For every chart code that holds
// legacy items (a ledger account, a cost centre or a location) and every branch, a block of lines
// tells how the code's value moved (opening, additions, entries and exits by transfer,
// write-offs, closing) and then how its accumulated charge moved (opening, the charges of each
// month, the charges taken away by write-offs, the charge carried in and out, closing). The
// cost-centre and location ledgers can also break each block down by the items' ledger accounts.
// It only reads, in one snapshot. This engine holds the run; each variant says which chart it
// lists and how its codes are chosen.
#include "OvexPk/antigo/razao/RazaoAntigo.h"
#include "OvexPk/relatorios/RelatorioPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/core/Date.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/process/DMPowerParamConsulta.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovex {

// Where a chart, its items' shares and their charges live.
struct TnPlanoRazao {
    const char* Tabela;         // the chart: PLANOESPEC, CENTROCUSTO, LOCALFISICO
    const char* Codigo;         // its code column, as the shares and the charges name it too
    const char* Descr;          // its description, classification and type columns
    const char* Classif;
    const char* Tipo;
    const char* TabelaPartilha; // the items' dated shares; nullptr: the code is the item's account
    const char* TabelaEnc;      // the charges per item and code
    const char* Titulo;         // "Conta Contábil", "Centro de Custo", "Local Físico"
    const char* Painel;         // the panel's caption
    const char* Param;          // the alias of the panel's code selection
    const char* Dica;           // its hint
    const char* Relatorio;      // the printed layout's name
};

class TOvexDPGerarRazao : public kestro::TnDMPowerParamConsulta {
public:
    explicit TOvexDPGerarRazao(kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;

    // The ledger's lines, and the breakdown of each block by ledger account (cost centres and
    // locations).
    kestro::TnClientDataSet& nClientDataSet() { return FResultado; }
    kestro::TnClientDataSet& cdsRelacConta() { return FRelacao; }
    kestro::TnGerenteDBGrid& Gerente() { return FGradeRazao; }
    // Both by name, also where no page shows the breakdown.
    kestro::TnClientDataSet* DataSetPorNome(std::string_view nome) override;

    // The printed ledger: a title per code, a heading per branch, the closing lines in bold, and
    // the breakdown by account as a section of its own.
    std::vector<kestro::TnRelatorioInfo> PegarRelatorios() override;
    std::unique_ptr<kestro::TnRelatorio> CriarRelatorio(std::string_view nome) override;

    int CodigoEmpresa() const { return FCodigoEmpresa; }
    kestro::Date DataInicial() const { return FDataInicial; }
    kestro::Date DataFinal() const { return FDataFinal; }
    bool RelacConta() const { return FRelacConta; }
    bool MultSelecaoEstab() const { return FMultSelecaoEstab; }

    // The chart the variant lists; nullptr for the engine itself.
    virtual const TnPlanoRazao* Plano() const { return nullptr; }
    std::string GetCampoChave() const;
    std::string GetTabelaEnc() const;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    bool SemResultado() override;
    // The file of job mode is the printed ledger ("pArquivo=FILE.pdf"), not the grids as CSV.
    void CriarParametrosVariante() override {}
    void ResultadoJob() override;

    // The alias of the panel's code selection ("pContaCtb", "pCentroCusto", "pLocalFisico").
    std::string GetNomeParam() const { return Plano() ? Plano()->Param : ""; }
    // Turns the selections typed into conditions: the engine's over the items' branches; a variant
    // calls it first and then sets its own.
    virtual void OrganizarFiltros();
    // What the variant's own selection adds to the reads of the items and of their charges.
    virtual std::string FiltroItens() const { return ""; }
    virtual std::string FiltroEncargos() const { return ""; }
    // Whether a code the items stood in is listed: by default, as the code selection says.
    virtual bool CodigoEscolhido(std::int64_t codigo) const;

    // The menu entry of a variant.
    static void GerarAcao(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules, const char* classe,
                          const char* categoria, const char* caption, int indice, bool separador);

    bool FRelacConta = false;
    std::string FSelecaoCodigo; // the code selection as typed
    // A selection that names no code at all (a synthetic account with nothing analytic beneath).
    bool FNadaEscolhido = false;

private:
    void LimparClients();
    TnDadosRazao LerDados();
    void GravarRazao(const std::vector<TnBlocoRazao>& blocos);
    void GravarRelacao(const std::vector<TnBlocoRazao>& blocos);
    void ListarNoJob();

    struct TnRegistro {
        std::string Descr;
        std::string Classif;
    };
    TnRegistro Registro(std::int64_t codigo) const;

    int FCodigoEmpresa = 0;
    std::string FEstabDigitado;
    std::string FCodigoEstab; // the branch selection as typed, then its condition over P.CODIGOESTAB
    kestro::Date FDataInicial;
    kestro::Date FDataFinal;
    bool FMultSelecaoEstab = false;
    std::vector<std::pair<std::int64_t, TnRegistro>> FRegistros; // the chart, by code
    TApelidosEstab FApelidos;

    kestro::TnClientDataSet FResultado{"nClientDataSet"};
    kestro::TnGerenteDBGrid FGradeRazao{FResultado};
    kestro::TnClientDataSet FRelacao{"cdsRelacConta"};
    kestro::TnGerenteDBGrid FGradeRelacao{FRelacao};
};

} // namespace ovex
