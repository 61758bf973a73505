#pragma once
// The parameter panel of a process (npqPowerParam): its items in panel order, found by alias
// without regard to case, the checks ValidarDado runs, the enabling expressions re-evaluated after
// every change, and the panel's events. It is also the scope those expressions read.
#include "kestro/app/Export.h"
#include "kestro/expr/FunctionRegistry.h"
#include "kestro/core/Text.h"
#include "kestro/expr/Scope.h"
#include "kestro/process/ParamItem.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {

class TnClientDataSet;
class TnpqPowerParam;

// What the panel's dictionary holds under a name: a data set, or a panel (the process's own, for
// the form that reads its items). Not owned.
struct TnObjetoPainel {
    TnClientDataSet* DataSet = nullptr;
    TnpqPowerParam* Painel = nullptr;
};

class KESTRO_APP_API TnpqPowerParam : public expr::Scope {
public:
    using Event = std::function<void(TnpqPowerParam&, TnpqParamItem&)>;

    explicit TnpqPowerParam(std::string caption = {}) : FCaption(std::move(caption)) {}
    TnpqPowerParam(const TnpqPowerParam&) = delete;
    TnpqPowerParam& operator=(const TnpqPowerParam&) = delete;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(std::string caption) { FCaption = std::move(caption); }

    // Throws kestro::Exception for an alias already on the panel, and for what TnpqParamItem refuses.
    TnpqParamItem& AddParam(TnParamDef def);
    // An unknown alias is a kestro::Exception naming it.
    TnpqParamItem& Param(std::string_view alias) const;
    TnpqParamItem* FindParam(std::string_view alias) const;
    // In panel order: by Order, then as declared.
    std::vector<TnpqParamItem*> Items() const;
    std::size_t Count() const { return FItems.size(); }

    // After the definitions: every name an enabling expression reads must be a parameter; then the
    // states are evaluated. Items added later are checked as they come.
    void Concluir();
    // Required items that are enabled must be filled (EnParam "Informe o campo ..."), then each
    // item's own check, in panel order.
    void Validar() const;
    void AtualizarEstado();
    // Every item emptied (remembered values dropped), without events.
    void LimparValores();
    void Clear();

    // The front end calls this when the focus leaves an item.
    void ParamExit(TnpqParamItem& item);
    // Functions reachable through EXTERNO in enabling expressions; not owned.
    void SetFunctions(const expr::FunctionRegistry* functions) { FFunctions = functions; }

    // --- what a process hands its form, and what the form offers back, by name (case ignored)
    // Adds or replaces the entry ("dataset", "npqPowerParam", "cdsCentroCusto").
    void AddObjeto(std::string nome, TnObjetoPainel objeto);
    void RemoverObjeto(std::string_view nome);
    // Empty when there is no such entry.
    TnObjetoPainel Objeto(std::string_view nome) const;
    TnClientDataSet* ObjetoDataSet(std::string_view nome) const { return Objeto(nome).DataSet; }
    // An action of the form the process runs by name after its work ("ActReconfigurarBandas").
    void AddAction(std::string nome, std::function<void()> acao);
    bool TemAction(std::string_view nome) const;
    // False when there is no such action (a process run without its form).
    bool ExecutarAction(std::string_view nome);

    Event OnParamChange; // after a value changed and the states were evaluated again
    Event OnParamExit;
    // For the front end: something on the panel changed (value or state); redraw.
    std::function<void(TnpqPowerParam&)> OnRedisplay;

    // expr::Scope: a parameter's value, Null when unfilled.
    Value Get(std::string_view name) const override;
    bool Has(std::string_view name) const override { return FindParam(name) != nullptr; }
    bool TryGet(std::string_view name, Value& out) const override;

private:
    friend class TnpqParamItem;
    void Changed(TnpqParamItem& item);
    void StateChanged();
    void CheckReferences(const TnpqParamItem& item) const;

    std::string FCaption;
    std::vector<std::unique_ptr<TnpqParamItem>> FItems; // as declared
    std::map<std::string, TnpqParamItem*, kestro::NoCaseLess> FByAlias;
    const expr::FunctionRegistry* FFunctions = nullptr;
    bool FConcluido = false;
    std::map<std::string, TnObjetoPainel, kestro::NoCaseLess> FObjetos;
    std::map<std::string, std::function<void()>, kestro::NoCaseLess> FAcoes;
};

} // namespace kestro
