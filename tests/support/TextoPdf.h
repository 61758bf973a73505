#pragma once
// The text of a PDF file as poppler's pdftotext reads it (its layout kept), and its page count, so
// tests check what a person would read in the file.
#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace ovex::test {

inline std::string SaidaComando(const std::string& comando) {
    std::string saida;
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(comando.c_str(), "r"), pclose);
    if (!p) return saida;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), p.get())) > 0;)
        saida.append(buffer.data(), n);
    return saida;
}

inline std::string TextoPdf(const std::string& arquivo) {
    return SaidaComando("pdftotext -layout -enc UTF-8 '" + arquivo + "' - 2>&1");
}

// 0 when the file is no PDF.
inline int PaginasPdf(const std::string& arquivo) {
    const std::string info = SaidaComando("pdfinfo '" + arquivo + "' 2>/dev/null");
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
}

} // namespace ovex::test
