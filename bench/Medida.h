#pragma once
// What every benchmark reports beside its time: the ratio to its floor (the engine doing the same
// work by itself, timed in the same run) as `razao_motor`, and the peak memory of the run as
// `pico_mb`.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace ovex::bench {

// The size a benchmark runs at: its environment variable, else a size quick enough for a plain run.
inline int Tamanho(const char* variavel, int padrao) {
    if (const char* n = std::getenv(variavel))
        if (int v = std::atoi(n); v > 0) return v;
    return padrao;
}

// Starts measuring the peak resident memory afresh (the kernel's high-water mark).
inline void ZerarPico() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Peak resident memory since the last ZerarPico, in MB.
inline double PicoMB() {
    std::ifstream in("/proc/self/status");
    std::string linha;
    while (std::getline(in, linha))
        if (linha.rfind("VmHWM:", 0) == 0) return std::stod(linha.substr(6)) / 1024.0;
    return 0;
}

template <class F> double Segundos(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Our time and the floor's, summed over the iterations; the benchmark's own time is ours.
struct TMedida {
    double Nosso = 0;
    double Piso = 0;
    double Pico = 0;

    void Relatar(benchmark::State& state) const {
        const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
        state.counters["nosso_s"] = Nosso / n;
        state.counters["piso_s"] = Piso / n;
        state.counters["razao_motor"] = Piso > 0 ? Nosso / Piso : 0;
        state.counters["pico_mb"] = Pico;
    }
};

} // namespace ovex::bench
