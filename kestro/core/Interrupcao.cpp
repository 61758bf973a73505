/*
 * Keeps the process-wide state of an interruption: the signal number, the cancel callbacks and the
 * text of what was kept. Interromper stores the signal before it runs the callbacks, so work
 * released by a cancel already finds it set when it calls VerificarInterrupcao. The signal is
 * atomic and read without a lock; the callbacks and the text have a mutex each.
 */
#include "kestro/core/Interrupcao.h"

#include <atomic>
#include <map>
#include <mutex>

namespace kestro {

namespace {

std::atomic<int> gSinal{0};

struct Cancelamentos {
    std::mutex Mutex;
    std::map<int, std::function<void()>> Pedidos;
    int Proximo = 0;
};

Cancelamentos& Registro() {
    static Cancelamentos registro;
    return registro;
}

struct Gravado {
    std::mutex Mutex;
    std::string Texto;
};

Gravado& GravadoAtual() {
    static Gravado gravado;
    return gravado;
}

} // namespace

bool Interrompido() { return gSinal.load(std::memory_order_relaxed) != 0; }
int SinalInterrupcao() { return gSinal.load(std::memory_order_relaxed); }
int CodigoInterrupcao() { return 128 + SinalInterrupcao(); }

void VerificarInterrupcao() {
    if (Interrompido()) throw EInterrompido();
}

void Interromper(int sinal) {
    int nenhum = 0;
    // Only the first signal is kept: with 2 stored, a later 15 changes nothing and
    // CodigoInterrupcao still gives 130, though the callbacks run again.
    gSinal.compare_exchange_strong(nenhum, sinal);
    Cancelamentos& r = Registro();
    // Held while the callbacks run, so a callback must not register or remove a request: it would
    // block on this same mutex.
    std::lock_guard<std::mutex> lock(r.Mutex);
    for (auto& [id, cancelar] : r.Pedidos) {
        try {
            cancelar();
        } catch (...) {
            // Cancelling is a request; the work still stops at its next statement.
        }
    }
}

void LimparInterrupcao() {
    gSinal.store(0);
    AnotarGravado("");
}

void AnotarGravado(std::string texto) {
    Gravado& g = GravadoAtual();
    std::lock_guard<std::mutex> lock(g.Mutex);
    g.Texto = std::move(texto);
}

std::string MensagemInterrupcao() {
    Gravado& g = GravadoAtual();
    std::lock_guard<std::mutex> lock(g.Mutex);
    if (g.Texto.empty()) return MensagemInterrompida;
    return "Operação interrompida. " + g.Texto;
}

int RegistrarCancelamento(std::function<void()> cancelar) {
    Cancelamentos& r = Registro();
    std::lock_guard<std::mutex> lock(r.Mutex);
    const int id = ++r.Proximo;
    r.Pedidos.emplace(id, std::move(cancelar));
    return id;
}

void RemoverCancelamento(int id) {
    Cancelamentos& r = Registro();
    std::lock_guard<std::mutex> lock(r.Mutex);
    r.Pedidos.erase(id);
}

} // namespace kestro
