/*
 * Holds the state of the progress bars and decides when the observer hears of it. Changes of form,
 * text or size notify at once through Mudou, while increments pass through Avancou, which waits
 * for enough movement or, with slow rows, enough time. Atualizar is where the observer is called,
 * and it rearms both triggers each time.
 */
#include "kestro/process/Progresso.h"

#include <algorithm>

namespace kestro {

namespace {
constexpr std::int64_t PassosPorBarra = 200;       // notices over a whole bar
constexpr std::int64_t PassoSemFim = 1000;         // increments between notices of an endless bar
constexpr std::uint32_t IncrementosPorRelogio = 64; // increments between two readings of the clock
constexpr auto IntervaloMaximo = std::chrono::milliseconds(50);
} // namespace

void TnFraProgresso::MostrarSimples() {
    FVisual = TnProgressoVisual::npvSimples;
    FVisivel = true;
    Mudou();
}

void TnFraProgresso::MostrarMultiplo() {
    FVisual = TnProgressoVisual::npvMultiplo;
    FVisivel = true;
    Mudou();
}

void TnFraProgresso::MostrarInfinito() {
    FVisual = TnProgressoVisual::npvInfinito;
    FVisivel = true;
    Mudou();
}

void TnFraProgresso::Ocultar() {
    FVisual = TnProgressoVisual::npvOculto;
    FVisivel = false;
    Mudou();
}

void TnFraProgresso::MostrarTexto(std::string texto) {
    FTextoTotal = std::move(texto);
    // Visivel() is also false when the flag is set but the form is npvOculto, so both fields are
    // set here.
    if (!Visivel()) {
        FVisual = TnProgressoVisual::npvSimples;
        FVisivel = true;
    }
    Mudou();
}

void TnFraProgresso::SetTextoTotal(std::string texto) {
    FTextoTotal = std::move(texto);
    Mudou();
}

void TnFraProgresso::SetTextoParcial(std::string texto) {
    FTextoParcial = std::move(texto);
    Mudou();
}

void TnFraProgresso::SetProgressoVisivel(bool visivel) {
    FVisivel = visivel;
    Mudou();
}

void TnFraProgresso::SetEhCircular(bool circular) {
    FEhCircular = circular;
    Mudou();
}

void TnFraProgresso::ConfigurarProgressoTotal(std::int64_t maximo) {
    FMaxTotal = std::max<std::int64_t>(maximo, 0);
    FPosTotal = 0;
    // The position has just gone back to 0, so the notice threshold has to be worked out again;
    // against the old one, notices by movement would wait until the count caught up.
    Mudou();
}

void TnFraProgresso::ConfigurarProgressoParcial(std::int64_t maximo) {
    FMaxParcial = std::max<std::int64_t>(maximo, 0);
    FPosParcial = 0;
    Mudou();
}

void TnFraProgresso::SolicitarCancelamento() {
    // Set before the callback, which can then already see the request. Nothing in the class sets
    // it back.
    FCancelar = true;
    if (FOnCancelar) FOnCancelar();
}

void TnFraProgresso::SetObserver(Observer observer) {
    FObserver = std::move(observer);
    Mudou();
}

std::int64_t TnFraProgresso::Passo() const {
    // The faster bar sets the pace: the partial one in the multiple form.
    std::int64_t maximo = FVisual == TnProgressoVisual::npvMultiplo && FMaxParcial > 0 ? FMaxParcial : FMaxTotal;
    // A bar of 50000 gives a step of 250; one of 120 would give 0 and is raised to 1.
    return maximo > 0 ? std::max<std::int64_t>(1, maximo / PassosPorBarra) : PassoSemFim;
}

void TnFraProgresso::Atualizar() {
    // Rearmed before the observer runs, so the time it takes counts towards the next interval.
    FProximoAviso = FPosTotal + FPosParcial + Passo();
    FDesdeAviso = 0;
    FUltimoAviso = std::chrono::steady_clock::now();
    if (FObserver) FObserver(*this);
}

void TnFraProgresso::Avancou() {
    // The threshold is compared with the sum of both positions, so movement of either bar can
    // reach it.
    if (FPosTotal + FPosParcial >= FProximoAviso) {
        Atualizar();
        return;
    }
    if (++FDesdeAviso % IncrementosPorRelogio == 0 &&
        std::chrono::steady_clock::now() - FUltimoAviso >= IntervaloMaximo)
        Atualizar();
}

} // namespace kestro
