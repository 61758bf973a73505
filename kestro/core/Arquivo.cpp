#include "kestro/core/Arquivo.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kestro {

namespace {

// A new file beside the target, so the final rename stays within one file system. mkstemp
// makes it private; an export file is read by others, so it gets the usual rights.
std::string CriarTemporario(const std::string& path) {
    std::string name = path + ".XXXXXX";
    int fd = ::mkstemp(name.data());
    if (fd < 0) return std::string();
    ::fchmod(fd, 0644);
    ::close(fd);
    return name;
}

} // namespace

std::string NomeComExtensao(std::string_view name, std::string_view extension) {
    std::string out(name);
    if (extension.empty()) return out;
    const std::string ext = extension[0] == '.' ? std::string(extension) : fmt::format(".{}", extension);
    if (out.size() >= ext.size() && SameText(std::string_view(out).substr(out.size() - ext.size()), ext)) return out;
    return out + ext;
}

TnArquivoTemporario::TnArquivoTemporario(std::string path) : FPath(std::move(path)) {
    if (Trim(FPath).empty()) throw Exception("Nome de arquivo não informado");
    FTemp = CriarTemporario(FPath);
    if (FTemp.empty()) Falha("criar");
    FOut.open(FTemp, std::ios::binary | std::ios::trunc);
    if (!FOut) {
        // The destructor does not run for a constructor that throws.
        std::remove(FTemp.c_str());
        throw Exception(fmt::format("Não foi possível criar o arquivo {}", FPath));
    }
}

TnArquivoTemporario::~TnArquivoTemporario() {
    if (!FConfirmado && !FTemp.empty()) {
        FOut.close();
        std::remove(FTemp.c_str());
    }
}

void TnArquivoTemporario::Falha(const char* what) {
    const int error = errno;
    throw Exception(fmt::format("Não foi possível {} o arquivo {}: {}", what, FPath,
                                error ? DescreverErroSistema(error) : std::string("erro de gravação")));
}

void TnArquivoTemporario::EscreverLinha(std::string_view line) {
    if (FConfirmado) throw Exception(fmt::format("O arquivo {} já foi concluído", FPath));
    // A stored text's control characters would end the record early or reach the other system as
    // commands; a tab may be the layout's separator. The line may be in a single-byte code page
    // already, whose high bytes are letters.
    const std::string limpa = SemControles(line, false, true, false);
    FOut.write(limpa.data(), std::streamsize(limpa.size()));
    FOut.write("\r\n", 2);
    if (!FOut) Falha("gravar");
    ++FLinhas;
}

void TnArquivoTemporario::Confirmar() {
    if (FConfirmado) return;
    FOut.flush();
    FOut.close();
    if (FOut.fail()) Falha("gravar");
    if (std::rename(FTemp.c_str(), FPath.c_str()) != 0) Falha("gravar");
    FConfirmado = true;
}

std::unique_ptr<TnArquivoTemporario> PrepararConteudoEmArquivo(const std::vector<std::string>& lines,
                                                               std::string_view name, std::string_view extension) {
    // Without a name of its own the extension alone would become a hidden file (".txt").
    const std::string trimmed = Trim(name);
    if (trimmed.empty() || trimmed.back() == '/' || trimmed.back() == '\\')
        throw Exception(fmt::format("Nome de arquivo não informado: \"{}\"", name));
    auto file = std::make_unique<TnArquivoTemporario>(NomeComExtensao(name, extension));
    for (const auto& line : lines) file->EscreverLinha(line);
    return file;
}

std::string GravarConteudoEmArquivo(const std::vector<std::string>& lines, std::string_view name,
                                    std::string_view extension) {
    const std::unique_ptr<TnArquivoTemporario> file = PrepararConteudoEmArquivo(lines, name, extension);
    file->Confirmar();
    return file->Path();
}

} // namespace kestro
