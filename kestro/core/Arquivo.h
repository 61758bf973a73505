#pragma once
// Text files written for other systems (export and integration files). They are UTF-8 with CR LF
// at the end of every line, as the accounting systems that import them expect, and appear only
// when complete: the lines go to a temporary file beside the target, renamed over it at the end,
// so a failure never leaves half a file under the final name.
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {

// The name with the extension added when it does not already end with it (case ignored);
// an empty extension leaves the name as it is.
std::string NomeComExtensao(std::string_view name, std::string_view extension);

// Writes the lines to `name` (extension added when missing), replacing a file of that name;
// gives the path written. Throws kestro::Exception when the file cannot be written.
std::string GravarConteudoEmArquivo(const std::vector<std::string>& lines, std::string_view name,
                                    std::string_view extension = ".txt");

class TnArquivoTemporario;
// The same lines under a temporary name beside the target, put in place only when the caller
// confirms (after its own work committed); dropped unconfirmed, nothing is left.
std::unique_ptr<TnArquivoTemporario> PrepararConteudoEmArquivo(const std::vector<std::string>& lines,
                                                               std::string_view name, std::string_view extension = ".txt");

// A file written line by line under a temporary name and put in place by Confirmar; destroyed
// without it, the temporary file is removed and the target is left as it was.
class TnArquivoTemporario {
public:
    explicit TnArquivoTemporario(std::string path);
    ~TnArquivoTemporario();
    TnArquivoTemporario(const TnArquivoTemporario&) = delete;
    TnArquivoTemporario& operator=(const TnArquivoTemporario&) = delete;

    const std::string& Path() const { return FPath; }
    // Writes the text and the line end.
    void EscreverLinha(std::string_view line);
    std::size_t Linhas() const { return FLinhas; }
    void Confirmar();

private:
    [[noreturn]] void Falha(const char* what);

    std::string FPath;
    std::string FTemp;
    std::ofstream FOut;
    std::size_t FLinhas = 0;
    bool FConfirmado = false;
};

} // namespace kestro
