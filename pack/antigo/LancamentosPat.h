#pragma once
// What the legacy posting generates before it is written: the registers of ledger entries and of
// their cost-centre (management) lines. The entries are kept in the same entry group the current
// structure's posting uses, so they are checked, grouped and written (to the database or to a
// file) by the same code; the registers' data sets only show them.
#include "pack/Export.h"
#include "pack/contabilizacao/GrupoLancamento.h"

#include "kestro/core/Date.h"
#include "kestro/data/DMClientDataSet.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pack {

class TnDMControleEstab;

// What a failed check of one origin's entries says in the error list.
inline constexpr const char* kErroDiferencaLcto = "Lançamentos com diferenças entre débito e crédito.";
inline constexpr const char* kErroContasLcto =
    "Lançamentos com contas contábeis de tipo inválido ou contas inexistentes.";
inline constexpr const char* kErroHistoricoLcto = "Lançamentos com históricos contábeis inexistentes.";

// One ledger entry as a posting hands it over. The fixed flags, the table code and sequence and
// the origin branch are always 0 here; the entry's module code is the origin's.
struct TnRecLctoCtb {
    int CodigoEmpresa = 0;
    std::string ChaveOrigem;
    int Seq = 0;
    int CodigoEstab = 0;
    kestro::Date DataLctoCtb;
    std::string CodigoOrigLctoCtb;
    double ContaCtbDeb = 0;
    int ContaCtbDebFixo = 0;
    double ContaCtbCred = 0;
    int ContaCtbCredFixo = 0;
    int CodigoHistCtb = 0;
    int CodigoHistCtbFixo = 0;
    std::string ComplHist;
    double ValorLctoCtb = 0;
    int ValorLctoCtbFixo = 0;
    int OrigemDado = 1;
    int Informar = 0;
    std::string NumeroDcto;
    std::int64_t TransCtb = 0;
    int CodigoEstabOri = 0;
    int CodigoTabelaCtb = 0;
    int SeqTabelaCtb = 0;
};

// One cost-centre line of the ledger entry with the same origin key and sequence.
struct TnRecLctoGer {
    int CodigoEmpresa = 0;
    std::string ChaveOrigem;
    int Seq = 0;
    double CodigoCentroCusto = 0;
    int NaturLctoCtb = 1; // 1 debit, -1 credit
    double ValorLctoGer = 0;
    int OrigemDado = 1;
};

// A legacy entry in the group: the base entry and its sequence within the posting.
class PACK_API TLancamentoPat : public TLancamentoBase {
public:
    int Seq = 0;
};

// The register of generated ledger entries. Its data set shows the entries when it is opened.
class PACK_API TnDMLctoCtb : public kestro::TnDMClientDataSet {
public:
    explicit TnDMLctoCtb(kestro::app::Context& context);

    TGrupoLancamento& Grupo() { return FGrupo; }
    int GetSeq() { return ++FSeq; }
    // A new entry from the record (never merged here: AgruparLcto does that).
    TLancamentoPat& InserirLcto(const TnRecLctoCtb& rec);
    // The line goes to the entry of its sequence; a sequence without an entry is an error.
    void InserirLctoGer(const TnRecLctoGer& rec);
    // Empties the store (the entries not yet written are dropped).
    void LimparLcto();
    // Merges the entries added since the last grouping into equal ones (same branch, date,
    // accounts, history, complement, origin key and transaction): values and cost-centre lines add up.
    void AgruparLcto();
    // LimparLcto, and the chart and history answers read again on the next check.
    void Esvaziar();

    // The checks of a posting's entries (all of the store when `lancamentos` is empty).
    bool ChecarDiferencaLcto(const std::vector<const TLancamentoBase*>& lancamentos = {}) const;
    // Every entry has an account, and every account it names is an analytic one of the company's chart.
    bool ChecarContasContabeis(const std::vector<const TLancamentoBase*>& lancamentos = {});
    // Every entry names a standard history that exists.
    bool ChecarHistoricoCtb(const std::vector<const TLancamentoBase*>& lancamentos = {});
    // The three checks over the entries of each origin key of the store, in that order; the first
    // that fails is told with the key and its message. False when any failed.
    bool ChecarPorOrigem(const std::function<void(const std::string& chave, const std::string& mensagem)>& erro);

    // The classification of the company's account ("" when it is not in the chart), as the
    // account field's lookup would find it.
    std::string ClassifConta(int empresa, std::int64_t conta);
    // Whether management lines are made for entries on an account: the branch-settings control's answer.
    virtual TnDMControleEstab& GetControleEstabProp();
    // The register that shows the management lines ("" when none).
    virtual std::string GetCadastroGerencial() const { return ""; }

protected:
    void nClientDataSetAfterOpen(kestro::TnClientDataSet& ds) override;

private:
    struct Conta {
        int Tipo = 0;
        std::string Classif;
    };
    const Conta* AcharConta(int empresa, std::int64_t conta);
    std::vector<const TLancamentoBase*> Todos(const std::vector<const TLancamentoBase*>& lancamentos) const;

    TGrupoLancamento FGrupo;
    int FSeq = 0;
    std::size_t FAgrupados = 0;
    std::unordered_map<int, TLancamentoBase*> FPorSeq;
    std::map<int, std::map<std::int64_t, Conta>> FPlanos; // read once per company
    std::map<std::int64_t, bool> FHistoricos;
    bool FHistoricosLidos = false;
};

// The register of the management lines of the ledger-entry register named by
// GetCadastroContabil; its data set shows them when it is opened.
class PACK_API TnDMLctoGer : public kestro::TnDMClientDataSet {
public:
    explicit TnDMLctoGer(kestro::app::Context& context);
    virtual std::string GetCadastroContabil() const { return ""; }

protected:
    void nClientDataSetAfterOpen(kestro::TnClientDataSet& ds) override;
};

} // namespace pack
