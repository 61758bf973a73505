#pragma once
// Runner classes of action kinds (10 = saved custom consultations) and the menu path of an action.
// A kind's runner is kept by class name in the context, so it outlives the plug-in that set it:
// the class is looked up by name when an action of that kind runs.
#include "kestro/app/Export.h"

#include <map>
#include <string>
#include <string_view>

namespace kestro::app {

class ActionList;
class Context;

inline constexpr int ActionKindConsultaPersonalizada = 10;

class KESTRO_APP_API TnActionPowerInfo {
public:
    explicit TnActionPowerInfo(Context&) {}
    void Set(int kind, std::string className);
    // Empty when no runner is set for the kind.
    std::string Get(int kind) const;

private:
    std::map<int, std::string> FRunners;
};

// Sets (or replaces) the runner class of an action kind; an empty name removes it.
KESTRO_APP_API void SetActionPowerInfo(Context& context, int kind, std::string className);
KESTRO_APP_API std::string GetActionPowerInfo(Context& context, int kind);

// "Cadastros > Bem > Cadastro de Bens": the action's menu path (category segments without their
// ordering numbers, then the caption). The action is found by name or by the class it opens;
// an unknown action gives the name as written.
KESTRO_APP_API std::string GetMenuAction(const ActionList& actions, std::string_view actionName);
KESTRO_APP_API std::string GetMenuAction(Context& context, std::string_view actionName);

} // namespace kestro::app
