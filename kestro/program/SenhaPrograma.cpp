/*
 * Gets a password from a file or the terminal; once a file is named it decides alone, and a
 * failure there does not fall back to the terminal.
 */
#include "kestro/program/SenhaPrograma.h"

#include "kestro/core/Exception.h"
#include "kestro/program/Terminal.h"

#include <fmt/format.h>

#include <cstdlib>

namespace kestro::program {

TextoSecreto LerSenhaPrograma(const std::string& prompt, bool confirmar) {
    if (const char* arquivo = std::getenv("OVEX_PASSWORD_FILE"); arquivo && *arquivo) {
        TextoSecreto senha = LerSenhaArquivo(arquivo);
        if (senha.Vazio()) throw Exception(fmt::format("O arquivo de senha {} não traz a senha na primeira linha", arquivo));
        return senha;
    }
    std::optional<TextoSecreto> senha = LerSenhaTerminal(prompt);
    if (!senha) throw Exception("Senha não informada: não há terminal para pedi-la (use OVEX_PASSWORD_FILE)");
    if (confirmar) {
        std::optional<TextoSecreto> repetida = LerSenhaTerminal("Repita a senha: ");
        // A terminal that cannot be used the second time counts as a mismatch.
        if (!repetida || !repetida->Igual(*senha)) throw Exception("As senhas não conferem");
    }
    // The value sits inside the optional, so without the move returning it would need a copy.
    return std::move(*senha);
}

} // namespace kestro::program
