/*
 * Builds, for each place and book, the charge rows an asset should have from a date on. The
 * constructor seeds a running balance per place and book from the kept rows. Gerar then walks the
 * month ends, and each opening, transfer, monthly charge and write-off reads that balance and adds
 * to it through Emitir. A month's charge is the target from Alvo less the balance, cut by the
 * configuration's weight for that month. FInicio keeps the totals at a configuration's start, so
 * the rows dated before that start must be in place when it is first read.
 */
#include "pack/encargos/MotorEncargos.h"

#include <algorithm>

namespace pack {

namespace {

using kestro::Date;

// This order also fixes the order of rows written on the same day, book after book.
constexpr Livro Livros[] = {Livro::Fiscal, Livro::Societario, Livro::Justo};

// One day past a month end is the first of the next month, so months of unequal length work: 31
// January gives 1 February, then 28 or 29 February.
Date ProximoFimMes(Date fimMes) { return kestro::EndOfTheMonth(fimMes.AddDays(1)); }

} // namespace

// With 1000 cents left, W 1 and Restante 3, the month takes 333; the next takes 1/2 of 667, and
// when W reaches Restante the whole remainder goes, so rounding leaves no cent behind. A month of
// zero weight takes nothing even if a balance remains.
std::int64_t ParcelaDoMes(std::int64_t restante, const Peso& peso) {
    if (restante <= 0 || peso.W <= 0) return 0;
    if (peso.Restante <= 0 || peso.W >= peso.Restante) return restante;
    return std::min(restante, DividirArredondado(Inteiro(restante) * peso.W, peso.Restante));
}

// Holds a reference to the data, not a copy, so the DadosBem must outlive the engine.
TMotorEncargos::TMotorEncargos(const DadosBem& dados) : FDados(dados) {
    std::int64_t semOrigem = 0;
    for (const auto& a : FDados.Alocacoes) {
        if (std::find(FPosicoes.begin(), FPosicoes.end(), a.Pos) == FPosicoes.end()) FPosicoes.push_back(a.Pos);
        // Only allocations with Origem 0 count. One derived from another carries value already
        // counted there and would inflate FV0, the divisor that gives each place its share.
        if (a.Origem == 0) semOrigem += a.Valor;
        if (!FTemAlocacao || a.Inicio < FPrimeiraAlocacao) FPrimeiraAlocacao = a.Inicio;
        FTemAlocacao = true;
    }
    // Sorted places make the output order stable, and with it which place takes the rounding
    // remainder in Abrir.
    std::sort(FPosicoes.begin(), FPosicoes.end());
    FV0 = semOrigem > 0 ? semOrigem : FDados.Valor;
    FTodas = FDados.Mantidas;
    for (const auto& l : FTodas) FAcumulado[{l.Pos, l.LivroDaLinha()}] += l.ValorComSinal();
}

// An unset acquisition is left out so that it cannot pass for the earliest date. The result is a
// zero date when the asset has no date at all.
Date TMotorEncargos::PrimeiraData() const {
    Date primeira = FDados.Aquisicao;
    bool tem = primeira != Date();
    auto considerar = [&](Date d) {
        if (!tem || d < primeira) primeira = d;
        tem = true;
    };
    if (FTemAlocacao) considerar(FPrimeiraAlocacao);
    for (const auto& c : FDados.Configuracoes) considerar(c->DataInicial());
    return primeira;
}

// Months before the first allocation (an early depreciation) are charged to the places the
// asset takes on that first day.
Date TMotorEncargos::DiaEfetivo(Date dia) const {
    // With a first allocation on 10 March, 31 January maps to 10 March and 31 March stays as it
    // is.
    return FTemAlocacao && dia < FPrimeiraAlocacao ? FPrimeiraAlocacao : dia;
}

// Allocations at the same place add up, and each counts on both its first and its last day.
std::int64_t TMotorEncargos::ValorPosicao(const Posicao& p, Date dia) const {
    // A merged asset keeps its allocations open but is charged no more after the merge.
    if (FDados.Aglutinacao && dia >= *FDados.Aglutinacao) return 0;
    std::int64_t valor = 0;
    for (const auto& a : FDados.Alocacoes)
        if (a.Pos == p && a.VigenteEm(dia)) valor += a.Valor;
    return valor;
}

// Places worth nothing on the day are dropped, so after a merge the list is empty.
std::vector<Posicao> TMotorEncargos::PosicoesEmVigor(Date dia) const {
    std::vector<Posicao> out;
    for (const auto& p : FPosicoes)
        if (ValorPosicao(p, dia) > 0) out.push_back(p);
    return out;
}

std::int64_t TMotorEncargos::ValorTotal(Date dia) const {
    std::int64_t total = 0;
    for (const auto& p : FPosicoes) total += ValorPosicao(p, dia);
    return total;
}

Date TMotorEncargos::InicioAlocacaoCorrente(const Posicao& p, Date dia) const {
    Date inicio;
    for (const auto& a : FDados.Alocacoes)
        if (a.Pos == p && a.VigenteEm(dia) && a.Inicio > inicio) inicio = a.Inicio;
    return inicio;
}

// Null when no configuration of the book covers the day. The pointer belongs to FDados.
const IConfiguracao* TMotorEncargos::ConfiguracaoEmVigor(Livro livro, Date dia) const {
    const IConfiguracao* achada = nullptr; // ordered by start and key: the later one of a day wins
    for (const auto& c : FDados.Configuracoes)
        if (c->LivroDaConfiguracao() == livro && c->VigenteEm(dia)) achada = c.get();
    return achada;
}

const IConfiguracao* TMotorEncargos::UltimaConfiguracao(Livro livro) const {
    const IConfiguracao* achada = nullptr;
    for (const auto& c : FDados.Configuracoes)
        if (c->LivroDaConfiguracao() == livro) achada = c.get();
    return achada;
}

// Compares addresses, not contents: cfg must be the very object held in FDados, as a copy would
// never be the first.
bool TMotorEncargos::PrimeiraDoLivro(const IConfiguracao& cfg) const {
    for (const auto& c : FDados.Configuracoes)
        if (c->LivroDaConfiguracao() == cfg.LivroDaConfiguracao()) return c.get() == &cfg;
    return false;
}

// The life counts from acquisition only for a book's first configuration that brings an opening
// balance: its earlier months are that balance. Successors count from their own start.
Date TMotorEncargos::InicioVida(const IConfiguracao& cfg) const {
    const Date inicio = kestro::StartOfTheMonth(cfg.DataInicial());
    if (cfg.TipoDepreciacao() == 1 || cfg.EncargoAcumulado() <= 0 || !PrimeiraDoLivro(cfg)) return inicio;
    if (FDados.Aquisicao == Date() || FDados.Aquisicao > cfg.DataInicial()) return inicio;
    return kestro::StartOfTheMonth(FDados.Aquisicao);
}

// Abrir dates its rows on the configuration's own start day, so a strict "before" would miss them;
// `comAbertura` lets them in.
std::int64_t TMotorEncargos::TotalLivroAntes(Livro livro, Date dia, bool comAbertura) const {
    std::int64_t total = 0;
    for (const auto& l : FTodas)
        if (l.LivroDaLinha() == livro &&
            (l.DataFinal < dia || (comAbertura && l.DataFinal == dia && l.TipoEncargo == 6)))
            total += l.ValorComSinal();
    return total;
}

MesDaVida TMotorEncargos::Mes(const IConfiguracao& cfg, Date fimMes) {
    MesDaVida m;
    m.FimMes = fimMes;
    const Date vida = InicioVida(cfg);
    // For an asset acquired on 15 March 2020 whose first corporate configuration starts on 1
    // January 2021 with an opening balance, life starts on 1 March 2020: January 2021 has K = 11
    // and MesesAnteriores = 10.
    m.K = kestro::MonthIndexDiff(vida, fimMes) + 1;
    m.MesesAnteriores = kestro::MonthIndexDiff(vida, kestro::StartOfTheMonth(cfg.DataInicial()));
    if (cfg.TipoDepreciacao() == 1) {
        auto it = FInicio.find(&cfg);
        if (it == FInicio.end()) {
            const Date s = cfg.DataInicial();
            it = FInicio.emplace(&cfg, std::pair{TotalLivroAntes(Livro::Fiscal, s, true), ValorTotal(DiaEfetivo(s))})
                     .first;
        }
        m.AcumuladoInicio = it->second.first;
        m.ValorInicio = it->second.second;
    }
    return m;
}

// What the place should have been charged in all by the end of the life. In the fiscal book it is
// the full value; elsewhere it is a share of the depreciable base. With FV0 100000, a place of
// 40000 and a base of 90000 - 10000 = 80000, the target is 32000.
std::int64_t TMotorEncargos::Alvo(const IConfiguracao& cfg, const Posicao& p, Date dia) {
    const std::int64_t valor = ValorPosicao(p, DiaEfetivo(dia));
    if (cfg.TipoDepreciacao() == 1) return valor;
    if (FV0 <= 0) return 0;
    const std::int64_t base = Centavos(cfg.ValorSocietario()) - Centavos(cfg.ValorResidual());
    std::int64_t alvo = DividirArredondado(Inteiro(valor) * base, FV0);
    // A fair value restarts: a successor's target adds what the book had charged when it began,
    // which a revaluation wrote into its residual value.
    if (cfg.LivroDaConfiguracao() == Livro::Justo && !PrimeiraDoLivro(cfg)) {
        // FInicio is shared with Mes without a clash: Mes fills it only for TipoDepreciacao 1,
        // which has already returned above. If the book had charged 20000 at the start, a place
        // with 40000 of 100000 adds 8000.
        auto it = FInicio.find(&cfg);
        if (it == FInicio.end()) {
            const Date s = cfg.DataInicial();
            it = FInicio.emplace(&cfg, std::pair{TotalLivroAntes(Livro::Justo, s, false), ValorTotal(DiaEfetivo(s))})
                     .first;
        }
        if (it->second.second > 0) alvo += DividirArredondado(Inteiro(it->second.first) * valor, it->second.second);
    }
    return alvo;
}

// The three stores must change together: FNovas is the result, FTodas is searched by date, and
// FAcumulado is the balance the next step reads. Callers emit in date order, which Tipos relies on
// when it searches backwards.
void TMotorEncargos::Emitir(const LinhaEncargo& linha) {
    FNovas.push_back(linha);
    FTodas.push_back(linha);
    FAcumulado[{linha.Pos, linha.LivroDaLinha()}] += linha.ValorComSinal();
}

// LivroDaLinha derives a row's book from these two types, so wrong ones would post the amount to
// another book's balance. Sources are tried in order: the configuration in force, the book's last
// one, its latest row, then defaults.
void TMotorEncargos::Tipos(Livro livro, Date dia, LinhaEncargo& linha) const {
    const IConfiguracao* cfg = ConfiguracaoEmVigor(livro, dia);
    if (!cfg) cfg = UltimaConfiguracao(livro);
    if (cfg) {
        linha.TipoDepreciacao = cfg->TipoDepreciacao();
        linha.TipoConfiguracao = cfg->TipoConfiguracao();
        return;
    }
    for (auto it = FTodas.rbegin(); it != FTodas.rend(); ++it)
        if (it->LivroDaLinha() == livro) {
            linha.TipoDepreciacao = it->TipoDepreciacao;
            linha.TipoConfiguracao = it->TipoConfiguracao;
            return;
        }
    // These defaults map back to the requested book through LivroDaLinha.
    linha.TipoDepreciacao = livro == Livro::Fiscal ? 1 : 2;
    linha.TipoConfiguracao = livro == Livro::Justo ? 2 : 1;
}

// Splits the opening balance by value. The last place takes what is left instead of a rounded
// share, so the parts add up exactly: 1000 over three equal places gives 333, 333 and 334.
void TMotorEncargos::Abrir(const IConfiguracao& cfg) {
    const std::int64_t saldo = Centavos(cfg.EncargoAcumulado());
    const Date dia = cfg.DataInicial();
    const auto posicoes = PosicoesEmVigor(DiaEfetivo(dia));
    const std::int64_t total = ValorTotal(DiaEfetivo(dia));
    if (saldo <= 0 || posicoes.empty() || total <= 0) return;
    std::int64_t dado = 0;
    for (std::size_t i = 0; i < posicoes.size(); ++i) {
        const std::int64_t parte =
            i + 1 == posicoes.size()
                ? saldo - dado
                : DividirArredondado(Inteiro(saldo) * ValorPosicao(posicoes[i], DiaEfetivo(dia)), total);
        dado += parte;
        if (parte <= 0) continue;
        Emitir(LinhaEncargo{posicoes[i], dia, dia, parte, 6, cfg.TipoDepreciacao(), cfg.TipoConfiguracao()});
    }
}

// Moves the accumulated charge along with the value. `levado` holds what already left each place
// that day, since the previous day's value does not shrink between transfers. A place worth 100000
// with 60000 accumulated sends 24000 with a transfer of 40000; a second one of 60000 then finds
// 60000 left and takes the other 36000.
void TMotorEncargos::Transferir(const Movimento& t, std::map<Posicao, std::int64_t>& levado) {
    const Alocacao* origem = nullptr;
    const Alocacao* destino = nullptr;
    for (const auto& a : FDados.Alocacoes)
        if (a.Codigo == t.Alocacao) origem = &a;
    if (!origem) return;
    // The allocation the transfer opened; a remainder left at the same place is not it.
    for (const auto& a : FDados.Alocacoes)
        if (a.Origem == origem->Codigo && (!destino || (destino->Pos == origem->Pos && a.Pos != origem->Pos)))
            destino = &a;
    if (!destino || destino->Pos == origem->Pos) return;
    const Posicao p = origem->Pos;
    const std::int64_t antes = ValorPosicao(p, DiaEfetivo(t.Data.AddDays(-1))) - levado[p];
    if (antes <= 0 || t.Valor <= 0) return;
    for (Livro livro : Livros) {
        const std::int64_t acumulado = FAcumulado[{p, livro}];
        if (acumulado == 0) continue;
        const std::int64_t x =
            t.Valor >= antes ? acumulado : DividirArredondado(Inteiro(acumulado) * t.Valor, antes);
        if (x <= 0) continue;
        LinhaEncargo saida{p, t.Data, t.Data, x, 4};
        Tipos(livro, t.Data, saida);
        // Both rows carry the same amount with opposite signs, so the book's total does not
        // change.
        LinhaEncargo entrada = saida;
        entrada.Pos = destino->Pos;
        entrada.TipoEncargo = 5;
        Emitir(saida);
        Emitir(entrada);
    }
    levado[p] += t.Valor;
}

// Places are read on the effective day but configurations on the real month end, which lets months
// before the first allocation be charged.
void TMotorEncargos::EncargoDoMes(Date fimMes) {
    const Date dia = DiaEfetivo(fimMes);
    const auto posicoes = PosicoesEmVigor(dia);
    for (Livro livro : Livros) {
        const IConfiguracao* cfg = ConfiguracaoEmVigor(livro, fimMes);
        if (!cfg) continue;
        const Peso peso = cfg->PesoDoMes(Mes(*cfg, fimMes));
        if (peso.W <= 0) continue;
        for (const auto& p : posicoes) {
            const std::int64_t valor = ParcelaDoMes(Alvo(*cfg, p, fimMes) - FAcumulado[{p, livro}], peso);
            if (valor <= 0) continue;
            // The row starts at the latest of the month's start, the configuration's start and the
            // allocation's start. An allocation that begins after the month end is ignored, or the
            // row would start after it ends. These dates do not alter the amount.
            Date inicio = std::max(kestro::StartOfTheMonth(fimMes), cfg->DataInicial());
            const Date alocacao = InicioAlocacaoCorrente(p, dia);
            if (alocacao <= fimMes) inicio = std::max(inicio, alocacao);
            Emitir(LinhaEncargo{p, inicio, fimMes, valor, 1, cfg->TipoDepreciacao(), cfg->TipoConfiguracao()});
        }
    }
}

// Takes out the share of the balance that matches the value written off. Unlike Transferir it uses
// the value on the day itself, less what `baixado` says was already written off there that day.
void TMotorEncargos::Baixar(const Movimento& b, std::map<Posicao, std::int64_t>& baixado) {
    const Alocacao* alocacao = nullptr;
    for (const auto& a : FDados.Alocacoes)
        if (a.Codigo == b.Alocacao) alocacao = &a;
    if (!alocacao) return;
    const Posicao p = alocacao->Pos;
    const std::int64_t noDia = ValorPosicao(p, DiaEfetivo(b.Data)) - baixado[p];
    if (noDia <= 0 || b.Valor <= 0) return;
    // Types other than 3 and 7 are recorded as 2.
    const int tipo = (b.Tipo == 3 || b.Tipo == 7) ? b.Tipo : 2;
    for (Livro livro : Livros) {
        const std::int64_t acumulado = FAcumulado[{p, livro}];
        if (acumulado == 0) continue;
        const std::int64_t x =
            b.Valor >= noDia ? acumulado : DividirArredondado(Inteiro(acumulado) * b.Valor, noDia);
        if (x <= 0) continue;
        LinhaEncargo linha{p, b.Data, b.Data, x, tipo};
        Tipos(livro, b.Data, linha);
        Emitir(linha);
    }
    baixado[p] += b.Valor;
}

// Whether any book would still charge something in the month after this one.
bool TMotorEncargos::RestaEncargo(Date fimMes) {
    const Date proximo = ProximoFimMes(fimMes);
    const auto posicoes = PosicoesEmVigor(DiaEfetivo(proximo));
    for (Livro livro : Livros) {
        const IConfiguracao* cfg = ConfiguracaoEmVigor(livro, proximo);
        // A month of zero weight counts as nothing left, so the answer is reliable only once no
        // later event can bring new charges.
        if (!cfg || cfg->PesoDoMes(Mes(*cfg, proximo)).W <= 0) continue;
        for (const auto& p : posicoes)
            if (Alvo(*cfg, p, proximo) - FAcumulado[{p, livro}] > 0) return true;
    }
    return false;
}

std::vector<LinhaEncargo> TMotorEncargos::Gerar(Date de) {
    // Only FNovas is emptied. FTodas and FAcumulado keep the rows of an earlier run, so a second
    // call would build on them.
    FNovas.clear();
    const Date primeira = PrimeiraData();
    if (primeira == Date() && !FTemAlocacao && FDados.Configuracoes.empty()) return {};
    const Date desde = std::max(de, kestro::StartOfTheMonth(primeira));

    std::vector<const IConfiguracao*> aberturas;
    // The walk may not end before the last known event, even if a gap between configurations
    // leaves months with nothing to charge.
    Date ultimoEvento = desde, ultimaConfiguracao = desde;
    for (const auto& c : FDados.Configuracoes) {
        ultimoEvento = std::max(ultimoEvento, c->DataInicial());
        if (!c->Aberta()) ultimoEvento = std::max(ultimoEvento, c->DataFinal());
        ultimaConfiguracao = std::max(ultimaConfiguracao, c->DataInicial());
        // Openings before `desde` are not emitted again; their balance has to come from the kept
        // rows.
        if (c->PossuiVigencia() && c->EncargoAcumulado() > 0 && c->DataInicial() >= desde) aberturas.push_back(c.get());
        if (auto* u = dynamic_cast<const TConfiguracaoUnidadeProduzida*>(c.get()); u && u->Unidades() &&
                                                                             !u->Unidades()->empty())
            ultimoEvento = std::max(ultimoEvento, kestro::EndOfTheMonth(u->Unidades()->rbegin()->first));
    }
    std::stable_sort(aberturas.begin(), aberturas.end(),
                     [](auto* a, auto* b) { return a->DataInicial() < b->DataInicial(); });
    for (const auto& a : FDados.Alocacoes) {
        ultimoEvento = std::max(ultimoEvento, a.Inicio);
        if (a.Fim != Date()) ultimoEvento = std::max(ultimoEvento, a.Fim);
    }
    // Besides filtering and sorting, this pushes ultimoEvento forward. Movements of one day keep
    // their key order, and the pointers refer to FDados.
    auto doPeriodo = [&](const std::vector<Movimento>& todos) {
        std::vector<const Movimento*> out;
        for (const auto& m : todos)
            if (m.Data >= desde) {
                out.push_back(&m);
                ultimoEvento = std::max(ultimoEvento, m.Data);
            }
        std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->Data < b->Data; });
        return out;
    };
    const auto transferencias = doPeriodo(FDados.Transferencias);
    const auto baixas = doPeriodo(FDados.Baixas);
    if (FDados.Aglutinacao) ultimoEvento = std::max(ultimoEvento, *FDados.Aglutinacao);

    // A safety cap: no life runs a hundred years past its last configuration.
    const Date limite = kestro::IncMonth(ultimaConfiguracao, 1200);
    // The three indexes only move forward, so each event is handled once.
    std::size_t ia = 0, it = 0, ib = 0;
    for (Date fimMes = kestro::EndOfTheMonth(desde); fimMes <= limite; fimMes = ProximoFimMes(fimMes)) {
        bool cobrado = false;
        for (;;) {
            // The day after the month end stands for "no event left this month"; an earlier event
            // replaces it.
            Date dia = fimMes.AddDays(1);
            if (ia < aberturas.size()) dia = std::min(dia, aberturas[ia]->DataInicial());
            if (it < transferencias.size()) dia = std::min(dia, transferencias[it]->Data);
            if (ib < baixas.size()) dia = std::min(dia, baixas[ib]->Data);
            if (dia > fimMes) break;
            // One day's events: openings, transfers, the month's charge, write-offs.
            for (; ia < aberturas.size() && aberturas[ia]->DataInicial() == dia; ++ia) Abrir(*aberturas[ia]);
            // New for each day, since they correct values only for movements of that same date.
            std::map<Posicao, std::int64_t> levado, baixado;
            for (; it < transferencias.size() && transferencias[it]->Data == dia; ++it)
                Transferir(*transferencias[it], levado);
            // On the last day the charge comes after transfers, so the new place is charged on top
            // of the balance it received, and before write-offs, so these also take their share of
            // that month's charge.
            if (dia == fimMes) {
                EncargoDoMes(fimMes);
                cobrado = true;
            }
            for (; ib < baixas.size() && baixas[ib]->Data == dia; ++ib) Baixar(*baixas[ib], baixado);
        }
        // Without an event on the last day the loop above never charges; `cobrado` prevents a
        // second charge.
        if (!cobrado) EncargoDoMes(fimMes);
        // The date test must come first: RestaEncargo may fill FInicio, which is right only once
        // every configuration has started and its opening rows exist.
        if (fimMes >= ultimoEvento && !RestaEncargo(fimMes)) break;
    }
    return FNovas;
}

