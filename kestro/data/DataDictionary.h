#pragma once
// The data dictionary: named entries that give a field or a parameter its type, size, editor,
// format, combo items, label and lookup. The framework's value entries (DICSIMNAO, DICDATA,
// DICVALOR, ...) are there from the start; entity entries (CODIGOEMPRESA, CONTACTB, ...) are
// registered by the packages and plug-ins that own them. One per application context:
// context.Singleton<TnDataDictionary>().
#include "kestro/data/Export.h"
#include "kestro/data/FormDefinition.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::app {
class Context;
}

namespace kestro {

// How a key field gets its number on insertion when it is left empty.
enum class TnNumeracao {
    Nenhuma,
    ProximoCodigo, // highest value among the rows sharing the other key fields, plus 1
    Generator,     // the next value of the entry's database generator
};

struct TnDictionaryEntry {
    std::string Name{};
    TnDataType Type = TnDataType::Auto;
    int Size = 0;
    int Decimals = -1;
    std::string Caption{};
    std::string Hint{};
    TnEditor Editor = TnEditor::Auto;
    std::string DisplayFormat{};
    std::string ComboItems{};
    std::string LookupClass{};
    std::string LookupLink{};
    TnNumeracao Numeracao = TnNumeracao::Nenhuma;
    std::string Generator{};
    // The register a code of this entry must exist in before a process uses it ("PATBEM"); its
    // column is ColunaCadastro, or the entry's name. Empty: no such check.
    std::string TabelaCadastro{};
    std::string ColunaCadastro{};
    // The code is unique only within a company: looked up with the process's company.
    bool PorEmpresa = false;
    // Register fields of this entry are checked too: a row naming a code that is not in
    // TabelaCadastro is refused beside the field when it is saved.
    bool VerificarEmCadastros = false;
};

namespace db {
class Database;
}

// Whether the code is in the entry's register (within the company when the entry is per company
// and a company is given). Table and column are checked as identifiers.
KESTRO_DATA_API bool CodigoCadastrado(db::Database& db, const TnDictionaryEntry& entry, std::int64_t codigo,
                                      std::optional<std::int64_t> empresa);
// The column of the entry's register its codes are found by.
KESTRO_DATA_API std::string ColunaCadastro(const TnDictionaryEntry& entry);
// "Campo \"Histórico\": o código 99 não está cadastrado."
KESTRO_DATA_API std::string TextoNaoCadastrado(std::string_view titulo, std::string_view codigo);

class KESTRO_DATA_API TnDataDictionary {
public:
    explicit TnDataDictionary(app::Context& context);
    TnDataDictionary();

    // Throws kestro::Exception for a blank name, a generator numbering without generator, or a
    // name another owner registered; the same owner registering again replaces its entry.
    void RegistrarDicionario(TnDictionaryEntry entry, std::string_view owner = {});
    // Removes what an owner registered (a plug-in about to unload); gives how many went away.
    std::size_t RemoverDicionarios(std::string_view owner);

    // Case ignored; nullptr when not registered.
    const TnDictionaryEntry* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

    // The field as its register uses it: what the field leaves open taken from its entry (named
    // by Dictionary, or by the field's own name). Throws EnField when the type stays open.
    TnFieldDefinition Aplicar(const TnFieldDefinition& field) const;
    // The entry a field draws on, nullptr when none.
    const TnDictionaryEntry* EntryOf(const TnFieldDefinition& field) const;

private:
    void RegistrarPadroes();
    struct Item {
        TnDictionaryEntry Entry;
        std::string Owner;
    };
    std::map<std::string, Item> FEntries; // upper-case name
};

} // namespace kestro
