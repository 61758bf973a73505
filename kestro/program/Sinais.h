#pragma once
// Ctrl-C and SIGTERM. The engine would catch them itself and shut its connections under the
// running work; instead they are blocked in every thread and taken by a watcher thread of ours.
// In a job or a conversion the watcher interrupts the work (kestro/core/Interrupcao.h): it stops at
// its next statement, rolls back, and the program ends with 130 or 143. In the other modes, or on
// a second signal, or when the work does not stop within a few seconds, the watcher says
// "Operação interrompida; nada foi gravado." and ends the program at once: uncommitted work is
// never kept by the engine.
namespace kestro::program {

// Call first thing in main, before any thread exists.
void InstalarSinais();
// Whether the work stops by itself (job, conversion) or the program ends at once on a signal.
void SetInterrupcaoGraciosa(bool graciosa);

} // namespace kestro::program
