/*
 * Keeps the last chosen text of each panel parameter, in one holder per name, and puts it back
 * into a later panel. Changes come in through ParamChange and go out through Restaurar; both turn
 * the alias to upper case, so a value is found again however the alias is cased.
 */
#include "pack/contabilizacao/ConfigParamContabilizarBem.h"

#include "kestro/app/Context.h"
#include "kestro/core/Text.h"
#include "kestro/process/ParamPanel.h"

namespace pack {

namespace {

struct Instancias {
    explicit Instancias(kestro::app::Context&) {}
    std::map<std::string, std::unique_ptr<TnUtilConfigParamContabilizarBem>> PorNome;
};

} // namespace

TnUtilConfigParamContabilizarBem& TnUtilConfigParamContabilizarBem::GetInstance(kestro::app::Context& context,
                                                                                std::string_view nome) {
    auto& todas = context.Singleton<Instancias>().PorNome;
    // The index creates an empty slot for a new name, filled on the next line. Nothing here erases
    // a slot, so the returned reference stays usable.
    auto& p = todas[kestro::UpperCase(nome)];
    if (!p) p = std::make_unique<TnUtilConfigParamContabilizarBem>();
    return *p;
}

void TnUtilConfigParamContabilizarBem::ParamChange(kestro::TnpqPowerParam&, kestro::TnpqParamItem& item) {
    FValores[kestro::UpperCase(item.Alias())] = item.AsString();
}

void TnUtilConfigParamContabilizarBem::Restaurar(kestro::TnpqPowerParam& painel) const {
    for (kestro::TnpqParamItem* item : painel.Items()) {
        auto it = FValores.find(kestro::UpperCase(item->Alias()));
        if (it == FValores.end()) continue;
        try {
            item->SetValue(it->second);
        } catch (const std::exception&) {
            // A value that no longer fits (a company removed since) is simply not offered.
        }
    }
}

} // namespace pack
