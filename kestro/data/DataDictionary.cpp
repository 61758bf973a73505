/*
 * Keeps named field descriptions in one map keyed by trimmed, upper-case name and uses them to
 * complete fields that leave something open. Construction loads the standard entries through the
 * same RegistrarDicionario that other owners use, so ownership rules apply to them too. Aplicar
 * finds the entry through EntryOf and Find, fills the gaps, and only then derives an editor and a
 * caption from the combined result. The free functions at the end turn an entry's register table
 * and column into an existence query and into the text shown when a code is absent.
 */
#include "kestro/data/DataDictionary.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlText.h"

#include <fmt/format.h>

namespace kestro {

TnDataDictionary::TnDataDictionary() {
    RegistrarPadroes();
}

// The context is not kept, so both constructors give the same starting entries.
TnDataDictionary::TnDataDictionary(app::Context&) {
    RegistrarPadroes();
}

void TnDataDictionary::RegistrarPadroes() {
    // Members left out keep the struct's defaults, such as Size 0 and Decimals -1, which are the
    // same marks Aplicar reads as open.
    const TnDictionaryEntry padroes[] = {
        {.Name = "DICSIMNAO",
         .Type = TnDataType::FixedText,
         .Size = 1,
         .Editor = TnEditor::Combo,
         .ComboItems = "Sim=1;Não=0"},
        {.Name = "DICDATA",
         .Type = TnDataType::Date,
         .Editor = TnEditor::Data,
         .DisplayFormat = "dd/mm/yyyy"},
        {.Name = "DICDATAMESANO",
         .Type = TnDataType::Date,
         .Editor = TnEditor::MesAno,
         .DisplayFormat = "mm/yyyy"},
        {.Name = "DICVALOR",
         .Type = TnDataType::Float,
         .Decimals = 2,
         .Editor = TnEditor::Numero,
         .DisplayFormat = "#,##0.00"},
        {.Name = "DICNUMERICO",
         .Type = TnDataType::Float,
         .Editor = TnEditor::Numero,
         .DisplayFormat = "#,##0.######"},
        {.Name = "DICPERCENTUAL",
         .Type = TnDataType::Float,
         .Decimals = 2,
         .Editor = TnEditor::Numero,
         .DisplayFormat = "#,##0.00"},
        {.Name = "DICTEXTO", .Type = TnDataType::Text, .Editor = TnEditor::Texto},
        {.Name = "DICMEMO", .Type = TnDataType::Text, .Editor = TnEditor::Memo},
        {.Name = "DICINTEGER", .Type = TnDataType::Integer32, .Editor = TnEditor::Inteiro},
        {.Name = "DICINTEIRO2", .Type = TnDataType::Integer16, .Size = 2, .Editor = TnEditor::Inteiro},
        {.Name = "DICINTEIRO4", .Type = TnDataType::Integer16, .Size = 4, .Editor = TnEditor::Inteiro},
        {.Name = "DICINTEIRO6", .Type = TnDataType::Integer32, .Size = 6, .Editor = TnEditor::Inteiro},
        // A line number within its parent: a new line left without one takes the next.
        {.Name = "SEQSMALLINT",
         .Type = TnDataType::Integer16,
         .Caption = "Sequência",
         .Editor = TnEditor::Inteiro,
         .Numeracao = TnNumeracao::ProximoCodigo},
    };
    // The entries belong to "kestro", so another owner registering DICDATA gets an exception
    // instead of replacing it.
    for (const TnDictionaryEntry& e : padroes)
        RegistrarDicionario(e, "kestro");
}

// Every check comes before the map is touched, so a refused entry leaves the dictionary as it was.
// The entry is taken by value because its name is trimmed here and it is then moved into the map.
void TnDataDictionary::RegistrarDicionario(TnDictionaryEntry entry, std::string_view owner) {
    entry.Name = Trim(entry.Name);
    if (entry.Name.empty()) throw Exception("Entrada do dicionário de dados sem nome");
    if (entry.Numeracao == TnNumeracao::Generator && Trim(entry.Generator).empty())
        throw Exception(fmt::format(
            "A entrada {} do dicionário de dados numera por generator, mas não o nomeia", entry.Name));
    const std::string key = UpperCase(entry.Name);
    // Owners are compared without regard to case. An empty owner counts as an owner like the
    // others: two registrations without one replace each other, and a named owner cannot take over
    // an entry that has none.
    if (auto it = FEntries.find(key); it != FEntries.end() && !SameText(it->second.Owner, owner))
        throw Exception(fmt::format("A entrada {} do dicionário de dados já está registrada por {}",
                                    entry.Name,
                                    it->second.Owner.empty() ? "outro módulo" : it->second.Owner));
    // Assigning over an existing key reuses its map node, so a pointer obtained from Find earlier
    // stays valid and shows the new content.
    FEntries[key] = Item{std::move(entry), std::string(owner)};
}

// Pointers that Find or EntryOf gave for the removed entries dangle after this call, so holders
// must drop them first.
std::size_t TnDataDictionary::RemoverDicionarios(std::string_view owner) {
    return std::erase_if(FEntries, [&](const auto& e) { return SameText(e.second.Owner, owner); });
}

const TnDictionaryEntry* TnDataDictionary::Find(std::string_view name) const {
    auto it = FEntries.find(UpperCase(Trim(name)));
    return it == FEntries.end() ? nullptr : &it->second.Entry;
}

// The order is that of the upper-case keys, while each name keeps the spelling it was registered
// with.
std::vector<std::string> TnDataDictionary::Names() const {
    std::vector<std::string> names;
    for (const auto& [key, item] : FEntries)
        names.push_back(item.Entry.Name);
    return names;
}

// A filled Dictionary is the only name tried: when it is not registered the result is nullptr,
// even if the field's own name has an entry.
const TnDictionaryEntry* TnDataDictionary::EntryOf(const TnFieldDefinition& field) const {
    return Find(Trim(field.Dictionary).empty() ? field.Name : field.Dictionary);
}

// What the field sets wins over its entry. Open means Auto for type and editor, 0 for size, a
// negative number for decimals and empty for texts. With DICVALOR, a field with Decimals 4 keeps
// 4, while one with -1 takes 2.
TnFieldDefinition TnDataDictionary::Aplicar(const TnFieldDefinition& field) const {
    TnFieldDefinition out = field;
    // An entity entry may belong to a module that is not loaded: the field then stands on its own.
    if (const TnDictionaryEntry* e = EntryOf(field)) {
        if (out.Type == TnDataType::Auto) out.Type = e->Type;
        if (out.Size == 0) out.Size = e->Size;
        if (out.Decimals < 0) out.Decimals = e->Decimals;
        if (out.Caption.empty()) out.Caption = e->Caption;
        if (out.Hint.empty()) out.Hint = e->Hint;
        if (out.Editor == TnEditor::Auto) out.Editor = e->Editor;
        if (out.DisplayFormat.empty()) out.DisplayFormat = e->DisplayFormat;
        if (out.ComboItems.empty()) out.ComboItems = e->ComboItems;
        // The link is taken only along with the class, since it goes with that lookup: a field
        // naming its own class keeps its own link, even an empty one.
        if (out.LookupClass.empty()) {
            out.LookupClass = e->LookupClass;
            if (out.LookupLink.empty()) out.LookupLink = e->LookupLink;
        }
    }
    // Must come before the editor is chosen, because that choice falls back on the type.
    if (out.Type == TnDataType::Auto) {
        throw EnField(field.Name, Trim(field.Dictionary).empty()
                                      ? fmt::format("O campo {} não tem tipo definido", field.Name)
                                      : fmt::format("O campo {} não tem tipo: a entrada {} do dicionário de "
                                                    "dados não está registrada",
                                                    field.Name, field.Dictionary));
    }
    // Reached when neither the field nor its entry names an editor. Combo items come before a
    // lookup, and both before the type, so an integer field with items gets Combo and not Inteiro.
    if (out.Editor == TnEditor::Auto) {
        if (!out.ComboItems.empty())
            out.Editor = TnEditor::Combo;
        else if (!out.LookupClass.empty())
            out.Editor = TnEditor::Lookup;
        else if (IsIntegerType(out.Type))
            out.Editor = TnEditor::Inteiro;
        else if (out.Type == TnDataType::Float)
            out.Editor = TnEditor::Numero;
        else if (out.Type == TnDataType::Date)
            out.Editor = TnEditor::Data;
        else if (out.Type == TnDataType::DateTime)
            out.Editor = TnEditor::DataHora;
        else
            out.Editor = TnEditor::Texto;
    }
    if (out.Caption.empty()) out.Caption = out.Name;
    return out;
}

std::string ColunaCadastro(const TnDictionaryEntry& entry) {
    return UpperCase(Trim(Trim(entry.ColunaCadastro).empty() ? entry.Name : entry.ColunaCadastro));
}

bool CodigoCadastrado(db::Database& db, const TnDictionaryEntry& entry, std::int64_t codigo,
                      std::optional<std::int64_t> empresa) {
    const std::string tabela = Trim(entry.TabelaCadastro);
    const std::string coluna = ColunaCadastro(entry);
    // Identifiers cannot be bound as parameters, so both names are checked before they become part
    // of the SQL text; the values travel as parameters.
    db::ValidarIdentificador(tabela);
    db::ValidarIdentificador(coluna);
    // This parameter's name differs from the company's, so the two values stay apart even when the
    // column is itself CODIGOEMPRESA.
    std::string where = coluna + " = :OVEX$CODIGO";
    db::NamedParams params{{"OVEX$CODIGO", Value(static_cast<long long>(codigo))}};
    // Without a company, a per-company code is looked for across the whole table and a row of
    // whichever company is enough.
    if (entry.PorEmpresa && empresa) {
        where += " and CODIGOEMPRESA = :CODIGOEMPRESA";
        params.push_back({"CODIGOEMPRESA", Value(static_cast<long long>(*empresa))});
    }
    return db.PegarTemRegistro(tabela, "1", where, params);
}

std::string TextoNaoCadastrado(std::string_view titulo, std::string_view codigo) {
    return fmt::format("Campo \"{}\": o código {} não está cadastrado.", titulo, codigo);
}

} // namespace kestro
