#pragma once
// The charge engine proper, in memory: from an asset's data and the rows kept before a date it
// builds the rows from that date on. One month's charge belongs to what is in force on the
// month's last day; every schedule charges "remaining over remaining", so the last month of a
// life takes exactly the remainder and changes of estimate carry on without special cases.
#include "pack/encargos/DadosBem.h"

#include <map>
#include <optional>
#include <vector>

namespace pack {

// The month's amount: what is left times w / W, all of it when the life is over, capped.
std::int64_t ParcelaDoMes(std::int64_t restante, const Peso& peso);

class TMotorEncargos {
public:
    explicit TMotorEncargos(const DadosBem& dados);

    // The asset's first date: its first allocation, configuration or acquisition.
    kestro::Date PrimeiraData() const;
    // Rows whose DATAFINAL is on or after `de` (zero: from the first date), in date order.
    std::vector<LinhaEncargo> Gerar(kestro::Date de);
    // Day a book's last monthly charge completed it, with nothing left to charge at any place
    // in force then; the kept rows are taken as all the asset's rows.
    std::optional<kestro::Date> DataConclusao(Livro livro);
    // The places in force on the day with each one's value in the book, in cents: the
    // allocations' value for the fiscal book, their share of the VALORSOCIETARIO of the
    // configuration in force for the others (0 without one).
    std::vector<std::pair<Posicao, std::int64_t>> ValoresNoLivro(Livro livro, kestro::Date dia) const;

private:
    using Chave = std::pair<Posicao, Livro>;
    kestro::Date DiaEfetivo(kestro::Date dia) const;
    std::int64_t ValorPosicao(const Posicao& p, kestro::Date dia) const;
    std::vector<Posicao> PosicoesEmVigor(kestro::Date dia) const;
    kestro::Date InicioAlocacaoCorrente(const Posicao& p, kestro::Date dia) const;
    const IConfiguracao* ConfiguracaoEmVigor(Livro livro, kestro::Date dia) const;
    const IConfiguracao* UltimaConfiguracao(Livro livro) const;
    bool PrimeiraDoLivro(const IConfiguracao& cfg) const;
    kestro::Date InicioVida(const IConfiguracao& cfg) const;
    MesDaVida Mes(const IConfiguracao& cfg, kestro::Date fimMes);
    std::int64_t Alvo(const IConfiguracao& cfg, const Posicao& p, kestro::Date dia);
    // Signed total of a book over the rows so far whose DATAFINAL is before the day (and, with
    // `comAbertura`, the day's opening rows).
    std::int64_t TotalLivroAntes(Livro livro, kestro::Date dia, bool comAbertura) const;
    std::int64_t ValorTotal(kestro::Date dia) const;
    void Emitir(const LinhaEncargo& linha);
    void Tipos(Livro livro, kestro::Date dia, LinhaEncargo& linha) const;
    void Abrir(const IConfiguracao& cfg);
    void Transferir(const Movimento& t, std::map<Posicao, std::int64_t>& levado);
    void EncargoDoMes(kestro::Date fimMes);
    void Baixar(const Movimento& b, std::map<Posicao, std::int64_t>& baixado);
    bool RestaEncargo(kestro::Date fimMes);

    const DadosBem& FDados;
    std::vector<Posicao> FPosicoes; // every place the asset held, in order
    std::int64_t FV0 = 0;
    kestro::Date FPrimeiraAlocacao;
    bool FTemAlocacao = false;
    std::map<Chave, std::int64_t> FAcumulado;
    std::vector<LinhaEncargo> FTodas; // kept and new, in date order
    std::vector<LinhaEncargo> FNovas;
    std::map<const IConfiguracao*, std::pair<std::int64_t, std::int64_t>> FInicio; // (A, V) at the start
};

// The charge a configuration alone builds on a base from its own start, over the months whose
// last day lies in [start, min(end, limite)], one place holding everything.
std::int64_t SimularConfiguracao(const IConfiguracao& cfg, std::int64_t base, kestro::Date limite);

} // namespace pack
