/*
 * Turns the dialog enums into the captions people read and parses the text form of a file dialog's
 * filter. The caption functions are plain lookups without state, and the parser either returns
 * every entry complete or throws.
 */
#include "kestro/ui/Dialogs.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

#include <fmt/format.h>

namespace kestro::ui {

std::string_view CaptionBotao(Botao botao) {
    switch (botao) {
    case Botao::Sim:
        return "Sim";
    case Botao::Nao:
        return "Não";
    case Botao::OK:
        return "OK";
    case Botao::Cancelar:
        return "Cancelar";
    case Botao::Abortar:
        return "Abortar";
    case Botao::Repetir:
        return "Repetir";
    case Botao::Ignorar:
        return "Ignorar";
    case Botao::Todos:
        return "Todos";
    }
    // Reached only by a value outside the enum; with no default label, compilers can warn when a
    // new button lacks its case.
    return "?";
}

std::vector<std::string> CaptionsBotoes(const std::vector<Botao>& botoes) {
    std::vector<std::string> captions;
    captions.reserve(botoes.size());
    for (Botao b : botoes)
        captions.emplace_back(CaptionBotao(b));
    return captions;
}

std::string_view CaptionTipoDlg(TipoDlg tipo) {
    switch (tipo) {
    case TipoDlg::Confirmacao:
        return "Confirmação";
    case TipoDlg::Aviso:
        return "Aviso";
    case TipoDlg::Erro:
        return "Erro";
    case TipoDlg::Informacao:
        return "Informação";
    }
    return "?";
}

std::vector<FileFilter> ParseFileFilter(std::string_view filter) {
    std::vector<FileFilter> entries;
    if (Trim(filter).empty()) return entries;
    std::vector<std::string> parts = Split(filter, '|');
    if (parts.size() % 2 != 0)
        throw kestro::Exception(fmt::format(
            "Filtro de arquivos inválido \"{}\": cada descrição precisa de seus padrões", filter));
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        FileFilter entry{Trim(parts[i]), {}};
        // Blank patterns are dropped, so "*.txt; ;*.csv" gives two.
        for (const std::string& pattern : Split(parts[i + 1], ';'))
            if (!Trim(pattern).empty()) entry.FPatterns.push_back(Trim(pattern));
        // A pattern part holding only blanks or semicolons passes the count check above and is
        // caught here.
        if (entry.FPatterns.empty())
            throw kestro::Exception(fmt::format("Filtro de arquivos inválido \"{}\": \"{}\" sem padrões",
                                                filter, entry.FCaption));
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace kestro::ui
