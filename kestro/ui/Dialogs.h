#pragma once
// Kinds and buttons of the questions logic asks, with the captions a person reads.
#include <string>
#include <string_view>
#include <vector>

namespace kestro::ui {

enum class TipoDlg { Confirmacao, Aviso, Erro, Informacao };

enum class Botao { Sim, Nao, OK, Cancelar, Abortar, Repetir, Ignorar, Todos };

// "Sim", "Não", "OK", "Cancelar", "Abortar", "Repetir", "Ignorar", "Todos"
std::string_view CaptionBotao(Botao botao);
std::vector<std::string> CaptionsBotoes(const std::vector<Botao>& botoes);
// Window title of a question: "Confirmação", "Aviso", "Erro", "Informação"
std::string_view CaptionTipoDlg(TipoDlg tipo);

// One entry of a file dialog's filter. Filters are written "Arquivo Texto(*.txt)|*.txt|Todos|*.*":
// caption and patterns alternate; several patterns of one entry are separated by ";".
struct FileFilter {
    std::string FCaption;
    std::vector<std::string> FPatterns;
};
// Empty text gives no entries; a caption without patterns throws kestro::Exception.
std::vector<FileFilter> ParseFileFilter(std::string_view filter);

} // namespace kestro::ui
