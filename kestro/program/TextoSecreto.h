#pragma once
// A password while the program holds it: one buffer, reserved up front so it never moves (no
// stray copies left behind by a reallocation), wiped when it goes away. Never printed.
#include <cstddef>
#include <string>
#include <string_view>

namespace kestro::program {

class TextoSecreto {
public:
    // Bytes; a longer input is refused, never cut.
    static constexpr std::size_t Capacidade = 1024;

    TextoSecreto();
    ~TextoSecreto();
    TextoSecreto(TextoSecreto&& other) noexcept;
    TextoSecreto& operator=(TextoSecreto&& other) noexcept;
    TextoSecreto(const TextoSecreto&) = delete;
    TextoSecreto& operator=(const TextoSecreto&) = delete;

    // False when the buffer is full.
    bool Adicionar(char c);
    // Drops a trailing carriage return (files written on another system).
    void RemoverFimDeLinha();
    std::string_view Texto() const { return FTexto; }
    bool Vazio() const { return FTexto.empty(); }
    bool Igual(const TextoSecreto& other) const;
    void Limpar();

private:
    std::string FTexto;
};

} // namespace kestro::program
