/*
 * Opens a register from a grid row: the instance comes from the context by class name, is
 * positioned by the key values and is then handed over to be shown.
 */
#include "kestro/app/ActAbrirCadastro.h"

#include "kestro/app/Context.h"
#include "kestro/app/DataModule.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

#include <fmt/format.h>

namespace kestro {

std::vector<std::string> TnActAbrirCadastro::Campos() const {
    std::vector<std::string> out;
    // "A; ;B" gives A and B; an entry such as "X=Y" comes back whole.
    for (const std::string& f : Split(KeyFields, ';'))
        if (!Trim(f).empty()) out.push_back(Trim(f));
    return out;
}

bool TnActAbrirCadastro::Abrir(app::Context& context, const app::NameValueList& key) const {
    if (!context.Classes().IsRegistered(ClassName))
        throw Exception(fmt::format("O cadastro \"{}\" não está disponível nesta instalação.", ClassName));
    TnDataModule& dm = context.CriarDM(ClassName, nullptr, Instance);
    dm.Preparar(key);
    return context.Apresentar(dm, false);
}

} // namespace kestro
