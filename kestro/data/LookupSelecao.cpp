/*
 * Builds a new lookup register for each request and restricts it by company, filter text and bound
 * values. SelecionarLookup shows it modally and returns one column of the chosen rows, while
 * DescricaoLookup opens it without a window, narrowed to a single code, and returns the text to
 * show beside that code. Both resolve the requested column through ColunaDoCodigo and set the
 * restrictions before the rows are read. The helpers at either end take the column's name from a
 * field's link and join picked values into text.
 */
#include "kestro/data/LookupSelecao.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlText.h"

#include <fmt/format.h>

namespace kestro {

// Each non-blank part overwrites the last, so "CODIGOEMPRESA;CONTACTB;" gives CONTACTB in spite of
// the trailing separator.
std::string ColunaDoLookup(std::string_view link, std::string padrao) {
    for (const std::string& campo : Split(link, ';'))
        if (!Trim(campo).empty()) padrao = Trim(campo);
    return padrao;
}

namespace {

// The lookup's column a code is picked from: the one named, else the lookup's own code (the last
// of its keys), which a field named after its use ("CONTACTBLCTO") picks in the chart's "CONTACTB".
std::string ColunaDoCodigo(TnDMClientDataSet& lookup, const std::string& coluna) {
    if (lookup.nClientDataSet().FindField(coluna)) return coluna;
    const std::vector<std::string> chaves = Split(lookup.Definicao().KeyFields, ';');
    // With no usable key the name comes back unchanged, and the caller's own FindField then
    // decides that the column is missing.
    return chaves.empty() || Trim(chaves.back()).empty() ? coluna : Trim(chaves.back());
}

} // namespace

namespace {

void SelecionarEmpresa(TnDMClientDataSet& lookup, const TnPedidoLookup& pedido) {
    if (pedido.Empresa > 0) lookup.SetVerificaSelecaoManual({{"CODIGOEMPRESA", std::to_string(pedido.Empresa)}});
}

} // namespace

std::optional<std::vector<Value>> SelecionarLookup(app::Context& context, const TnPedidoLookup& pedido) {
    if (!context.Classes().IsRegistered(pedido.Classe))
        throw Exception(fmt::format("A consulta \"{}\" não está disponível nesta instalação.", pedido.Classe));
    // A fresh instance: the filter of this pick must not stay on the shared one.
    TnDataModulePtr module = context.CriarDMNovo(pedido.Classe);
    // The module pointer keeps ownership; lookup is only a typed view of it and is valid while
    // module lives.
    auto* lookup = dynamic_cast<TnDMClientDataSet*>(module.get());
    if (!lookup) throw Exception(fmt::format("\"{}\" não é uma consulta de registros.", pedido.Classe));
    SelecionarEmpresa(*lookup, pedido);
    lookup->SetFiltroAdicional(pedido.Filtro);
    lookup->SetFiltroValores(pedido.Igual);
    lookup->SetModoSelecao(true, pedido.Varios);
    lookup->CriarForm();
    TnClientDataSet& ds = lookup->nClientDataSet();
    const std::string coluna = ColunaDoCodigo(*lookup, pedido.Coluna);
    const TnField* column = ds.FindField(coluna);
    // Checked before the window opens, so a wrong column fails at once and not after the person
    // has chosen.
    if (!column)
        throw Exception(fmt::format("A consulta \"{}\" não tem a coluna {}.", lookup->Caption(), pedido.Coluna));
    if (!context.Apresentar(*lookup, true)) return std::nullopt;
    std::vector<int> rows = lookup->Selecionados();
    // Confirming without marking rows means the current row.
    if (rows.empty() && !ds.IsEmpty()) rows.push_back(ds.RecNo());
    std::vector<Value> out;
    for (int recNo : rows) {
        // Reading a row moves the cursor, which is harmless here because the instance belongs to
        // this call alone.
        ds.SetRecNo(recNo);
        out.push_back(ds.FieldByName(coluna).Value());
    }
    // Confirming on an empty lookup counts as no pick, so a returned list has at least one value
    // and callers may use front().
    if (out.empty()) return std::nullopt;
    return out;
}

namespace {

std::string ColunaDescricao(TnDMClientDataSet& lookup) {
    const TnFormDefinition& def = lookup.Definicao();
    if (!Trim(def.CampoDescricao).empty()) return Trim(def.CampoDescricao);
    // The prefix outranks the field order: with fields NOMECURTO and DESCRICAO, in that order,
    // DESCRICAO is chosen.
    for (const char* prefixo : {"DESCR", "NOME", "APELIDO"})
        for (const TnFieldDefinition& f : def.Fields)
            if (StartsText(prefixo, f.Name) && lookup.nClientDataSet().FindField(f.Name)) return f.Name;
    return {};
}

} // namespace

std::string DescricaoLookup(app::Context& context, const TnPedidoLookup& pedido, const Value& codigo) {
    if (codigo.IsEmpty() || !context.Classes().IsRegistered(pedido.Classe)) return {};
    try {
        TnDataModulePtr module = context.CriarDMNovo(pedido.Classe);
        auto* lookup = dynamic_cast<TnDMClientDataSet*>(module.get());
        if (!lookup) return {};
        const std::string descricao = ColunaDescricao(*lookup);
        const std::string nome = UpperCase(ColunaDoCodigo(*lookup, pedido.Coluna));
        const TnField* coluna = lookup->nClientDataSet().FindField(nome);
        if (descricao.empty() || !coluna) return {};
        // The name goes into the SQL text itself, so it must be a valid identifier. The code is
        // first converted to the column's type and then written as a literal.
        db::ValidarIdentificador(nome);
        std::string filtro = nome + " = " + db::Database::ValorParaSQL(coluna->Convert(codigo));
        // The parentheses keep an "or" inside the filter from escaping the code condition: "(A = 1
        // or B = 2) and CODIGOBEM = 7".
        if (!Trim(pedido.Filtro).empty()) filtro = "(" + pedido.Filtro + ") and " + filtro;
        SelecionarEmpresa(*lookup, pedido);
        lookup->SetFiltroAdicional(filtro);
        lookup->SetFiltroValores(pedido.Igual);
        lookup->Open();
        TnClientDataSet& ds = lookup->nClientDataSet();
        return ds.IsEmpty() ? std::string() : Trim(ds.FieldByName(descricao).AsString());
    } catch (const Exception&) {
        // A code that is no number, a selection not made yet: nothing to show beside it.
        return {};
    }
}

// Nulls are dropped without leaving a gap: 3, null, 7 gives "3;7".
std::string TextoIntervalo(const std::vector<Value>& values) {
    std::vector<std::string> parts;
    for (const Value& v : values)
        if (!v.IsNull()) parts.push_back(v.AsString());
    return Join(parts, ";");
}

} // namespace kestro
