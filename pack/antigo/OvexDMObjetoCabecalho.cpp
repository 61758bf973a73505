/*
 * Keeps the date, quantity, value and description of one legacy item beside a register of rows
 * that belong to it, and shows them in the form's caption. The company and item keys drive
 * everything: they limit the rows loaded, lock the key fields and select the header read from the
 * database. Opened from the menu, or with item key 0, the register works without an item and shows
 * its plain caption.
 */
#include "pack/antigo/OvexDMObjetoCabecalho.h"

#include "kestro/app/Context.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"

#include <fmt/format.h>

namespace pack {

using kestro::Value;

TOvexDMObjetoCabecalho::TOvexDMObjetoCabecalho(kestro::app::Context& context,
                                               kestro::TnFormDefinition definition)
    : TnDMClientDataSet(context, std::move(definition)) {}

TOvexDMObjetoCabecalho::~TOvexDMObjetoCabecalho() = default;

std::string TOvexDMObjetoCabecalho::PegarVerificaSelecao() const {
    // The item is part of the selection only while the register shows one item.
    if (!FAcessoMenu && FCodigoPatrimonioObjCtb != 0) return "CodigoEmpresa;CodigoPatrimonioObjCtb";
    return "CodigoEmpresa";
}

// Reads the header for the current keys. The left join keeps an item whose object is not found,
// which then has an empty description.
void TOvexDMObjetoCabecalho::AtualizarCabecalho() {
    const std::unique_ptr<kestro::db::SQLDataSet> rows = GetContext().Db().ExecutarSQL(
        "select POC.DATALCTOPAT, POC.QUANTIDADE, POC.VALORPATRIMONIO, PO.DESCRPATRIMONIO from PATRIMONIOOBJCTB POC "
        "left join PATRIMONIOOBJ PO on PO.CODIGOEMPRESA = POC.CODIGOEMPRESA and PO.CODIGOPATRIMONIOOBJ = "
        "POC.CODIGOPATRIMONIOOBJ where POC.CODIGOEMPRESA = :CODIGOEMPRESA and POC.CODIGOPATRIMONIOOBJCTB = :ITEM",
        {{"CODIGOEMPRESA", FCodigoEmpresa}, {"ITEM", Value(static_cast<long long>(FCodigoPatrimonioObjCtb))}});
    // Four empty values stand in for an item not found, so the lines below need no separate path.
    const kestro::Values v = rows->RecordCount() > 0 ? rows->Row(0) : kestro::Values(4);
    if (!v[0].IsNull()) FDataLctoPat = v[0].AsDate();
    FQuantidade = int(v[1].AsInteger());
    FValorPatrimonio = v[2].AsFloat();
    FDescrPatrimonio = v[3].IsNull() ? std::string() : v[3].AsString();
    AtualizarCaption();
}

void TOvexDMObjetoCabecalho::CarregarCabecalhoDaLinha() {
    const kestro::TnClientDataSet& ds = const_cast<TOvexDMObjetoCabecalho*>(this)->nClientDataSet();
    const kestro::TnField& empresa = ds.FieldByName("CODIGOEMPRESA");
    const kestro::TnField& item = ds.FieldByName("CODIGOPATRIMONIOOBJCTB");
    // A row without both keys names no item, so the header stays as it is.
    if (empresa.IsNull() || item.IsNull()) return;
    // Moving between rows of the same item costs no query.
    if (int(empresa.AsInteger()) == FCodigoEmpresa && item.AsInteger() == FCodigoPatrimonioObjCtb) return;
    FCodigoEmpresa = int(empresa.AsInteger());
    FCodigoPatrimonioObjCtb = item.AsInteger();
    AtualizarCabecalho();
}

void TOvexDMObjetoCabecalho::FiltrarDados() {
    // The selection is set before the data is loaded, so that the load below already uses it. An
    // empty selection removes one left by an earlier item.
    if (!FAcessoMenu && FCodigoPatrimonioObjCtb != 0)
        SetVerificaSelecaoManual({{"CODIGOEMPRESA", Value(FCodigoEmpresa)},
                                  {"CODIGOPATRIMONIOOBJCTB", Value(static_cast<long long>(FCodigoPatrimonioObjCtb))}});
    else SetVerificaSelecaoManual({});
    if (Active()) Recarregar();
    else Open();
    // Opened for an item, its rows belong to that item.
    const bool porItem = !FAcessoMenu && FCodigoPatrimonioObjCtb != 0;
    EdEnabledField("CODIGOEMPRESA", !porItem);
    EdEnabledField("CODIGOPATRIMONIOOBJCTB", !porItem);
    AtualizarCaption();
}

void TOvexDMObjetoCabecalho::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    // The handler captures this object, so it must outlive the form's use of it.
    form.SetCloseQuery([this](kestro::ui::FormModel&) { return DoFormCloseQuery(); });
    // From the menu there is no item to wait for and the rows load at once; otherwise FiltrarDados
    // is left to be called once the item is known.
    if (FAcessoMenu) FiltrarDados();
}

void TOvexDMObjetoCabecalho::AtualizarCaption() {
    // The header can be read before a form exists; FiltrarDados sets the caption again later.
    if (!Form()) return;
    if (FAcessoMenu || FCodigoPatrimonioObjCtb == 0) {
        Form()->SetCaption(Caption());
        return;
    }
    // The header the rows are divided against, as the person needs it while typing them.
    std::string texto = fmt::format("{} - Item {}", Caption(), FCodigoPatrimonioObjCtb);
    if (!FDescrPatrimonio.empty()) texto += " " + FDescrPatrimonio;
    texto += fmt::format(" (Data {}, Quantidade {}, Valor {})", FDataLctoPat.FormatBr(), FQuantidade,
                         kestro::FormatarValorBr(FValorPatrimonio));
    Form()->SetCaption(texto);
}

} // namespace pack
