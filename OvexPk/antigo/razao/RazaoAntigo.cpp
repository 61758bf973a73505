/*
 * Builds the ledger in memory by replaying each item's life as a sorted list of dated events.
 * MontarRazao groups the rows by item, works out how each item came in and when a successor ends
 * it, then passes the items one by one to a single TnMontagem. Its Item method moves value and
 * charge between the codes and adds balances and movements to blocks shared by all items.
 * Resultado runs last and turns those blocks into ordered lines. Rounding goes through Distribuir,
 * so that splitting an amount neither creates nor loses cents.
 */
#include "OvexPk/antigo/razao/RazaoAntigo.h"

#include "pack/encargos/Centavos.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace ovex {

// Title, sub-title and unknown kinds give an empty text, not a null pointer.
const char* NomeTipoRazao(int tipo) {
    switch (tipo) {
    case SaldoAnterior: return "Saldo Anterior";
    case AcrescimosPeriodo: return "Acrescimos Período";
    case EntradaTransferencia: return "Entrada Transferência";
    case BaixasPeriodo: return "Baixas Período";
    case SaidasTransferencia: return "Saidas Trasferência";
    case EncargosPeriodo: return "Encargos no Período";
    case BaixasEncargo: return "Baixa Enc. Período";
    case SaldoAtual: return "Saldo Atual";
    default: return "";
    }
}

const char* NomeOrigemRazao(int origem) {
    if (origem == OrigemValores) return "Valores Normais";
    if (origem == OrigemEncargos) return "Encargos";
    return "";
}

// Balance and title kinds also give false, so false means a subtraction only for movement kinds.
bool TipoSoma(int tipo) {
    return tipo == AcrescimosPeriodo || tipo == EntradaTransferencia || tipo == EncargosPeriodo;
}

