/*
 * Builds the entries of a posting in memory and keeps them numbered and addressable by grouping
 * key. Contributions enter through Obter, which finds or makes the entry of a key, and the caller
 * then adds value, cost-centre and asset parts to it. Entries made elsewhere enter through Anexar.
 * The key index stores positions in the entry list, so list, index and counters are emptied
 * together by Limpar.
 */
#include "pack/contabilizacao/GrupoLancamento.h"

#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"

#include <fmt/format.h>

#include <cmath>

namespace pack {

// The search runs on an upper-cased copy, so the token itself must be passed in upper case. The
// copy is remade after each replacement because positions shift, and the search resumes after the
// inserted value, so a value that contains the token is not expanded again.
std::string SubstituirToken(std::string texto, std::string_view token, const std::string& valor) {
    for (std::size_t inicio = 0;;) {
        const std::string maiusc = kestro::UpperCase(texto);
        const std::size_t pos = maiusc.find(token, inicio);
        if (pos == std::string::npos) return texto;
        texto.replace(pos, token.size(), valor);
        inicio = pos + valor.size();
    }
}

std::string TLancamentoBase::ComplHistCtb() const {
    // The token compares without regard to case, like the others.
    const std::string texto =
        SubstituirToken(ComplHistCtbModelo, "[CHAVELANCAMENTO]", fmt::format("{:.0f}", ChaveLcto));
    // Cut after the replacement, so the digits of the key count towards the 300.
    return std::string(kestro::CortarUtf8(texto, 300));
}

void TLancamentoBase::SomarGerencial(double centroCusto, int natureza, double valor) {
    for (TLancamentoGerencialBase& g : Gerenciais)
        if (g.CodigoCentroCusto == centroCusto && g.Natureza == natureza) {
            g.Valor = kestro::RoundValor(g.Valor + valor, 2);
            return;
        }
    Gerenciais.push_back({centroCusto, natureza, kestro::RoundValor(valor, 2)});
}

void TOvexLancamento::SomarBem(double codigoBem, double tabela, int seq, double valor) {
    auto [it, novo] = FIndiceBens.try_emplace(ChaveBem{codigoBem, tabela, seq}, FBens.size());
    // The index was given FBens.size() before the push below, which is exactly the position the
    // new asset line takes.
    if (!novo) {
        TOvexBemRelac& b = FBens[it->second];
        b.Valor = kestro::RoundValor(b.Valor + valor, 2);
        return;
    }
    FBens.push_back({codigoBem, tabela, seq, kestro::RoundValor(valor, 2)});
}

TGrupoLancamento::TGrupoLancamento(Fabrica fabrica) : FFabrica(std::move(fabrica)) {}

TGrupoLancamento TGrupoLancamento::ParaOvexLancamento() {
    return TGrupoLancamento([] { return std::make_unique<TOvexLancamento>(); });
}

namespace {

// In cents, so the sum of many two-decimal values cannot drift.
struct Saldo {
    long long Debito = 0, Credito = 0;
    // An entry with both accounts filled counts on both sides and so balances by itself; account 0
    // means the side is absent. Debits of 100.10 and 50.05 against a credit of 150.15 compare as
    // 15015 to 15015.
    void Somar(const TLancamentoBase& l) {
        const long long centavos = kestro::EmCentavos(l.Valor);
        if (l.ContaCtbDebito != 0) Debito += centavos;
        if (l.ContaCtbCredito != 0) Credito += centavos;
    }
};

} // namespace

bool TGrupoLancamento::PossuiDiferenca() const {
    Saldo s;
    for (const auto& l : FLancamentos) s.Somar(*l);
    return s.Debito != s.Credito;
}

bool PossuiDiferenca(const std::vector<const TLancamentoBase*>& lancamentos) {
    Saldo s;
    for (const TLancamentoBase* l : lancamentos) s.Somar(*l);
    return s.Debito != s.Credito;
}

TLancamentoBase& TGrupoLancamento::Anexar(std::unique_ptr<TLancamentoBase> lancamento) {
    FLancamentos.push_back(std::move(lancamento));
    // Overwrites any number the entry brought: its key is its position plus one in this group.
    FLancamentos.back()->ChaveLcto = double(FLancamentos.size());
    return *FLancamentos.back();
}

void TGrupoLancamento::MoverPara(TGrupoLancamento& destino) {
    destino.FLancamentos.reserve(destino.FLancamentos.size() + FLancamentos.size());
    for (auto& l : FLancamentos) destino.Anexar(std::move(l));
    // The moved pointers are null by now, so the list must be emptied along with the index that
    // points into it.
    Limpar();
}

std::vector<std::unique_ptr<TLancamentoBase>> TGrupoLancamento::Extrair() {
    std::vector<std::unique_ptr<TLancamentoBase>> lancamentos = std::move(FLancamentos);
    Limpar();
    return lancamentos;
}

// The reference stays valid while the group grows, since the list holds pointers and the entries
// themselves do not move.
TLancamentoBase& TGrupoLancamento::Obter(const std::string& chave, bool& novo) {
    if (auto it = FIndice.find(chave); it != FIndice.end()) {
        novo = false;
        return *FLancamentos[it->second];
    }
    novo = true;
    FLancamentos.push_back(FFabrica());
    FLancamentos.back()->ChaveLcto = double(FLancamentos.size());
    FIndice.emplace(chave, FLancamentos.size() - 1);
    return *FLancamentos.back();
}

int TGrupoLancamento::Transacao(const std::string& chave) {
    auto [it, novo] = FTransacoes.try_emplace(chave, 0);
    // Keyed ids come from the same counter as NovaTransacao, so the two kinds do not collide until
    // Limpar restarts it.
    if (novo) it->second = NovaTransacao();
    return it->second;
}

void TGrupoLancamento::Limpar() {
    FLancamentos.clear();
    FIndice.clear();
    FTransacoes.clear();
    FLotes.clear();
    FUltimaTransacao = 0;
}

} // namespace pack
