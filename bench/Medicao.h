#pragma once
// What every benchmark reports beside its time: the ratio to its floor (the engine doing the same
// work by itself, timed in the same run) as `razao_motor`, and the peak memory of the run as
// `pico_mb`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace ovex::bench {

// The size a benchmark runs at: its environment variable, else a size quick enough for a plain run.
inline int Tamanho(const char* variavel, int padrao) {
    if (const char* n = std::getenv(variavel))
        if (int v = std::atoi(n); v > 0) return v;
    return padrao;
}

inline double LinhaStatusMB(const char* campo) {
    std::ifstream in("/proc/self/status");
    std::string linha;
    while (std::getline(in, linha))
        if (linha.rfind(campo, 0) == 0) return std::stod(linha.substr(std::string_view(campo).size())) / 1024.0;
    return 0;
}

// Starts measuring the peak resident memory afresh (the kernel's high-water mark); gives the
// resident memory at that moment, in MB.
inline double ZerarPico() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return LinhaStatusMB("VmRSS:");
}

// Peak resident memory of the process since the last ZerarPico, in MB.
inline double PicoMB() { return LinhaStatusMB("VmHWM:"); }

// The process's peak resident memory so far, in MB.
inline double PicoMemoriaMB() { return PicoMB(); }

// Processor time of the whole process (the embedded engine runs in it), in seconds: on a machine
// shared with others it moves less than the clock.
inline double SegundosCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Clock and processor time a piece of work took, summed into `relogio` and `cpu`; the clock's
// time given back.
template <class F> double Segundos(F&& f, double* cpu = nullptr) {
    const double c0 = SegundosCpu();
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (cpu) *cpu += SegundosCpu() - c0;
    return s;
}

// Our time and the floor's, summed over the iterations; the benchmark's own time is ours.
struct TMedida {
    double Nosso = 0, NossoCpu = 0;
    double Piso = 0, PisoCpu = 0;
    double Pico = 0;      // the process's peak during our runs
    double Acrescimo = 0; // how far that peak rose above what the process held before the run

    // Times one run of ours (its peak memory too) and one of the floor; gives our clock time.
    template <class N, class P> double Medir(N&& nosso, P&& piso) {
        const double antes = ZerarPico();
        const double t = Segundos(nosso, &NossoCpu);
        Pico = std::max(Pico, PicoMB());
        Acrescimo = std::max(Acrescimo, PicoMB() - antes);
        Nosso += t;
        Piso += Segundos(piso, &PisoCpu);
        return t;
    }

    void Relatar(benchmark::State& state) const {
        const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
        state.counters["nosso_s"] = Nosso / n;
        state.counters["piso_s"] = Piso / n;
        state.counters["razao_motor"] = Piso > 0 ? Nosso / Piso : 0;
        state.counters["razao_cpu"] = PisoCpu > 0 ? NossoCpu / PisoCpu : 0;
        state.counters["pico_mb"] = Pico;
        state.counters["acrescimo_mb"] = Acrescimo;
    }
};

} // namespace ovex::bench
