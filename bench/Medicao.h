#pragma once
// What the benchmarks report besides time.
#include <fstream>
#include <string>

namespace ovex::bench {

// The process's peak resident memory so far, in MB.
inline double PicoMemoriaMB() {
    std::ifstream in("/proc/self/status");
    std::string linha;
    while (std::getline(in, linha))
        if (linha.rfind("VmHWM:", 0) == 0) return std::stod(linha.substr(6)) / 1024.0;
    return 0;
}

} // namespace ovex::bench
