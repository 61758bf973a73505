/*
 * Appends timed one-line entries to a log file whose path is set at run time. One mutex guards the
 * path, the counter and the writing itself, so entries from several threads do not mix. Until
 * DefinirRegistroTecnico gives a path, RegistrarDetalhe returns without doing anything.
 */
#include "kestro/core/RegistroTecnico.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace kestro {

namespace {

struct Registro {
    std::mutex Mutex;
    std::string Arquivo;
    std::size_t Entradas = 0;
};

Registro& Atual() {
    static Registro registro;
    return registro;
}

} // namespace

void DefinirRegistroTecnico(std::string arquivo) {
    Registro& r = Atual();
    std::lock_guard<std::mutex> lock(r.Mutex);
    r.Arquivo = std::move(arquivo);
    r.Entradas = 0;
}

std::string ArquivoRegistroTecnico() {
    Registro& r = Atual();
    std::lock_guard<std::mutex> lock(r.Mutex);
    return r.Arquivo;
}

void RegistrarDetalhe(std::string_view texto) {
    Registro& r = Atual();
    std::lock_guard<std::mutex> lock(r.Mutex);
    if (r.Arquivo.empty()) return;
    std::error_code ec;
    const std::filesystem::path caminho(r.Arquivo);
    // The error code overload keeps a failure from throwing; if the directory could not be made,
    // the open below fails and the entry is dropped quietly.
    if (caminho.has_parent_path()) std::filesystem::create_directories(caminho.parent_path(), ec);
    // Opened anew for each entry and closed on return; append mode keeps what the file already
    // holds.
    std::ofstream out(caminho, std::ios::app | std::ios::binary);
    if (!out) return;
    const std::time_t agora = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&agora, &tm);
    char marca[32];
    std::strftime(marca, sizeof marca, "%Y-%m-%d %H:%M:%S", &tm);
    // One entry per line: the engine's line breaks become separators.
    std::string linha;
    linha.reserve(texto.size());
    for (char c : texto) {
        if (c == '\n') linha += " | ";
        else if (c != '\r') linha += c;
    }
    out << marca << ' ' << linha << '\n';
    if (out) ++r.Entradas;
}

std::size_t DetalhesRegistrados() {
    Registro& r = Atual();
    std::lock_guard<std::mutex> lock(r.Mutex);
    return r.Entradas;
}

} // namespace kestro
