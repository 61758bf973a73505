#include "kestro/data/LookupSelecao.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/DMClientDataSet.h"

#include <fmt/format.h>

namespace kestro {

std::string ColunaDoLookup(std::string_view link, std::string padrao) {
    for (const std::string& campo : Split(link, ';'))
        if (!Trim(campo).empty()) padrao = Trim(campo);
    return padrao;
}

std::optional<std::vector<Value>> SelecionarLookup(app::Context& context, const TnPedidoLookup& pedido) {
    if (!context.Classes().IsRegistered(pedido.Classe))
        throw Exception(fmt::format("A consulta \"{}\" não está disponível nesta instalação.", pedido.Classe));
    // A fresh instance: the filter of this pick must not stay on the shared one.
    TnDataModulePtr module = context.CriarDMNovo(pedido.Classe);
    auto* lookup = dynamic_cast<TnDMClientDataSet*>(module.get());
    if (!lookup) throw Exception(fmt::format("\"{}\" não é uma consulta de registros.", pedido.Classe));
    lookup->SetFiltroAdicional(pedido.Filtro);
    lookup->SetFiltroValores(pedido.Igual);
    lookup->SetModoSelecao(true, pedido.Varios);
    lookup->CriarForm();
    TnClientDataSet& ds = lookup->nClientDataSet();
    const TnField* column = ds.FindField(pedido.Coluna);
    if (!column)
        throw Exception(fmt::format("A consulta \"{}\" não tem a coluna {}.", lookup->Caption(), pedido.Coluna));
    if (!context.Apresentar(*lookup, true)) return std::nullopt;
    std::vector<int> rows = lookup->Selecionados();
    if (rows.empty() && !ds.IsEmpty()) rows.push_back(ds.RecNo());
    std::vector<Value> out;
    for (int recNo : rows) {
        ds.SetRecNo(recNo);
        out.push_back(ds.FieldByName(pedido.Coluna).Value());
    }
    if (out.empty()) return std::nullopt;
    return out;
}

std::string TextoIntervalo(const std::vector<Value>& values) {
    std::vector<std::string> parts;
    for (const Value& v : values)
        if (!v.IsNull()) parts.push_back(v.AsString());
    return Join(parts, ";");
}

} // namespace kestro
