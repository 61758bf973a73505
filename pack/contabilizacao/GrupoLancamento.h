#pragma once
// The entries a posting generates, before they reach a destination: one entry per side, with its
// cost-centre lines and the assets and rule lines it was made of. The group merges contributions
// of one grouping key into one entry and tells whether debits and credits balance, in cents.
#include "pack/Export.h"

#include "kestro/core/Date.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pack {

struct TLancamentoGerencialBase {
    double CodigoCentroCusto = 0;
    int Natureza = 1; // 1 debit, -1 credit
    double Valor = 0;
};

struct TOvexBemRelac {
    double CodigoBem = 0;
    double TabelaCtb = 0; // the rule table's asset account
    int Seq = 0;          // the rule line
    double Valor = 0;
};

class PACK_API TLancamentoBase {
public:
    virtual ~TLancamentoBase() = default;

    int CodigoEmpresa = 0;
    int CodigoEstab = 0;
    kestro::Date DataLcto;
    std::string TipoLancamento; // "LN" | "LF" | "LS"
    double ContaCtbDebito = 0, ContaCtbCredito = 0;
    double CodigoHistCtb = 0;
    // The complement as generated; [CHAVELANCAMENTO] stays until it is read.
    std::string ComplHistCtbModelo;
    double Valor = 0;
    double ChaveLcto = 0; // 1, 2, 3 ... in the group; the LCTOCTB key once written
    std::vector<TLancamentoGerencialBase> Gerenciais;
    std::string ChaveOrigem;
    int Lote = 0;
    int IdTransacao = 0;
    // A transaction number taken already (the legacy engine numbers its events as it makes them);
    // 0: the entry gets the number of its IdTransacao when the group is written.
    std::int64_t TransCtb = 0;
    kestro::Date Periodo;

    // The complement with [CHAVELANCAMENTO] replaced by the entry's key, cut to 300 characters.
    std::string ComplHistCtb() const;
    // Adds to the cost-centre line of (centre, side), making it when missing.
    void SomarGerencial(double centroCusto, int natureza, double valor);
};

class PACK_API TOvexLancamento : public TLancamentoBase {
public:
    int BensRelacCount() const { return int(FBens.size()); }
    const TOvexBemRelac& GetBenRelac(int i) const { return FBens.at(std::size_t(i)); }
    void SomarBem(double codigoBem, double tabela, int seq, double valor);

private:
    struct ChaveBem {
        double Bem, Tabela;
        int Seq;
        bool operator==(const ChaveBem&) const = default;
    };
    struct HashBem {
        std::size_t operator()(const ChaveBem& k) const {
            return std::hash<double>()(k.Bem) * 31 ^ std::hash<double>()(k.Tabela) * 7 ^ std::hash<int>()(k.Seq);
        }
    };
    std::vector<TOvexBemRelac> FBens;
    // An entry of a whole account gathers every asset of it: finding one must not walk them all.
    std::unordered_map<ChaveBem, std::size_t, HashBem> FIndiceBens;
};

class PACK_API TGrupoLancamento {
public:
    using Fabrica = std::function<std::unique_ptr<TLancamentoBase>()>;
    explicit TGrupoLancamento(Fabrica fabrica);
    static TGrupoLancamento ParaOvexLancamento();

    const std::vector<std::unique_ptr<TLancamentoBase>>& Lancamentos() const { return FLancamentos; }
    int Count() const { return int(FLancamentos.size()); }
    TLancamentoBase& Lancamento(int i) const { return *FLancamentos.at(std::size_t(i)); }
    // Debits and credits differ by at least a cent.
    bool PossuiDiferenca() const;
    // An entry made elsewhere, appended and numbered; it has no grouping key, so nothing merges into it.
    TLancamentoBase& Anexar(std::unique_ptr<TLancamentoBase> lancamento);
    // Every entry moved to the end of `destino`, in order; this group is left empty.
    void MoverPara(TGrupoLancamento& destino);
    // The entries taken out in order (the group is left empty), for a caller that regroups them.
    std::vector<std::unique_ptr<TLancamentoBase>> Extrair();

    // The entry of the grouping key, made by the factory (and numbered) when new; `novo` tells.
    TLancamentoBase& Obter(const std::string& chave, bool& novo);
    // A new transaction id for the entries of one event.
    int NovaTransacao() { return ++FUltimaTransacao; }
    // Ids by the grouping of entries that share one event (see the service).
    int Transacao(const std::string& chave);
    // 1, 2, 3 ... for each lot and branch of the customer's numbering.
    int ProximoDoLote(int lote, int estab) { return ++FLotes[std::pair{lote, estab}]; }
    void Limpar();

private:
    Fabrica FFabrica;
    std::vector<std::unique_ptr<TLancamentoBase>> FLancamentos;
    std::unordered_map<std::string, std::size_t> FIndice;
    std::unordered_map<std::string, int> FTransacoes;
    std::map<std::pair<int, int>, int> FLotes;
    int FUltimaTransacao = 0;
};

// Every occurrence of the complement's token ("[COMPET]"), compared without regard to case, by `valor`.
PACK_API std::string SubstituirToken(std::string texto, std::string_view token, const std::string& valor);

// Debits and credits of these entries differ by at least a cent (the group's own test on a part of it).
PACK_API bool PossuiDiferenca(const std::vector<const TLancamentoBase*>& lancamentos);

} // namespace pack
