/*
 * Fills, compares and wipes the single heap buffer of a password. Construction and moves keep
 * Capacidade bytes reserved on both sides, so Adicionar never has to reallocate.
 */
#include "kestro/program/TextoSecreto.h"

#include <sodium.h>

#include <utility>

namespace kestro::program {

TextoSecreto::TextoSecreto() { FTexto.reserve(Capacidade); }

TextoSecreto::~TextoSecreto() { Limpar(); }

// Moving a string whose buffer is on the heap hands the buffer over; nothing is copied.
TextoSecreto::TextoSecreto(TextoSecreto&& other) noexcept : FTexto(std::move(other.FTexto)) {
    other.FTexto.reserve(Capacidade);
}

TextoSecreto& TextoSecreto::operator=(TextoSecreto&& other) noexcept {
    if (this != &other) {
        Limpar();
        // The buffers trade places, so other keeps a reserved one, wiped below.
        FTexto.swap(other.FTexto);
        other.Limpar();
    }
    return *this;
}

bool TextoSecreto::Adicionar(char c) {
    if (FTexto.size() >= Capacidade) return false;
    FTexto.push_back(c);
    return true;
}

void TextoSecreto::RemoverFimDeLinha() {
    if (!FTexto.empty() && FTexto.back() == '\r') {
        FTexto.back() = '\0';
        FTexto.pop_back();
    }
}

bool TextoSecreto::Igual(const TextoSecreto& other) const {
    // sodium_memcmp takes one length for both sides, so sizes are compared first; it then runs in
    // constant time.
    return FTexto.size() == other.FTexto.size() &&
           sodium_memcmp(FTexto.data(), other.FTexto.data(), FTexto.size()) == 0;
}

void TextoSecreto::Limpar() {
    sodium_memzero(FTexto.data(), FTexto.capacity());
    FTexto.clear();
}

} // namespace kestro::program
