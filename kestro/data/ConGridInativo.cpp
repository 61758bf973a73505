/*
 * Decides whether a grid row is inactive by comparing its first status field, trimmed, with a list
 * of values the setters split out of semicolon-joined text.
 */
#include "kestro/data/ConGridInativo.h"

#include "kestro/core/Text.h"

namespace kestro {

namespace {

std::vector<std::string> Partes(std::string_view text) {
    std::vector<std::string> out;
    for (const std::string& p : Split(text, ';'))
        if (!Trim(p).empty()) out.push_back(Trim(p));
    return out;
}

} // namespace

void TnFrmConGridInativo::SetCampoString(std::string campos) { FCampos = Partes(campos); }
void TnFrmConGridInativo::SetFiltroString(std::string valores) { FValores = Partes(valores); }

bool TnFrmConGridInativo::Inativa(const TnLinhaGrade& linha) const {
    // This check also guards front() below, which must not run on an empty FCampos.
    if (!Ativo()) return false;
    const Value v = linha.Valor(FCampos.front());
    if (v.IsNull()) return false;
    const std::string text = Trim(v.AsString());
    // Values are compared as text, so a status of "07" does not match "7".
    for (const std::string& x : FValores)
        if (text == x) return true;
    return false;
}

} // namespace kestro
