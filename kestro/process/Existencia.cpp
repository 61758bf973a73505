/*
 * Checks the codes given in a parameter panel against the registers they belong to, and lends the
 * panel's items the titles, ranges, lists and lookup filters of the data dictionary. EntryOf is
 * the common step that ties an item to its dictionary entry. VerificarExistencia drives the check:
 * it finds the run's company once, takes company items before the others, and hands each item that
 * CadastroOf can place in a register to VerificarItem, which throws EnParam at the first failure.
 * Nothing is kept between calls.
 */
#include "kestro/process/Existencia.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/DataDictionary.h"
#include "kestro/db/Database.h"
#include "kestro/process/ParamPanel.h"

#include <fmt/format.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <set>

namespace kestro {

namespace {

// Where a code is looked up. PorEmpresa means the table's rows belong to a company, so the search
// is narrowed by CODIGOEMPRESA when one is known.
struct Cadastro {
    std::string Tabela;
    std::string Coluna;
    bool PorEmpresa = false;
};

bool IsInteger(TnParamKind kind) {
    return kind == TnParamKind::Empresa || kind == TnParamKind::Estab || kind == TnParamKind::Inteiro;
}

const TnDictionaryEntry* EntryOf(app::Context& context, const TnpqParamItem& item) {
    TnDataDictionary& dictionary = context.Singleton<TnDataDictionary>();
    // The item's own Dictionary wins, even for a company or branch; the fixed names are only a
    // fallback. Callers must handle nullptr.
    if (!Trim(item.Def().Dictionary).empty()) return dictionary.Find(item.Def().Dictionary);
    if (item.Kind() == TnParamKind::Empresa) return dictionary.Find("CODIGOEMPRESA");
    if (item.Kind() == TnParamKind::Estab) return dictionary.Find("CODIGOESTAB");
    return nullptr;
}

// Companies and branches are the suite's own registers and always checked; other codes when
// their entry names a register.
std::optional<Cadastro> CadastroOf(app::Context& context, const TnpqParamItem& item) {
    if (item.Kind() == TnParamKind::Empresa) return Cadastro{"EMPRESA", "CODIGOEMPRESA", false};
    if (item.Kind() == TnParamKind::Estab) return Cadastro{"ESTAB", "CODIGOESTAB", true};
    if (item.Kind() != TnParamKind::Inteiro) return std::nullopt;
    const TnDictionaryEntry* entry = EntryOf(context, item);
    if (!entry || Trim(entry->TabelaCadastro).empty()) return std::nullopt;
    return Cadastro{Trim(entry->TabelaCadastro), ColunaCadastro(*entry), entry->PorEmpresa};
}

} // namespace

// The company the run is about: the panel's single company item, else the user's current one.
std::optional<std::int64_t> EmpresaDoPainel(app::Context& context, const TnpqPowerParam& panel) {
    // The first filled, enabled, single company item in panel order decides.
    for (const TnpqParamItem* item : panel.Items())
        if (item->Kind() == TnParamKind::Empresa && !item->Def().Multiple && !item->IsEmpty() && item->Enabled())
            return item->AsInteger();
    // A company item that did not qualify above still blocks the fallback to the current company:
    // with companies 1 and 3 selected and 5 current, the answer is none, not 5.
    for (const TnpqParamItem* item : panel.Items())
        if (item->Kind() == TnParamKind::Empresa) return std::nullopt; // several companies, or none chosen
    const std::int64_t atual = StrToIntDef(context.GetGlobals().ExternalVar("gCodigoEmpresa"), 0);
    if (atual > 0) return atual;
    return std::nullopt;
}

namespace {

constexpr std::size_t TamanhoLote = 1000; // the engine takes at most 1,500 values in one list

[[noreturn]] void NaoCadastrado(app::Context& context, const TnpqParamItem& item, const std::string& codigo) {
    throw EnParam(item.Alias(), TextoNaoCadastrado(TituloParametro(context, item), codigo));
}

// The company item named by the item's EmpresaParam; nullptr when it names none.
const TnpqParamItem* EmpresaDoItem(const TnpqParamItem& item) {
    if (Trim(item.Def().EmpresaParam).empty()) return nullptr;
    const TnpqParamItem* outro = item.Panel().FindParam(Trim(item.Def().EmpresaParam));
    // A name that leads to an item of another kind counts as naming none.
    return outro && outro->Kind() == TnParamKind::Empresa ? outro : nullptr;
}

// A single code must exist. In a selection, each separate code must exist, while ranges only need
// one registered code among them all, and only when there are no separate codes.
void VerificarItem(app::Context& context, db::Database& db, const TnpqParamItem& item, const Cadastro& cadastro,
                   const std::optional<std::int64_t>& empresaPainel) {
    // Table and column names go into the SQL text, where they cannot be bound as parameters, so
    // they are validated before any query is composed.
    db::ValidarIdentificador(cadastro.Tabela);
    db::ValidarIdentificador(cadastro.Coluna);
    // A neutral start, so that later conditions can be appended even when no company applies.
    std::string where = "1=1";
    db::NamedParams params;
    bool porEmpresa = cadastro.PorEmpresa && empresaPainel.has_value();
    std::int64_t empresa = empresaPainel.value_or(0);
    if (const TnpqParamItem* dono = EmpresaDoItem(item)) {
        // The company item named by this item replaces the panel's company altogether: empty or
        // disabled means no company filter, a single one gives its code, a selection gives an
        // interval filter.
        porEmpresa = false;
        if (dono->IsEmpty() || !dono->Enabled()) {
            // every company
        } else if (!dono->Def().Multiple) {
            porEmpresa = cadastro.PorEmpresa;
            empresa = dono->AsInteger();
        } else if (cadastro.PorEmpresa) {
            // The selection was checked as the company item's own: digits and separators only.
            where += db::FilterInterval("CODIGOEMPRESA", dono->AsString());
        }
    }
    // This replaces the whole condition, which loses nothing: the interval filter above is added
    // only on a path where porEmpresa is false.
    if (porEmpresa) {
        where = "CODIGOEMPRESA = :CODIGOEMPRESA";
        params.push_back({"CODIGOEMPRESA", Value(static_cast<long long>(empresa))});
    }
    // The code is bound in a copy of the parameters, next to the company when there is one.
    if (!item.Def().Multiple) {
        db::NamedParams um = params;
        um.push_back({"OVEX$CODIGO", Value(static_cast<long long>(item.AsInteger()))});
        if (!db.PegarTemRegistro(cadastro.Tabela, "1", where + " and " + cadastro.Coluna + " = :OVEX$CODIGO", um))
            NaoCadastrado(context, item, std::to_string(item.AsInteger()));
        return;
    }
    // The selection's items are digits only (the item checked them): safe as literals.
    const std::vector<db::IntervaloItem> itens = db::LerIntervalo(item.AsString());
    std::vector<std::string> unicos;
    std::vector<std::string> faixas;
    // Codes 5 and 8 with the range 10 to 20 give unicos {5, 8} and one "between 10 and 20"
    // condition in faixas.
    for (const db::IntervaloItem& i : itens) {
        if (i.Ate.empty()) unicos.push_back(i.De);
        else faixas.push_back(fmt::format("{} between {} and {}", cadastro.Coluna, i.De, i.Ate));
    }
    bool algum = false;
    std::set<std::string> achados;
    // Registered codes are gathered batch by batch, and missing ones are looked for only after the
    // last batch. With 2,500 codes there are three queries, of 1,000, 1,000 and 500.
    for (std::size_t inicio = 0; inicio < unicos.size(); inicio += TamanhoLote) {
        const std::size_t fim = std::min(unicos.size(), inicio + TamanhoLote);
        std::vector<std::string> lote(unicos.begin() + std::ptrdiff_t(inicio), unicos.begin() + std::ptrdiff_t(fim));
        auto ds = db.ExecutarSQL(fmt::format("select distinct {0} from {1} where {2} and {0} in ({3})", cadastro.Coluna,
                                             cadastro.Tabela, where, Join(lote, ", ")),
                                 params);
        for (ds->First(); !ds->Eof(); ds->Next()) achados.insert(std::to_string(ds->Field(0).AsInteger()));
    }
    // The first code not found is the one named in the error. Getting through with at least one
    // code sets algum, which makes the ranges below unnecessary.
    for (const std::string& codigo : unicos) {
        if (!achados.count(codigo)) NaoCadastrado(context, item, codigo);
        algum = true;
    }
    // Stops at the first batch with a hit. For 10 to 20 and 30 to 40, a single registered 35 is
    // enough; with a registered 5 also selected, the ranges are not queried at all.
    for (std::size_t inicio = 0; inicio < faixas.size() && !algum; inicio += TamanhoLote) {
        const std::size_t fim = std::min(faixas.size(), inicio + TamanhoLote);
        std::vector<std::string> lote(faixas.begin() + std::ptrdiff_t(inicio), faixas.begin() + std::ptrdiff_t(fim));
        algum = db.PegarTemRegistro(cadastro.Tabela, "1", where + " and (" + Join(lote, " or ") + ")", params);
    }
    // Separate codes have either thrown or set algum by now, so this is reached by ranges without
    // a registered code or by a selection that yields no items.
    if (!algum)
        throw EnParam(item.Alias(), fmt::format("Campo \"{}\": nenhum código da seleção \"{}\" está cadastrado.",
                                                TituloParametro(context, item), item.AsString()));
}

} // namespace

// The item's own caption comes first, then the dictionary's, and Titulo() when both are blank.
std::string TituloParametro(app::Context& context, const TnpqParamItem& item) {
    if (!Trim(item.Caption()).empty()) return item.Caption();
    if (const TnDictionaryEntry* entry = EntryOf(context, item); entry && !Trim(entry->Caption).empty())
        return entry->Caption;
    return item.Titulo();
}

void AplicarFaixasDicionario(app::Context& context, TnpqPowerParam& panel) {
    for (TnpqParamItem* item : panel.Items()) {
        if (!IsInteger(item->Kind())) continue;
        const TnDictionaryEntry* entry = EntryOf(context, *item);
        if (!entry) continue;
        // The limits follow the declared storage type: Integer16 allows -32768 to 32767. With
        // another type, or without an entry, the item's range is left as it was.
        switch (entry->Type) {
        case TnDataType::Integer16:
            item->SetFaixa(std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
            break;
        case TnDataType::Integer32:
            item->SetFaixa(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
            break;
        case TnDataType::Integer64:
            item->SetFaixa(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
            break;
        default: break;
        }
    }
}

std::int64_t EmpresaLookupParametro(app::Context& context, const TnpqParamItem& item) {
    // A code unique only within its company (a branch, an account, a rule table) is picked among
    // the panel company's own rows.
    const TnDictionaryEntry* entry = EntryOf(context, item);
    if (!entry || item.Kind() == TnParamKind::Empresa) return 0;
    const std::vector<std::string> link = Split(entry->LookupLink, ';');
    bool porEmpresa = false;
    // The last name of the link is not examined: "CODIGOEMPRESA;CODIGOESTAB" makes the lookup
    // depend on the company, "CODIGOEMPRESA" alone does not.
    for (std::size_t i = 0; i + 1 < link.size(); ++i)
        if (SameText(Trim(link[i]), "CODIGOEMPRESA")) porEmpresa = true;
    // Zero stands for "no company", and FiltroLookupParametro then adds no company condition.
    if (!porEmpresa) return 0;
    if (const TnpqParamItem* dono = EmpresaDoItem(item)) {
        if (dono->IsEmpty() || !dono->Enabled()) return 0;
        // Of a selection of companies, the first one's rows.
        if (dono->Def().Multiple) {
            // A selection starting with the range 3 to 7 gives 3, its lower end.
            const std::vector<db::IntervaloItem> itens = db::LerIntervalo(dono->AsString());
            return itens.empty() ? 0 : StrToIntDef(itens.front().De, 0);
        }
        return dono->AsInteger();
    }
    return EmpresaDoPainel(context, item.Panel()).value_or(0);
}

std::string FiltroLookupParametro(app::Context& context, const TnpqParamItem& item) {
    std::vector<std::string> partes;
    if (const std::int64_t empresa = EmpresaLookupParametro(context, item); empresa > 0)
        partes.push_back(fmt::format("CODIGOEMPRESA = {}", empresa));
    // The parentheses keep an "or" inside LookupFilter from escaping the company condition:
    // company 3 with "A = 1 or B = 2" gives "CODIGOEMPRESA = 3 and (A = 1 or B = 2)". With neither
    // part the result is empty.
    if (!Trim(item.Def().LookupFilter).empty()) partes.push_back("(" + Trim(item.Def().LookupFilter) + ")");
    return Join(partes, " and ");
}

void AplicarListasDicionario(app::Context& context, TnpqPowerParam& panel) {
    for (TnpqParamItem* item : panel.Items()) {
        const TnParamKind kind = item->Kind();
        // Only single integer or text items take the dictionary's list, and an item's own Items
        // take precedence over it.
        if ((kind != TnParamKind::Inteiro && kind != TnParamKind::Texto) || item->Def().Multiple ||
            !Trim(item->Def().Items).empty())
            continue;
        const TnDictionaryEntry* entry = EntryOf(context, *item);
        if (!entry || Trim(entry->ComboItems).empty()) continue;
        std::vector<TnParamOpcao> opcoes;
        for (const TnComboItem& c : ParseComboItems(entry->ComboItems)) opcoes.push_back({c.Caption, c.Value});
        item->SetOpcoesDicionario(std::move(opcoes));
    }
}

void VerificarExistencia(app::Context& context, const TnpqPowerParam& panel) {
    db::Database* db = context.Database();
    // Without a connected database the check is skipped silently, not failed.
    if (!db || !db->Connected()) return;
    const std::optional<std::int64_t> empresa = EmpresaDoPainel(context, panel);
    // Companies go first because other items use their values as filters: a wrong company is then
    // reported as itself, not as a branch missing from it.
    std::vector<const TnpqParamItem*> itens;
    for (const TnpqParamItem* item : panel.Items())
        if (item->Kind() == TnParamKind::Empresa) itens.push_back(item);
    for (const TnpqParamItem* item : panel.Items())
        if (item->Kind() != TnParamKind::Empresa) itens.push_back(item);
    for (const TnpqParamItem* item : itens) {
        // Empty and disabled items pass, so a required value left blank is not reported here.
        if (item->IsEmpty() || !item->Enabled()) continue;
        if (const auto cadastro = CadastroOf(context, *item)) VerificarItem(context, *db, *item, *cadastro, empresa);
    }
}

} // namespace kestro
