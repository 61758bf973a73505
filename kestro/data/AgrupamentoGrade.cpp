/*
 * Turns flat grid rows into one list in which group lines and rows alternate as they are to be
 * shown. AgruparLinhas settles the starting row order, then Agrupador splits the rows by the first
 * grouping column and calls itself on each group with the next one. Rows travel as indexes into
 * the caller's data, and every level appends to the same output list, so the order of the appends
 * is the order on screen.
 */
#include "kestro/data/AgrupamentoGrade.h"

#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"

#include <algorithm>
#include <fmt/format.h>

namespace kestro {

namespace {

int Indice(const std::vector<std::string>& campos, std::string_view campo) {
    for (std::size_t i = 0; i < campos.size(); ++i)
        if (SameText(campos[i], campo)) return int(i);
    return -1;
}

struct Agrupador {
    const TnGerenteDBGrid& Gerente;
    const std::vector<std::string>& Campos;
    const std::vector<Values>& Linhas;
    const std::vector<std::string>& Grupos;
    std::vector<TnLinhaAgrupada> Saida;

    void Agrupar(const std::vector<int>& linhas, std::size_t nivel) {
        if (nivel >= Grupos.size()) {
            // With no grouping column left the rows go out one level below the last group: with
            // two grouping columns they get level 2.
            for (int l : linhas) Saida.push_back({.Linha = l, .Nivel = int(nivel)});
            return;
        }
        const int coluna = Indice(Campos, Grupos[nivel]);
        // A grouping column absent from the rows opens no group, but its level number stays used,
        // so deeper groups keep their own.
        if (coluna < 0) {
            Agrupar(linhas, nivel + 1);
            return;
        }
        // Groups in the order of their values; inside each, the rows as they came.
        std::vector<std::pair<Value, std::vector<int>>> grupos;
        for (int l : linhas) {
            const Value& v = Linhas.at(std::size_t(l)).at(std::size_t(coluna));
            // Compare, not ==, decides membership, so 1 and 1.0 share a group, which keeps the
            // value seen first.
            auto it = std::find_if(grupos.begin(), grupos.end(), [&](const auto& g) { return g.first.Compare(v) == 0; });
            if (it == grupos.end()) grupos.push_back({v, {l}});
            else it->second.push_back(l);
        }
        std::stable_sort(grupos.begin(), grupos.end(), [](const auto& a, const auto& b) { return a.first.Compare(b.first) < 0; });
        const TnColunaGrid* c = Gerente.Coluna(Grupos[nivel]);
        std::string titulo = c && !c->Titulo.empty() ? c->Titulo : Grupos[nivel];
        // The title falls back from the grid column to the field's label, then to the bare column
        // name.
        if (!c || c->Titulo.empty())
            if (const TnField* f = Gerente.DataSet().FindField(Grupos[nivel])) titulo = f->DisplayLabel();
        for (const auto& [valor, membros] : grupos) {
            TnLinhaAgrupada g{.Nivel = int(nivel), .Quantidade = int(membros.size())};
            const std::string texto = valor.IsNull() ? std::string("(vazio)") : Gerente.TextoCelula(Grupos[nivel], valor);
            g.Texto = fmt::format("{}: {} ({})", titulo, texto, membros.size());
            for (const std::string& total : Gerente.Totais()) {
                const int t = Indice(Campos, total);
                if (t < 0) continue;
                long long centavos = 0;
                for (int l : membros) {
                    const Value& v = Linhas.at(std::size_t(l)).at(std::size_t(t));
                    // Null and non-numeric cells add nothing. Each cell becomes whole cents before
                    // it is added, so 0.10 and 0.20 sum as 10 + 20 = 30 and give 0.30 without
                    // drift.
                    if (!v.IsNull() && v.IsNumeric()) centavos += EmCentavos(v.AsFloat());
                }
                g.Totais.emplace_back(Campos[std::size_t(t)], double(centavos) / 100.0);
            }
            // The group's line has to go in before the recursion, or it would follow its own rows.
            Saida.push_back(std::move(g));
            Agrupar(membros, nivel + 1);
        }
    }
};

} // namespace

std::vector<TnLinhaAgrupada> AgruparLinhas(const TnGerenteDBGrid& gerente, const std::vector<std::string>& campos,
                                           const std::vector<Values>& linhas, const std::vector<std::string>& grupos,
                                           const std::vector<int>* ordem) {
    std::vector<int> todas = ordem ? *ordem : std::vector<int>{};
    if (!ordem)
        for (std::size_t i = 0; i < linhas.size(); ++i) todas.push_back(int(i));
    Agrupador a{gerente, campos, linhas, grupos, {}};
    a.Agrupar(todas, 0);
    // A member is not moved out by a plain return, so without std::move the whole list would be
    // copied.
    return std::move(a.Saida);
}

} // namespace kestro
