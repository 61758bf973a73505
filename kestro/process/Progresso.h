#pragma once
// The progress of a process as a model: one bar (simple), a total and a partial bar (multiple), a
// bar without an end (endless) or nothing (hidden), with texts and a cancel button. The front end
// attaches one observer; it is told at a throttled pace, which is also where it lets the interface
// run its pending events between rows. Without an observer an increment is a couple of additions.
#include "kestro/core/Interrupcao.h"
#include "kestro/app/Export.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace kestro {

enum class TnProgressoVisual { npvSimples, npvMultiplo, npvInfinito, npvOculto };

class KESTRO_APP_API TnFraProgresso {
public:
    using Observer = std::function<void(const TnFraProgresso&)>;

    TnFraProgresso() = default;
    TnFraProgresso(const TnFraProgresso&) = delete;
    TnFraProgresso& operator=(const TnFraProgresso&) = delete;

    void MostrarSimples();
    void MostrarMultiplo();
    void MostrarInfinito();
    void Ocultar();
    // The total bar's text, showing the frame (simple form) when it was hidden.
    void MostrarTexto(std::string texto);
    void SetTextoTotal(std::string texto);
    void SetTextoParcial(std::string texto);
    void SetProgressoVisivel(bool visivel);
    void SetEhCircular(bool circular);

    // Size of a bar; the position goes back to 0. A size of 0 or less makes the bar endless.
    void ConfigurarProgressoTotal(std::int64_t maximo);
    void ConfigurarProgressoParcial(std::int64_t maximo);
    // A step of the work: where an interrupted run stops even between statements (EInterrompido).
    void IncProgressoTotal(std::int64_t passo = 1) {
        VerificarInterrupcao();
        FPosTotal += passo;
        if (FObserver) Avancou();
    }
    void IncProgressoParcial(std::int64_t passo = 1) {
        VerificarInterrupcao();
        FPosParcial += passo;
        if (FObserver) Avancou();
    }

    TnProgressoVisual Visual() const { return FVisual; }
    bool Visivel() const { return FVisivel && FVisual != TnProgressoVisual::npvOculto; }
    bool EhCircular() const { return FEhCircular; }
    std::int64_t MaximoTotal() const { return FMaxTotal; }
    std::int64_t PosicaoTotal() const { return FPosTotal; }
    const std::string& TextoTotal() const { return FTextoTotal; }
    std::int64_t MaximoParcial() const { return FMaxParcial; }
    std::int64_t PosicaoParcial() const { return FPosParcial; }
    const std::string& TextoParcial() const { return FTextoParcial; }

    // The cancel button: the process reads the request between rows.
    void SolicitarCancelamento();
    bool CancelamentoSolicitado() const { return FCancelar; }
    void SetOnCancelar(std::function<void()> onCancelar) { FOnCancelar = std::move(onCancelar); }

    void SetObserver(Observer observer);
    // Tells the observer now, whatever the pace.
    void Atualizar();

private:
    void Avancou();
    void Mudou() { if (FObserver) Atualizar(); }
    std::int64_t Passo() const;

    TnProgressoVisual FVisual = TnProgressoVisual::npvSimples;
    bool FVisivel = false;
    bool FEhCircular = false;
    std::int64_t FMaxTotal = 0, FPosTotal = 0, FMaxParcial = 0, FPosParcial = 0;
    std::string FTextoTotal, FTextoParcial;
    bool FCancelar = false;
    std::function<void()> FOnCancelar;

    Observer FObserver;
    // The observer is told when the bars moved a step's worth, or when time has passed since the
    // last notice and the rows are slow; the clock is read only every few increments.
    std::int64_t FProximoAviso = 0;
    std::uint32_t FDesdeAviso = 0;
    std::chrono::steady_clock::time_point FUltimoAviso{};
};

} // namespace kestro
