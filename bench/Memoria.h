#pragma once
// Peak resident memory of the benchmark's process, in MB (the "pico_mb" of each benchmark).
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