// The balance is summed again up to that day because FAcumulado also includes later rows, such as
// write-offs. The match must be exact: one cent of difference at any place means not completed.
std::optional<Date> TMotorEncargos::DataConclusao(Livro livro) {
    const LinhaEncargo* ultima = nullptr;
    for (const auto& l : FTodas)
        if (l.LivroDaLinha() == livro && l.TipoEncargo == 1 && (!ultima || l.DataFinal >= ultima->DataFinal))
            ultima = &l;
    if (!ultima) return std::nullopt;
    const Date dia = ultima->DataFinal;
    const IConfiguracao* cfg = ConfiguracaoEmVigor(livro, dia);
    const auto posicoes = PosicoesEmVigor(DiaEfetivo(dia));
    if (!cfg || posicoes.empty()) return std::nullopt;
    for (const auto& p : posicoes) {
        std::int64_t acumulado = 0;
        for (const auto& l : FTodas)
            if (l.Pos == p && l.LivroDaLinha() == livro && l.DataFinal <= dia) acumulado += l.ValorComSinal();
        if (Alvo(*cfg, p, dia) != acumulado) return std::nullopt;
    }
    return dia;
}

// The residual value is not deducted here, unlike in Alvo: a VALORSOCIETARIO of 90000 gives a
// place with 40000 of 100000 the amount 36000. Each place is rounded on its own, so the sum may
// differ by cents.
std::vector<std::pair<Posicao, std::int64_t>> TMotorEncargos::ValoresNoLivro(Livro livro, Date dia) const {
    const Date efetivo = DiaEfetivo(dia);
    const IConfiguracao* cfg = livro == Livro::Fiscal ? nullptr : ConfiguracaoEmVigor(livro, dia);
    std::vector<std::pair<Posicao, std::int64_t>> out;
    for (const auto& p : PosicoesEmVigor(efetivo)) {
        const std::int64_t valor = ValorPosicao(p, efetivo);
        if (livro == Livro::Fiscal)
            out.emplace_back(p, valor);
        else
            out.emplace_back(p, cfg && FV0 > 0 ? DividirArredondado(Inteiro(Centavos(cfg->ValorSocietario())) * valor, FV0)
                                               : 0);
    }
    return out;
}

// Only whole month ends inside the period count: from 15 January to 20 March, January and February
// are charged. The opening balance is added at the end and does not reduce the base.
std::int64_t SimularConfiguracao(const IConfiguracao& cfg, std::int64_t base, Date limite) {
    const Date fim = cfg.Aberta() ? limite : std::min(cfg.DataFinal(), limite);
    const Date vida = kestro::StartOfTheMonth(cfg.DataInicial());
    std::int64_t acumulado = 0;
    for (Date fimMes = kestro::EndOfTheMonth(cfg.DataInicial()); fimMes <= fim; fimMes = ProximoFimMes(fimMes)) {
        MesDaVida m;
        m.FimMes = fimMes;
        m.K = kestro::MonthIndexDiff(vida, fimMes) + 1;
        m.ValorInicio = base;
        const std::int64_t restante = base - acumulado;
        if (restante <= 0) break;
        acumulado += ParcelaDoMes(restante, cfg.PesoDoMes(m));
    }
    return acumulado + Centavos(cfg.EncargoAcumulado());
}

} // namespace pack
