/*
 * Builds the tree of a classification register as a flat list whose nodes point to their parents
 * by index. It reads the rows through a cloned cursor, sorts them by classification level by
 * level, and then links each node to the nearest ancestor already passed. The links are list
 * positions, so they can only be set once the sort is done, and reordering the result would break
 * them.
 */
#include "kestro/data/ArvoreClassificacao.h"

#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"

#include <algorithm>
#include <map>

namespace kestro {

std::vector<TnNoArvore> MontarArvore(const TnClientDataSet& dataSet, const TnArvoreCadastro& arvore) {
    std::vector<TnNoArvore> nos;
    if (!dataSet.Active()) return nos;
    const int iClassif = dataSet.FieldByName(arvore.CampoClassificacao).Index();
    const int iTexto = arvore.CampoTexto.empty() ? -1 : dataSet.FieldByName(arvore.CampoTexto).Index();
    // Walking a clone leaves the caller's data set on its current row.
    std::unique_ptr<TnClientDataSet> cursor = dataSet.CloneCursor(true);
    int recNo = 0;
    for (cursor->First(); !cursor->Eof(); cursor->Next()) {
        // Counted from 1 in cursor order and stored before the sort, so a node still leads back to
        // its row.
        ++recNo;
        const std::string classif = Trim(cursor->Fields(iClassif).AsString());
        const std::string texto = iTexto >= 0 ? Trim(cursor->Fields(iTexto).AsString()) : std::string();
        // The level is the number of separators plus one: "1.02.003" has two and is level 3.
        TnNoArvore no{.Classificacao = classif,
                      .Texto = texto.empty() ? classif : classif + " - " + texto,
                      .RecNo = recNo,
                      .Nivel = int(std::count(classif.begin(), classif.end(), arvore.Separador)) + 1};
        nos.push_back(std::move(no));
    }
    // Classification order puts every node after its ancestors ("1" < "1.01" < "1.01.001" < "1.02").
    std::stable_sort(nos.begin(), nos.end(), [&](const TnNoArvore& a, const TnNoArvore& b) {
        const std::vector<std::string> pa = Split(a.Classificacao, arvore.Separador);
        const std::vector<std::string> pb = Split(b.Classificacao, arvore.Separador);
        // Levels of digits compare as numbers ("2" before "10"), others as text.
        auto menor = [](const std::string& x, const std::string& y) {
            const bool nx = !x.empty() && std::all_of(x.begin(), x.end(), [](char c) { return c >= '0' && c <= '9'; });
            const bool ny = !y.empty() && std::all_of(y.begin(), y.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (nx && ny) {
                // Without leading zeros the longer number is the larger, so levels of any length
                // compare without overflow: "010" becomes "10" and follows "2". A level of zeros
                // only becomes empty, the smallest.
                const std::string tx = x.substr(std::min(x.find_first_not_of('0'), x.size()));
                const std::string ty = y.substr(std::min(y.find_first_not_of('0'), y.size()));
                return tx.size() != ty.size() ? tx.size() < ty.size() : tx < ty;
            }
            return x < y;
        };
        return std::lexicographical_compare(pa.begin(), pa.end(), pb.begin(), pb.end(), menor);
    });
    std::map<std::string, int> porClassif;
    for (std::size_t i = 0; i < nos.size(); ++i) {
        std::string acima = nos[i].Classificacao;
        while (true) {
            const std::size_t corte = acima.rfind(arvore.Separador);
            if (corte == std::string::npos) break;
            // Drops one level per turn: "1.02.003" tries "1.02", then "1", and stays a root if
            // neither exists.
            acima.resize(corte);
            if (auto it = porClassif.find(acima); it != porClassif.end()) {
                nos[i].Pai = it->second;
                break;
            }
        }
        // Added after its own search, so a parent's index is always lower than its child's. When a
        // classification repeats, emplace keeps the first node and children hang there.
        porClassif.emplace(nos[i].Classificacao, int(i));
    }
    return nos;
}

} // namespace kestro