namespace {

using pack::Inteiro;

// `total` split in proportion to `pesos`; the cents the rounding leaves go to the largest
// remainders, so the parts always add up to the total. Weights all zero share equally.
std::vector<std::int64_t> Distribuir(std::int64_t total, const std::vector<std::int64_t>& pesos) {
    // Example: 100 over weights 1, 1, 1 gives 33 each with remainder 1 each; the missing cent goes
    // to the first, giving 34, 33, 33. A total of -100 gives -34, -33, -33.
    std::vector<std::int64_t> partes(pesos.size(), 0);
    if (pesos.empty() || total == 0) return partes;
    Inteiro soma = 0;
    // Negative weights count as zero, so no part takes the opposite sign of the total.
    for (std::int64_t p : pesos) soma += p > 0 ? p : 0;
    const bool iguais = soma == 0;
    if (iguais) soma = Inteiro(pesos.size());
    Inteiro distribuido = 0;
    std::vector<std::pair<Inteiro, std::size_t>> restos;
    restos.reserve(pesos.size());
    for (std::size_t i = 0; i < pesos.size(); ++i) {
        const Inteiro peso = iguais ? 1 : (pesos[i] > 0 ? pesos[i] : 0);
        const Inteiro num = Inteiro(total) * peso;
        partes[i] = std::int64_t(num / soma);
        distribuido += partes[i];
        const Inteiro resto = num % soma;
        restos.emplace_back(resto < 0 ? -resto : resto, i);
    }
    // The sort is stable, so equal remainders favour the earlier position and the same input gives
    // the same cents.
    std::stable_sort(restos.begin(), restos.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::int64_t falta = std::int64_t(Inteiro(total) - distribuido);
    const std::int64_t passo = falta > 0 ? 1 : -1;
    // One pass is enough: the missing cents are fewer than the parts with a remainder. For the
    // same reason a zero weight gets no leftover cent when another weight is positive.
    for (std::size_t k = 0; falta != 0 && k < restos.size(); ++k, falta -= passo) partes[restos[k].second] += passo;
    return partes;
}

// Running sums of one block, fed by all the items that stand in it. The balances are sums of
// snapshots, while the maps hold only movements inside the period.
struct TnAcumulador {
    int Estab = 0;
    std::int64_t Codigo = 0, Conta = 0;
    std::int64_t ValorAnterior = 0, ValorAtual = 0, EncargoAnterior = 0, EncargoAtual = 0;
    // Keyed by date and kind, so movements of one kind on one day net into a single amount before
    // their sign is looked at.
    std::map<std::pair<kestro::Date, int>, std::int64_t> Valores, Encargos;
    // The month's charges are one line, dated the last charge of that month.
    std::map<int, std::pair<std::int64_t, kestro::Date>> Mensal;
};

using TnChave = std::tuple<int, std::int64_t, std::int64_t>;

// How an item came in.
enum class TnEntrada { Acrescimo, Transferencia, Continuacao };

// One item's position in one code while its events are replayed. Razao and Relacao point into
// std::map nodes, which do not move when other blocks are inserted; Relacao stays null when no
// breakdown is asked for.
struct TnVaga {
    std::int64_t Codigo = 0;
    std::int64_t Peso = 0;  // its share in the distribution in force
    std::int64_t Valor = 0; // the item's value standing in the code
    std::int64_t Acum = 0;  // the item's accumulated charge standing in the code
    TnAcumulador* Razao = nullptr;
    TnAcumulador* Relacao = nullptr;
};

struct TnEvento {
    // The order of these values breaks ties within a day. The entry comes first, charges come
    // before write-offs so that an ending item takes that day's charge out with it, and a share
    // dated on the day of the end comes too late to move anything.
    enum Tipo { Entrada, Encargo, Baixa, Fim, Partilha };
    kestro::Date Data;
    Tipo Qual = Entrada;
    std::size_t Indice = 0; // into the item's charges, write-offs or share dates
};

// A reversed movement is the contrary kind (a negative write-off is an entry).
int Contrario(int tipo) {
    switch (tipo) {
    case AcrescimosPeriodo: return BaixasPeriodo;
    case EntradaTransferencia: return SaidasTransferencia;
    case BaixasPeriodo: return EntradaTransferencia;
    case SaidasTransferencia: return EntradaTransferencia;
    case BaixasEncargo: return EntradaTransferencia;
    default: return tipo; // a month's charges may be negative: a correction
    }
}

// Nets turn into printable lines here. A write-off sum of -600 becomes a transfer entry of 600,
// added to any transfer entry already standing on that date; sums that come to zero give no line.
std::vector<TnMovimentoRazao> Linhas(const std::map<std::pair<kestro::Date, int>, std::int64_t>& somas,
                                     const std::map<int, std::pair<std::int64_t, kestro::Date>>* mensal) {
    std::map<std::pair<kestro::Date, int>, std::int64_t> linhas;
    for (const auto& [chave, valor] : somas) {
        if (valor < 0 && Contrario(chave.second) != chave.second)
            linhas[{chave.first, Contrario(chave.second)}] -= valor;
        else
            linhas[chave] += valor;
    }
    // The month's charges join after the sign check, so a negative month stays a charge line.
    if (mensal)
        for (const auto& [mes, soma] : *mensal) linhas[{soma.second, EncargosPeriodo}] += soma.first;
    std::vector<TnMovimentoRazao> r;
    for (const auto& [chave, valor] : linhas)
        if (valor != 0) r.push_back({chave.first, chave.second, valor});
    return r;
}

// Collects the blocks of all items: Item is called once per item, then Resultado. The period is
// held by reference and must outlive the object.
class TnMontagem {
public:
    TnMontagem(const TnPeriodoRazao& periodo, bool porPartilha) : FPeriodo(periodo), FPorPartilha(porPartilha) {}

    // One item over its life up to the end of the period. `baixas` by date and sequence,
    // `partilhas` by date, `encargos` any order; `fimSucessor` the date of the item split off it
    // by a partial write-off, when it has one.
    void Item(const TnItemRazao& item, TnEntrada entrada, const std::vector<const TnBaixaRazao*>& baixas,
              const std::vector<const TnPartilhaRazao*>& partilhas, const std::vector<const TnEncargoRazao*>& encargos,
              const kestro::Date* fimSucessor);

    TnRazao Resultado();

private:
    TnAcumulador& Bloco(std::map<TnChave, TnAcumulador>& mapa, int estab, std::int64_t codigo, std::int64_t conta) {
        // The identifying fields are written only when the block is new; later items find it and
        // add to it.
        auto [it, novo] = mapa.try_emplace(TnChave{estab, codigo, conta});
        if (novo) {
            it->second.Estab = estab;
            it->second.Codigo = codigo;
            it->second.Conta = conta;
        }
        return it->second;
    }
    void Emitir(TnVaga& v, int origem, int tipo, kestro::Date data, std::int64_t valor);

    const TnPeriodoRazao& FPeriodo;
    bool FPorPartilha;
    std::map<TnChave, TnAcumulador> FBlocos, FRelacao;
};

void TnMontagem::Emitir(TnVaga& v, int origem, int tipo, kestro::Date data, std::int64_t valor) {
    // Movements before the period are dropped here because the opening snapshot already contains
    // them. No upper check is needed, since Item makes no event after the end of the period.
    if (valor == 0 || data < FPeriodo.Inicio) return;
    for (TnAcumulador* a : {v.Razao, v.Relacao}) {
        if (!a) continue;
        if (tipo == EncargosPeriodo) {
            // Year and month make one running number: March 2024 gives 2024 * 12 + 3 - 1 = 24290,
            // so the same month of two years stays apart.
            auto& mes = a->Mensal[data.Year() * 12 + data.Month() - 1];
            mes.first += valor;
            mes.second = std::max(mes.second, data);
        } else {
            (origem == OrigemValores ? a->Valores : a->Encargos)[{data, tipo}] += valor;
        }
    }
}

void TnMontagem::Item(const TnItemRazao& item, TnEntrada entrada, const std::vector<const TnBaixaRazao*>& baixas,
                      const std::vector<const TnPartilhaRazao*>& partilhas,
                      const std::vector<const TnEncargoRazao*>& encargos, const kestro::Date* fimSucessor) {
    const kestro::Date t0 = item.Data;
    // An item that comes in after the period leaves no block at all.
    if (FPeriodo.Fim < t0) return;
    // Dates before the item's own are raised to its date; otherwise such a charge or write-off
    // would be replayed before the entry that brings the value in.
    const auto data = [&](kestro::Date d) { return d < t0 ? t0 : d; };

    // The item's distributions, one per share date; the one in force when it came in first.
    struct TnDistribuicao {
        kestro::Date Data;
        std::vector<std::pair<std::int64_t, std::int64_t>> Pesos; // code, share value
    };
    std::vector<TnDistribuicao> distribuicoes;
    if (!FPorPartilha) {
        // By account, the whole item is one distribution of weight 1 from its first day, so the
        // replay below needs no separate path.
        distribuicoes.push_back({t0, {{item.Conta, 1}}});
    } else {
        for (const TnPartilhaRazao* p : partilhas) {
            if (FPeriodo.Fim < p->Data) continue;
            const kestro::Date d = data(p->Data);
            // Comparing with the last distribution is enough because the shares arrive sorted by
            // date. All shares dated up to the item's date fall into one distribution at t0.
            if (distribuicoes.empty() || distribuicoes.back().Data != d) distribuicoes.push_back({d, {}});
            auto& pesos = distribuicoes.back().Pesos;
            // Shares of one code dated before the item's date and on it: the later holds.
            auto it = std::find_if(pesos.begin(), pesos.end(), [&](const auto& x) { return x.first == p->Codigo; });
            if (it == pesos.end()) pesos.emplace_back(p->Codigo, p->Valor);
            else if (d == p->Data) it->second = p->Valor;
        }
    }

    std::vector<TnEvento> eventos;
    eventos.push_back({t0, TnEvento::Entrada, 0});
    for (std::size_t i = 0; i < encargos.size(); ++i)
        if (!(FPeriodo.Fim < encargos[i]->Data)) eventos.push_back({data(encargos[i]->Data), TnEvento::Encargo, i});
    // What each write-off does: takes part of the value, or ends the item (a transfer, a merge,
    // all its value gone, or its rest moved into the item split off it).
    std::int64_t restante = item.Valor;
    bool terminou = false;
    for (std::size_t i = 0; i < baixas.size() && !terminou; ++i) {
        const TnBaixaRazao& b = *baixas[i];
        if (FPeriodo.Fim < b.Data) break;
        // Example: a value of 1000 with sales of 400 and 600 leaves 600 after the first, a partial
        // write-off, and 0 after the second, which ends the item. A write-off on or after the
        // successor's date ends it too, whatever its value. Write-offs after the ending one are
        // not read.
        terminou = b.Tipo == 3 || b.Tipo == 4 || restante - b.Valor <= 0 || (fimSucessor && !(b.Data < *fimSucessor));
        if (!terminou) restante -= b.Valor;
        eventos.push_back({data(b.Data), terminou ? TnEvento::Fim : TnEvento::Baixa, i});
    }
    // With no write-off to end the item, the successor's date does. The index one past the last
    // write-off marks this case for the Fim branch.
    if (!terminou && fimSucessor && !(FPeriodo.Fim < *fimSucessor))
        eventos.push_back({data(*fimSucessor), TnEvento::Fim, baixas.size()});
    for (std::size_t i = 0; i < distribuicoes.size(); ++i)
        if (t0 < distribuicoes[i].Data) eventos.push_back({distribuicoes[i].Data, TnEvento::Partilha, i});
    // Being stable, the sort keeps write-offs of one day in their sequence order.
    std::stable_sort(eventos.begin(), eventos.end(), [](const TnEvento& a, const TnEvento& b) {
        return std::tie(a.Data, a.Qual) < std::tie(b.Data, b.Qual);
    });

    std::vector<TnVaga> vagas;
    // Finds the item's slot for a code or inserts it in code order, which also makes leftover
    // cents fall the same way each time. An insertion can move the other slots, so a returned
    // reference must not be used after the next call. The block is created even if no value ever
    // reaches the code.
    const auto vaga = [&](std::int64_t codigo) -> TnVaga& {
        auto it = std::lower_bound(vagas.begin(), vagas.end(), codigo,
                                   [](const TnVaga& v, std::int64_t c) { return v.Codigo < c; });
        if (it != vagas.end() && it->Codigo == codigo) return *it;
        TnVaga v{.Codigo = codigo};
        v.Razao = &Bloco(FBlocos, item.Estab, codigo, 0);
        if (FPeriodo.Relacao) v.Relacao = &Bloco(FRelacao, item.Estab, codigo, item.Conta);
        return *vagas.insert(it, v);
    };
    // The value still standing in the item; once it is shared out, the slots' values add up to it.
    std::int64_t liquido = 0;
    std::int64_t acumSemCodigo = 0; // the accumulated charge of an item not shared out yet
    bool distribuido = false;

    const int tipoValorEntrada = entrada == TnEntrada::Acrescimo ? AcrescimosPeriodo
                                 : entrada == TnEntrada::Transferencia ? EntradaTransferencia
                                                                       : BaixasPeriodo;
    const int tipoEncargoEntrada = entrada == TnEntrada::Continuacao ? BaixasEncargo : EntradaTransferencia;
    // A continuation enters as a negative write-off, to offset the end of its source on the same
    // day. If a source of 1000 ends and its successor enters with 600 in the same code, the lines
    // net to a write-off of 400.
    const std::int64_t sinalEntrada = entrada == TnEntrada::Continuacao ? -1 : 1;
    // The item's value (and its accumulated charge not yet placed) comes into the codes of a
    // distribution.
    const auto entrar = [&](const TnDistribuicao& d, kestro::Date quando) {
        std::vector<std::int64_t> pesos;
        for (const auto& [codigo, peso] : d.Pesos) pesos.push_back(peso);
        const std::vector<std::int64_t> valores = Distribuir(liquido, pesos);
        // The charge is split by the value each code received, not by the raw share weights.
        const std::vector<std::int64_t> acums = Distribuir(acumSemCodigo, valores);
        for (std::size_t k = 0; k < d.Pesos.size(); ++k) {
            TnVaga& v = vaga(d.Pesos[k].first);
            v.Peso = d.Pesos[k].second;
            // Added rather than assigned, because an earlier charge may already have opened this
            // slot.
            v.Valor += valores[k];
            v.Acum += acums[k];
            Emitir(v, OrigemValores, tipoValorEntrada, quando, sinalEntrada * valores[k]);
            Emitir(v, OrigemEncargos, tipoEncargoEntrada, quando, sinalEntrada * acums[k]);
        }
        acumSemCodigo = 0;
        distribuido = true;
    };
    // Adds the item's standing amounts to its blocks, as the opening or as the closing balance. It
    // must run once for each per item, or the item would count twice.
    const auto fotografar = [&](bool abertura) {
        for (TnVaga& v : vagas)
            for (TnAcumulador* a : {v.Razao, v.Relacao}) {
                if (!a) continue;
                (abertura ? a->ValorAnterior : a->ValorAtual) += v.Valor;
                (abertura ? a->EncargoAnterior : a->EncargoAtual) += v.Acum;
            }
    };

    bool aberto = false;
    for (const TnEvento& e : eventos) {
        // The opening is taken just before the first event on or after the start, the same limit
        // Emitir uses, so each event falls either in the opening or in the lines.
        if (!aberto && !(e.Data < FPeriodo.Inicio)) {
            fotografar(true);
            aberto = true;
        }
        bool fim = false;
        switch (e.Qual) {
        case TnEvento::Entrada: {
            liquido = item.Valor;
            acumSemCodigo = item.Acumulado;
            const TnDistribuicao* inicial = nullptr;
            for (const TnDistribuicao& d : distribuicoes)
                if (!(t0 < d.Data)) inicial = &d;
            // With no share in force yet, value and accumulated charge wait outside the codes
            // until the first share date.
            if (inicial) entrar(*inicial, t0);
            break;
        }
        case TnEvento::Encargo: {
            const TnEncargoRazao& c = *encargos[e.Indice];
            // The charge goes to the code written on its row, even if that code holds no value of
            // the item now.
            TnVaga& v = vaga(c.Codigo);
            v.Acum += c.Valor;
            Emitir(v, OrigemEncargos, EncargosPeriodo, e.Data, c.Valor);
            break;
        }
        case TnEvento::Baixa: {
            // Part of the value leaves every code in proportion; the item keeps its charges.
            liquido -= baixas[e.Indice]->Valor;
            std::vector<std::int64_t> pesos;
            for (const TnVaga& v : vagas) pesos.push_back(v.Peso);
            // Before the first share there is nothing to take from the codes; the lowered liquido
            // is what gets shared out later.
            if (!distribuido) break;
            // The new total is split afresh and the differences are the lines. With equal weights,
            // 1000 stands as 334, 333, 333; after a write-off of 400 it is 200 each, so the lines
            // are 134, 133, 133.
            const std::vector<std::int64_t> valores = Distribuir(liquido, pesos);
            for (std::size_t k = 0; k < vagas.size(); ++k) {
                Emitir(vagas[k], OrigemValores, BaixasPeriodo, e.Data, vagas[k].Valor - valores[k]);
                vagas[k].Valor = valores[k];
            }
            break;
        }
        case TnEvento::Fim: {
            // An end that comes from the successor alone has no write-off row and counts as type
            // 1.
            const int tipo = e.Indice < baixas.size() ? baixas[e.Indice]->Tipo : 1;
            for (TnVaga& v : vagas) {
                Emitir(v, OrigemValores, tipo == 3 ? SaidasTransferencia : BaixasPeriodo, e.Data, v.Valor);
                Emitir(v, OrigemEncargos, tipo == 3 ? SaidasTransferencia : BaixasEncargo, e.Data, v.Acum);
                v.Valor = v.Acum = 0;
            }
            liquido = 0;
            // A break inside the switch leaves only the switch, so this flag stops the replay.
            fim = true;
            break;
        }
        case TnEvento::Partilha: {
            const TnDistribuicao& d = distribuicoes[e.Indice];
            if (!distribuido) {
                entrar(d, e.Data);
                break;
            }
            // A move between codes: the value that leaves a code takes its part of the code's
            // accumulated charge along, into the codes the value goes to.
            for (const auto& [codigo, peso] : d.Pesos) vaga(codigo);
            // Sized only after the new codes have their slots, since positions shift on insertion.
            // A code missing from the new distribution keeps weight 0 and gives up all its value.
            std::vector<std::int64_t> pesos(vagas.size(), 0);
            for (std::size_t k = 0; k < vagas.size(); ++k)
                for (const auto& [codigo, peso] : d.Pesos)
                    if (codigo == vagas[k].Codigo) pesos[k] = peso;
            // Example: code 10 holds 1000 with a charge of 300, and the new weights are 1 for code
            // 10 and 3 for code 20. The values become 250 and 750, and 300 * 750 / 1000 = 225 of
            // the charge moves along.
            const std::vector<std::int64_t> valores = Distribuir(liquido, pesos);
            std::vector<std::int64_t> levado(vagas.size(), 0), ganhos(vagas.size(), 0);
            std::int64_t totalLevado = 0, totalGanho = 0;
            for (std::size_t k = 0; k < vagas.size(); ++k) {
                const std::int64_t delta = valores[k] - vagas[k].Valor;
                if (delta < 0) {
                    // A code left without value hands over its whole charge, so no rounded
                    // remainder stays behind.
                    levado[k] = valores[k] == 0 ? vagas[k].Acum
                                                : pack::DividirArredondado(Inteiro(vagas[k].Acum) * -delta, vagas[k].Valor);
                    totalLevado += levado[k];
                } else {
                    ganhos[k] = delta;
                    totalGanho += delta;
                }
            }
            // With no code gaining value the charge stays where it is; Distribuir would otherwise
            // spread it equally over all slots.
            if (totalGanho == 0) std::fill(levado.begin(), levado.end(), 0), totalLevado = 0;
            const std::vector<std::int64_t> recebido = Distribuir(totalLevado, ganhos);
            for (std::size_t k = 0; k < vagas.size(); ++k) {
                TnVaga& v = vagas[k];
                const std::int64_t delta = valores[k] - v.Valor;
                if (delta < 0) {
                    Emitir(v, OrigemValores, SaidasTransferencia, e.Data, -delta);
                    Emitir(v, OrigemEncargos, SaidasTransferencia, e.Data, levado[k]);
                } else {
                    Emitir(v, OrigemValores, EntradaTransferencia, e.Data, delta);
                    Emitir(v, OrigemEncargos, EntradaTransferencia, e.Data, recebido[k]);
                }
                v.Valor = valores[k];
                v.Acum += recebido[k] - levado[k];
                v.Peso = pesos[k];
            }
            break;
        }
        }
        if (fim) break;
    }
    // All events fell before the period, so opening and closing are the same.
    if (!aberto) fotografar(true);
    fotografar(false);
}

TnRazao TnMontagem::Resultado() {
    const auto bloco = [](const TnAcumulador& a) {
        TnBlocoRazao b;
        b.Estab = a.Estab;
        b.Codigo = a.Codigo;
        b.Conta = a.Conta;
        b.ValorAnterior = a.ValorAnterior;
        b.ValorAtual = a.ValorAtual;
        b.EncargoAnterior = a.EncargoAnterior;
        b.EncargoAtual = a.EncargoAtual;
        // Monthly charges belong to the charge side only, hence no monthly map here.
        b.Valores = Linhas(a.Valores, nullptr);
        b.Encargos = Linhas(a.Encargos, &a.Mensal);
        return b;
    };
    TnRazao r;
    r.Blocos.reserve(FBlocos.size());
    // The map's key order gives the order by branch, code and account.
    for (const auto& [chave, a] : FBlocos) r.Blocos.push_back(bloco(a));
    r.Relacao.reserve(FRelacao.size());
    for (const auto& [chave, a] : FRelacao) r.Relacao.push_back(bloco(a));
    return r;
}

// Rows of each item, found by the item's place in the list.
template <class T> std::vector<std::vector<const T*>> PorItem(const std::vector<T>& linhas,
                                                              const std::unordered_map<std::int64_t, std::size_t>& indice,
                                                              std::size_t itens) {
    std::vector<std::vector<const T*>> r(itens);
    // Rows whose item is not in the list are left out. The pointers refer to the caller's rows,
    // which must stay in place until the ledger is built.
    for (const T& l : linhas)
        if (auto it = indice.find(l.Item); it != indice.end()) r[it->second].push_back(&l);
    return r;
}

} // namespace

TnRazao MontarRazao(const TnDadosRazao& dados, const TnPeriodoRazao& periodo) {
    const std::size_t n = dados.Itens.size();
    std::unordered_map<std::int64_t, std::size_t> indice;
    indice.reserve(n);
    // If an item number repeats, the first one keeps the index and receives the rows.
    for (std::size_t i = 0; i < n; ++i) indice.emplace(dados.Itens[i].Item, i);

    auto baixas = PorItem(dados.Baixas, indice, n);
    for (auto& b : baixas)
        std::sort(b.begin(), b.end(), [](const TnBaixaRazao* x, const TnBaixaRazao* y) {
            return std::tie(x->Data, x->Seq) < std::tie(y->Data, y->Seq);
        });
    auto partilhas = PorItem(dados.Partilhas, indice, n);
    for (auto& p : partilhas)
        std::sort(p.begin(), p.end(), [](const TnPartilhaRazao* x, const TnPartilhaRazao* y) {
            return std::tie(x->Data, x->Codigo) < std::tie(y->Data, y->Codigo);
        });
    const auto encargos = PorItem(dados.Encargos, indice, n);

    // An item split off by a partial write-off carries on its source, which ends on that day.
    std::vector<const kestro::Date*> fimSucessor(n, nullptr);
    std::vector<TnEntrada> entradas(n, TnEntrada::Acrescimo);
    for (std::size_t i = 0; i < n; ++i) {
        const TnItemRazao& item = dados.Itens[i];
        const auto origem = item.Origem != 0 ? indice.find(item.Origem) : indice.end();
        // A split-off item whose source is not in the list stays an ordinary addition, as there is
        // no source end for it to offset.
        if (item.TipoEntrada == 2) {
            if (origem != indice.end() && origem->second != i) {
                entradas[i] = TnEntrada::Continuacao;
                const kestro::Date*& fim = fimSucessor[origem->second];
                // With several successors, the earliest date ends the source.
                if (!fim || item.Data < *fim) fim = &item.Data;
            }
        } else if (item.TipoEntrada == 3 || item.TipoEntrada == 4 || item.Origem != 0) {
            entradas[i] = TnEntrada::Transferencia;
        }
    }

    TnMontagem montagem(periodo, dados.PorPartilha);
    // Without shares each item gets this empty list, even if Partilhas has rows.
    static const std::vector<const TnPartilhaRazao*> semPartilhas;
    for (std::size_t i = 0; i < n; ++i)
        montagem.Item(dados.Itens[i], entradas[i], baixas[i], dados.PorPartilha ? partilhas[i] : semPartilhas,
                      encargos[i], fimSucessor[i]);
    return montagem.Resultado();
}

} // namespace ovex
