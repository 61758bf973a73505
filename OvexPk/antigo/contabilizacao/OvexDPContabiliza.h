#pragma once
// "Contabilização Individual": one posting origin of a legacy item (a month's charge, a
// revaluation, a sale, a loss, or the accumulated charge written off with a sale or loss) turned
// into ledger entries from the item's posting-table row, with their cost-centre lines when the
// branch uses cost centres. The run feeds it one origin at a time and reuses the instance, which
// keeps the transaction of the last sale and loss for the written-off charge that follows, and
// what it read of the company (charge accounts, descriptions, cost-centre charges of the month).
#include "pack/antigo/DPContabiliza.h"
#include "pack/antigo/LancamentosPat.h"

#include "kestro/core/Date.h"

#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace pack {
class TnControleTransacao;
struct TnTabelaCtbPat;
} // namespace pack

namespace ovex {

class TOvexDPContabiliza : public pack::TnDPContabiliza {
public:
    explicit TOvexDPContabiliza(kestro::app::Context& context);
    ~TOvexDPContabiliza() override;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void Executar() override;
    void GerarLcto() override;
    // What the instance read of the company is read again; the kept sale and loss are forgotten.
    void Refresh(std::int64_t key) override;

    std::string GetClassDMErro() const override { return "TOvexDMListaErro"; }
    std::string GetClassDMCtb() const override { return "TOvexDMLctoPatCtb"; }
    std::string GetClassDMGer() const override { return "TOvexDMLctoPatGer"; }
    std::string GetChaveOrigem() override;
    std::string GetCodigoOrigem() override { return "IM"; }
    kestro::Date GetDataParam() override { return FDataLctoPat; }

    std::int64_t TransacaoVenda() const { return FTransacaoVenda; }
    std::int64_t TransacaoPerda() const { return FTransacaoPerda; }

protected:
    void CriarParametros() override;

private:
    using Rateio = std::vector<std::pair<std::int64_t, double>>; // cost centre, value

    void GerarLctoEncargo(int natureza, pack::TnRecLctoCtb& rec);
    void GerarLctoReavaliacao(pack::TnRecLctoCtb& rec);
    void GerarLctoVenda(pack::TnRecLctoCtb& rec);
    void GerarLctoPerda(pack::TnRecLctoCtb& rec);
    void GerarLctoBaixaEncargo(pack::TnRecLctoCtb& rec);
    void AtualizarComplHist(pack::TnRecLctoCtb& rec);
    void GerarLctoGer(const pack::TnRecLctoCtb& rec);
    void GerarLctoGerEncargo(int natureza, pack::TnRecLctoGer& rec);
    void GerarLctoGerReavaliacao(pack::TnRecLctoGer& rec);
    void GerarLctoGerVenda(pack::TnRecLctoGer& rec);
    void GerarLctoGerPerda(pack::TnRecLctoGer& rec) { GerarLctoGerVenda(rec); }
    void GerarLctoGerBaixaEncargo(pack::TnRecLctoGer& rec);

    // The record's defaults of the current origin, with a new sequence.
    pack::TnRecLctoCtb Padrao(std::int64_t transacao);
    void Linha(pack::TnRecLctoCtb& rec, int evento, double debito, double credito);
    void Inserir(const pack::TnRecLctoCtb& rec, bool gerencial);
    std::int64_t ProximaTransacao();
    bool GerencialDevido();
    // Splits `valor` by the shares over `divisor`, the last share taking what rounding left.
    void Ratear(pack::TnRecLctoGer& rec, const Rateio& partes, double divisor);
    // The origin cannot be posted: raised in individual mode, recorded in the error list otherwise.
    void Falhar(const std::string& mensagem);
    std::int64_t ContaEncargoItem();
    const Rateio* RateioEncargo();
    // Shares of the item at a date (`anterior`: the latest date before it).
    Rateio Partilha(kestro::Date data, bool anterior, bool somenteReavaliacao);
    struct DadosItem {
        std::int64_t Numero = 0;
        int Adicao = 0;
        std::string Descricao;
    };
    const DadosItem& Item();
    std::string DescrConta(std::int64_t conta);
    std::string SumariaBaixa();

    double FCodigoObjeto = 0;
    double FValor = 0;
    kestro::Date FDataLctoPat;
    double FContaCtb = 0;
    bool FContabItem = false;
    std::string FOndeEstou;
    std::int64_t FTransacaoVenda = 0;
    std::int64_t FTransacaoPerda = 0;
    std::unique_ptr<pack::TnControleTransacao> FControleTransacao;
    const pack::TnTabelaCtbPat* FTabela = nullptr;
    bool FFalhou = false;
    std::string FChaveOrigem;

    // Read once per company (per month for the cost-centre charges) until Refresh.
    std::map<std::pair<int, int>, std::pair<bool, kestro::Date>> FGerencial;
    std::map<int, std::map<std::int64_t, std::int64_t>> FContasEncargo;
    std::map<std::tuple<int, int, int, int>, std::map<std::int64_t, Rateio>> FRateios;
    std::map<std::pair<int, std::int64_t>, std::string> FDescrContas;
    std::map<std::pair<int, std::int64_t>, DadosItem> FItens;
    struct ParteDatada {
        kestro::Date Data;
        std::int64_t Centro = 0;
        double Valor = 0;
    };
    std::map<std::pair<int, std::int64_t>, std::vector<ParteDatada>> FPartilhas;
    struct BaixaDatada {
        kestro::Date Data;
        double ValorPatrimonio = 0;
        std::string Sumaria;
    };
    std::map<std::pair<int, std::int64_t>, std::vector<BaixaDatada>> FBaixas;
    std::set<int> FEmpresasBaixas;
    void CarregarBaixas();
    // The item's write-off dated on the posting date (the greatest when several); nullptr when none.
    const BaixaDatada* BaixaDoDia();
};

} // namespace ovex
