/*
 * Blocks SIGINT and SIGTERM and hands them to one detached watcher thread, which asks the work to
 * stop or ends the process, as an atomic flag tells it.
 */
#include "kestro/program/Sinais.h"

#include "kestro/core/Interrupcao.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace kestro::program {

namespace {

std::atomic<bool> gGraciosa{false};

constexpr auto PrazoParaParar = std::chrono::seconds(10);

// _exit runs no destructors, so other threads may still be working; SIGINT, which is 2, gives 130.
[[noreturn]] void EncerrarJa(int sinal) {
    const std::string linha = MensagemInterrupcao() + "\n";
    (void)!::write(STDERR_FILENO, linha.data(), linha.size());
    ::_exit(128 + sinal);
}

void Vigiar(sigset_t sinais) {
    for (;;) {
        int sinal = 0;
        if (::sigwait(&sinais, &sinal) != 0) continue;
        if (Interrompido() || !gGraciosa.load()) EncerrarJa(sinal);
        Interromper(sinal);
        // Waits in its own thread so that Vigiar can return to sigwait and take a second signal at
        // once.
        std::thread([sinal] {
            std::this_thread::sleep_for(PrazoParaParar);
            EncerrarJa(sinal);
        }).detach();
    }
}

} // namespace

void InstalarSinais() {
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGINT);
    sigaddset(&sinais, SIGTERM);
    if (::pthread_sigmask(SIG_BLOCK, &sinais, nullptr) != 0) return;
    std::thread(Vigiar, sinais).detach();
}

void SetInterrupcaoGraciosa(bool graciosa) { gGraciosa.store(graciosa); }

} // namespace kestro::program
