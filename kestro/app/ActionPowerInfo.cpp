/*
 * Keeps the runner class name of an action kind in a context singleton and builds the readable
 * menu path of an action.
 */
#include "kestro/app/ActionPowerInfo.h"

#include "kestro/app/Context.h"
#include "kestro/app/MenuTree.h"
#include "kestro/core/Text.h"


namespace kestro::app {

void TnActionPowerInfo::Set(int kind, std::string className) {
    std::string name = Trim(className);
    // A blank name erases the entry, so Get then returns an empty string, as for a kind that was
    // never set.
    if (name.empty()) FRunners.erase(kind);
    else FRunners[kind] = std::move(name);
}

std::string TnActionPowerInfo::Get(int kind) const {
    auto it = FRunners.find(kind);
    return it == FRunners.end() ? std::string() : it->second;
}

void SetActionPowerInfo(Context& context, int kind, std::string className) {
    context.Singleton<TnActionPowerInfo>().Set(kind, std::move(className));
}

std::string GetActionPowerInfo(Context& context, int kind) { return context.Singleton<TnActionPowerInfo>().Get(kind); }

std::string GetMenuAction(const ActionList& actions, std::string_view actionName) {
    const TnAction* action = actions.FindByName(actionName);
    // Tried second: an action's own name wins over a class name.
    if (!action) action = actions.FindByClass(actionName);
    if (!action) return std::string(actionName);
    std::vector<std::string> parts;
    for (const auto& segment : SegmentosCategoria(action->Category)) parts.push_back(LerSegmento(segment).Caption);
    // A blank caption would end the path in a bare " > ", so the action's name stands in.
    parts.push_back(Trim(action->Caption).empty() ? action->Name : action->Caption);
    return Join(parts, " > ");
}

std::string GetMenuAction(Context& context, std::string_view actionName) {
    return GetMenuAction(context.Actions(), actionName);
}

} // namespace kestro::app
