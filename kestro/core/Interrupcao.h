#pragma once
// A run interrupted by the person (Ctrl-C) or by the system (SIGTERM). The signal only sets a flag
// (the program's watcher does it, see kestro/program/Sinais.h) and asks whoever registered to
// cancel what the engine is doing; the work then stops at its next statement, rolls back, and the
// program tells "Operação interrompida; nada foi gravado." (or what was kept, AnotarGravado) with
// exit code 128 + the signal.
#include "kestro/core/Exception.h"

#include <functional>
#include <string>

namespace kestro {

inline constexpr const char* MensagemInterrompida = "Operação interrompida; nada foi gravado.";

// Stops the work without an error line: the program reports the interruption itself.
class EInterrompido : public EAbort {
public:
    EInterrompido() : EAbort(MensagemInterrompida) {}
};

bool Interrompido();
// The signal that interrupted (SIGINT, SIGTERM); 0 when none.
int SinalInterrupcao();
// 130 after SIGINT, 143 after SIGTERM.
int CodigoInterrupcao();
// Throws EInterrompido once interrupted.
void VerificarInterrupcao();

// What a run keeps of its work before an interruption, when it commits in parts (the legacy
// calculation commits month by month): set as each part commits, empty again when it starts.
// The program then tells it instead of "nada foi gravado".
void AnotarGravado(std::string texto);
// "Operação interrompida; nada foi gravado.", or "Operação interrompida. " and what was kept.
std::string MensagemInterrupcao();

// What the watcher calls: sets the flag and runs the cancel requests. Not for a signal handler.
void Interromper(int sinal);
// Tests and a program that goes on after an interruption clear it.
void LimparInterrupcao();

// A cancel request (the connection's: stop the running statement), called from the watcher's
// thread. The id removes it; removing waits for a request in progress.
int RegistrarCancelamento(std::function<void()> cancelar);
void RemoverCancelamento(int id);

} // namespace kestro
