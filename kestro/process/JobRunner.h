#pragma once
// Job mode: one process run by class name without a window, its parameters given by alias, its
// message tree printed.
#include "kestro/app/Export.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kestro::app {
class Context;
}

namespace kestro {

class TnMsgTree;
class TnMsgLista;

// Switches job mode on (EhExecutorJobs), creates the process by name, sets each parameter, runs it
// as the framework does and prints to `out` its message tree, one line per node indented two
// blanks per depth ("  ERRO: texto"), then its plain list and whatever the job-mode interface
// answered on its own. Gives 0 when no error line was written, 1 when one was (or the run was
// aborted, or a value was missing or refused by its parameter: an error line on `out`), 2 when the
// process could not run: unknown class, a class that is no process, one a person finishes in its
// window (SoPelaJanela), unknown alias, or a failure outside the run; the reason goes to `err`.
// Without a user interface in the context, a job-mode one answers for the time of the run.
KESTRO_APP_API int ExecutarJob(app::Context& ctx, const std::string& className,
                               const std::vector<std::pair<std::string, std::string>>& params, std::ostream& out,
                               std::ostream& err);

// "Ovex --job CLASS --help": one line per visible parameter with its alias, caption, kind (with
// the form its value takes), whether it is required, and its default. 0, or 2 for an unknown class.
KESTRO_APP_API int ImprimirParametrosJob(app::Context& ctx, const std::string& className, std::ostream& out,
                                         std::ostream& err);

// The lines as ExecutarJob prints them.
KESTRO_APP_API void ImprimirMsgTree(const TnMsgTree& tree, std::ostream& out);
KESTRO_APP_API void ImprimirMsgLista(const TnMsgLista& lista, std::ostream& out);

} // namespace kestro
