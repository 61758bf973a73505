/*
 * Adds the error list's action and works out two display fields of each row, the kind of origin
 * and the item, from fixed positions of its origin key.
 */
#include "OvexPk/antigo/contabilizacao/OvexDMListaErro.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Numbers.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Field.h"

namespace ovex {

void TOvexDMListaErro::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                        kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDMListaErro");
    a.Category = "Processos";
    a.Caption = "Lista de Erros";
    a.MenuIndex = 0;
    a.CriarMenu = false;
    a.SetControlaDireito(false);
}

// Eleven characters, a kind letter, then ten digits: a 'V' followed by 0000000042 gives "Venda"
// and 42. With an unknown letter both fields stay as the base left them.
void TOvexDMListaErro::nClientDataSetCalcFields(kestro::TnClientDataSet& ds) {
    TnDMListaErro::nClientDataSetCalcFields(ds);
    const std::string chave = ds.FieldByName("ChaveOrigem").AsString();
    // Keeps chave[11] in range, and substr(12) too, which may start right at the end of the text.
    if (chave.size() < 12) return;
    const char* origem = nullptr;
    switch (chave[11]) {
    case 'E': origem = "Encargo"; break;
    case 'B': origem = "Baixa Encargo"; break;
    case 'P': origem = "Perda"; break;
    case 'V': origem = "Venda"; break;
    case 'T': origem = "Transferência"; break;
    default: return;
    }
    ds.FieldByName("Origem").SetValue(origem);
    // The item's ten digits: a key whose item part is no number shows the kind alone.
    if (const auto item = kestro::ParseInteiroBr(chave.substr(12, 10))) ds.FieldByName("Chave").SetValue(*item);
}

KESTRO_REGISTER_CLASS(TOvexDMListaErro, Register)

} // namespace ovex
