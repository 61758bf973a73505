#pragma once
// TnActAbrirCadastro: what a double click (or Ctrl+Enter) on a grid's row does where a grid offers
// it: the register of that row opens, positioned on it. The register is created by class name
// (its library may be missing: then nothing opens and Abrir says so), moved to the row by its key
// values (PrepararDM) and shown in its window.
//
//   TnActAbrirCadastro abrir{"TOvexDMPATBEM", "CODIGOBEM"};
//   abrir.Abrir(context, {{"CODIGOBEM", Value(42LL)}});
#include "kestro/app/ClassInfo.h"
#include "kestro/app/Export.h"

#include <string>
#include <vector>

namespace kestro::app {
class Context;
}

namespace kestro {

struct KESTRO_APP_API TnActAbrirCadastro {
    std::string ClassName{};  // the register to open ("TOvexDMPATBEM")
    std::string KeyFields{};  // its key fields, "CODIGOEMPRESA;CODIGOBEM", named as in the grid's data set;
                              // "CODIGOBEM=CodigoItem" takes the register's field from a grid field of another name
    std::string Instance{};   // the instance name given to CriarDM ("" : the shared one)

    bool Vazio() const { return ClassName.empty(); }
    std::vector<std::string> Campos() const;
    // Opens the register on the row with these key values. Throws kestro::Exception when the class
    // is not registered; false when the front end has no window to show it in.
    bool Abrir(app::Context& context, const app::NameValueList& key) const;
};

} // namespace kestro
