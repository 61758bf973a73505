#pragma once
// Peak resident memory of the process, in MB, for the benchmarks' counters.
#include <fstream>
#include <string>

namespace ovex::bench {

inline double PicoMemoriaMB() {
    std::ifstream in("/proc/self/status");
    std::string linha;
    while (std::getline(in, linha))
        if (linha.rfind("VmHWM:", 0) == 0) return std::stod(linha.substr(6)) / 1024.0;
    return 0;
}

} // namespace ovex::bench
