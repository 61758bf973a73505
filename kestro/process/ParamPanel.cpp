/*
 * Keeps the items in two structures: an owning list in declaration order and an alias map of raw
 * pointers into it, so lookups use the map while passes walk the list. Definitions come first,
 * then Concluir checks the names the enabling expressions read and evaluates the states. From then
 * on an added item, a changed value or a clearing of values evaluates them again. The expressions
 * read the values back through the panel itself, which is passed to them as their scope.
 */
#include "kestro/process/ParamPanel.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

#include <algorithm>
#include <climits>
#include <fmt/format.h>

namespace kestro {

TnpqParamItem& TnpqPowerParam::AddParam(TnParamDef def) {
    // The map ignores case, so an alias that differs from an existing one only in its capitals is
    // refused too.
    if (FByAlias.count(def.Alias))
        throw Exception(fmt::format("Parâmetro repetido no painel: {}", def.Alias));
    auto item = std::make_unique<TnpqParamItem>(*this, std::move(def));
    // Stays valid after the unique_ptr moves into the list and when the list grows, because the
    // item itself does not move on the heap.
    TnpqParamItem& ref = *item;
    // Runs before the item is stored, so a refused reference leaves the panel unchanged. Before
    // Concluir the check is put off, which lets an expression name a parameter declared later.
    if (FConcluido) CheckReferences(ref);
    FItems.push_back(std::move(item));
    FByAlias.emplace(ref.Alias(), &ref);
    if (FConcluido) AtualizarEstado();
    return ref;
}

TnpqParamItem* TnpqPowerParam::FindParam(std::string_view alias) const {
    auto it = FByAlias.find(alias);
    return it == FByAlias.end() ? nullptr : it->second;
}

TnpqParamItem& TnpqPowerParam::Param(std::string_view alias) const {
    if (TnpqParamItem* item = FindParam(alias)) return *item;
    throw Exception(fmt::format("Parâmetro não encontrado: {}", alias));
}

std::vector<TnpqParamItem*> TnpqPowerParam::Items() const {
    std::vector<TnpqParamItem*> items;
    items.reserve(FItems.size());
    for (const auto& item : FItems)
        items.push_back(item.get());
    // A negative Order sorts as INT_MAX, after the numbered items: orders 2, -1, 0 come out as 0,
    // 2, -1. The stable sort keeps items of equal order as they were declared.
    std::stable_sort(items.begin(), items.end(), [](const TnpqParamItem* a, const TnpqParamItem* b) {
        auto key = [](const TnpqParamItem* i) { return i->Def().Order < 0 ? INT_MAX : i->Def().Order; };
        return key(a) < key(b);
    });
    return items;
}

void TnpqPowerParam::CheckReferences(const TnpqParamItem& item) const {
    for (const std::string& name : item.EnabledExpression().Identifiers()) {
        // The item's own alias is compared separately because AddParam calls this before the item
        // is in the map.
        bool known = FindParam(name) != nullptr || SameText(name, item.Alias());
        if (!known)
            throw Exception(fmt::format("A expressão de habilitação do parâmetro {} cita um parâmetro que não existe: {}",
                                        item.Alias(), name));
    }
}

void TnpqPowerParam::Concluir() {
    for (const auto& item : FItems)
        CheckReferences(*item);
    // Reached only when no reference was refused; after a throw the panel is still in its
    // definition phase.
    FConcluido = true;
    AtualizarEstado();
}

void TnpqPowerParam::AtualizarEstado() {
    for (const auto& item : FItems) {
        const expr::Expression& expression = item->EnabledExpression();
        // An item without an expression keeps whatever enabled state it has.
        if (expression.IsEmpty()) continue;
        item->SetEnabledByExpr(FFunctions ? expression.EvaluateBool(*this, *FFunctions)
                                          : expression.EvaluateBool(*this));
    }
}

void TnpqPowerParam::Validar() const {
    // The first failure throws and ends the walk, so the user hears of one field at a time, the
    // topmost first.
    for (const TnpqParamItem* item : Items()) {
        if (item->Obrigatorio() && item->IsEmpty())
            throw EnParam(item->Alias(), fmt::format("Informe o campo \"{}\"", item->Titulo()));
        item->Validar();
    }
}

void TnpqPowerParam::LimparValores() {
    // Written straight to the field, so OnParamChange is not raised for each item; the states and
    // the redraw follow once, when all the values are gone.
    for (const auto& item : FItems)
        item->FValue = Value();
    if (FConcluido) AtualizarEstado();
    if (OnRedisplay) OnRedisplay(*this);
}

void TnpqPowerParam::Clear() {
    // The map goes first because its pointers refer to items the list is about to destroy.
    // References handed out by AddParam or Param end here as well, and a new set of definitions
    // needs its own Concluir.
    FByAlias.clear();
    FItems.clear();
    FConcluido = false;
}

void TnpqPowerParam::Changed(TnpqParamItem& item) {
    if (FConcluido) AtualizarEstado();
    if (OnParamChange) OnParamChange(*this, item);
    // Comes last so that the redraw also shows what the OnParamChange handler altered.
    if (OnRedisplay) OnRedisplay(*this);
}

void TnpqPowerParam::StateChanged() {
    if (OnRedisplay) OnRedisplay(*this);
}

void TnpqPowerParam::ParamExit(TnpqParamItem& item) {
    if (OnParamExit) OnParamExit(*this, item);
}

Value TnpqPowerParam::Get(std::string_view name) const {
    if (const TnpqParamItem* item = FindParam(name)) return item->GetValue();
    throw Exception(fmt::format("Parâmetro não encontrado: {}", name));
}

bool TnpqPowerParam::TryGet(std::string_view name, Value& out) const {
    const TnpqParamItem* item = FindParam(name);
    if (!item) return false;
    out = item->GetValue();
    return true;
}

void TnpqPowerParam::AddObjeto(std::string nome, TnObjetoPainel objeto) { FObjetos[std::move(nome)] = objeto; }

void TnpqPowerParam::RemoverObjeto(std::string_view nome) {
    if (auto it = FObjetos.find(nome); it != FObjetos.end()) FObjetos.erase(it);
}

TnObjetoPainel TnpqPowerParam::Objeto(std::string_view nome) const {
    auto it = FObjetos.find(nome);
    return it == FObjetos.end() ? TnObjetoPainel{} : it->second;
}

void TnpqPowerParam::AddAction(std::string nome, std::function<void()> acao) { FAcoes[std::move(nome)] = std::move(acao); }

bool TnpqPowerParam::TemAction(std::string_view nome) const { return FAcoes.find(nome) != FAcoes.end(); }

bool TnpqPowerParam::ExecutarAction(std::string_view nome) {
    auto it = FAcoes.find(nome);
    // A name registered with an empty function also gives false, since calling an empty
    // std::function would throw.
    if (it == FAcoes.end() || !it->second) return false;
    // The action may replace itself while it runs.
    const std::function<void()> acao = it->second;
    acao();
    return true;
}

} // namespace kestro
