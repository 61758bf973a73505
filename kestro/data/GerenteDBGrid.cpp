#include "kestro/data/GerenteDBGrid.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"

#include <fmt/format.h>

namespace kestro {

Value TnLinhaGrade::Valor(std::string_view campo) const {
    for (std::size_t i = 0; i < FCampos.size() && i < FValores.size(); ++i)
        if (SameText(FCampos[i], campo)) return FValores[i];
    return Value();
}

TnColunaGrid* TnGerenteDBGrid::Coluna(std::string_view campo) {
    for (TnColunaGrid& c : FColunas)
        if (SameText(c.Campo, campo)) return &c;
    return nullptr;
}

const TnColunaGrid* TnGerenteDBGrid::Coluna(std::string_view campo) const {
    return const_cast<TnGerenteDBGrid*>(this)->Coluna(campo);
}

TnColunaGrid& TnGerenteDBGrid::AddColuna(TnColunaGrid coluna) {
    if (Coluna(coluna.Campo)) throw Exception(fmt::format("A coluna \"{}\" já está na grade", coluna.Campo));
    FColunas.push_back(std::move(coluna));
    return FColunas.back();
}

void TnGerenteDBGrid::OcultarColunas(std::string_view campos) {
    for (const std::string& f : Split(campos, ';'))
        if (TnColunaGrid* c = Coluna(Trim(f))) c->Visivel = false;
}

void TnGerenteDBGrid::SetLegendas(std::string_view campo, std::string_view itens) {
    TnColunaGrid* c = Coluna(campo);
    if (!c) throw Exception(fmt::format("A coluna \"{}\" não está na grade", campo));
    c->Legendas.clear();
    for (const std::string& item : Split(itens, ';')) {
        const std::size_t igual = item.rfind('=');
        if (Trim(item).empty() || igual == std::string::npos) continue;
        c->Legendas[Trim(item.substr(igual + 1))] = Trim(item.substr(0, igual));
    }
}

std::string TnGerenteDBGrid::TextoLegenda(std::string_view campo, const std::string& texto) const {
    if (const TnColunaGrid* c = Coluna(campo))
        if (auto it = c->Legendas.find(texto); it != c->Legendas.end()) return it->second;
    return texto;
}

void TnGerenteDBGrid::SetColunasEditaveis(std::string_view campos) {
    const std::vector<std::string> names = Split(campos, ';');
    for (TnColunaGrid& c : FColunas) {
        c.Editavel = false;
        for (const std::string& n : names)
            if (SameText(Trim(n), c.Campo)) c.Editavel = true;
    }
}

void TnGerenteDBGrid::SetListaEscolha(std::string_view campo, std::vector<std::string> valores) {
    for (auto& [nome, lista] : FListasEscolha)
        if (SameText(nome, campo)) {
            lista = std::move(valores);
            return;
        }
    FListasEscolha.emplace_back(std::string(campo), std::move(valores));
}

const std::vector<std::string>* TnGerenteDBGrid::ListaEscolha(std::string_view campo) const {
    for (const auto& [nome, lista] : FListasEscolha)
        if (SameText(nome, campo) && !lista.empty()) return &lista;
    return nullptr;
}

bool TnGerenteDBGrid::PodeEditar(std::string_view campo) const {
    if (FReadOnly) return false;
    // Without columns of its own the grid shows the data set's fields, each as its field allows.
    const TnColunaGrid* c = Coluna(campo);
    if (!c && !FColunas.empty()) return false;
    bool anyMarked = false;
    for (const TnColunaGrid& x : FColunas) anyMarked = anyMarked || x.Editavel;
    if (anyMarked && !c->Editavel) return false;
    const TnField* f = FDataSet->FindField(campo);
    return f && !f->ReadOnly();
}

TnEstiloCelula TnGerenteDBGrid::Estilo(const TnLinhaGrade& linha, const TnColunaGrid& coluna) const {
    TnEstiloCelula estilo;
    if (FOnDrawDataCell) FOnDrawDataCell(linha, coluna, estilo);
    return estilo;
}

bool TnGerenteDBGrid::MostraValorNaLinhaTitulo(std::string_view campo) const {
    for (const std::string& c : FValorTitulo)
        if (SameText(c, campo)) return true;
    return false;
}

double TnGerenteDBGrid::Total(std::string_view campo) const {
    if (!FDataSet->Active()) return 0;
    const TnField& field = FDataSet->FieldByName(campo);
    const int index = field.Index();
    double total = 0;
    std::unique_ptr<TnClientDataSet> cursor = FDataSet->CloneCursor(true);
    for (cursor->First(); !cursor->Eof(); cursor->Next()) {
        const TnField& f = cursor->Fields(index);
        if (!f.IsNull()) total += f.AsFloat();
    }
    return total;
}

TnActAbrirCadastro TnGerenteDBGrid::AbrirCadastroAtual() const {
    if (!FDataSet->Active() || FDataSet->IsEmpty()) return {};
    if (!FAbrirLinha) return FAbrir;
    std::vector<std::string> campos;
    Values valores;
    for (int i = 0; i < FDataSet->FieldCount(); ++i) {
        campos.push_back(FDataSet->Fields(i).FieldName());
        valores.push_back(FDataSet->Fields(i).Value());
    }
    return FAbrirLinha(TnLinhaGrade(campos, valores, FDataSet->RecNo()));
}

bool TnGerenteDBGrid::AbrirLinhaAtual(app::Context& context) const {
    const TnActAbrirCadastro abrir = AbrirCadastroAtual();
    if (abrir.Vazio()) return false;
    app::NameValueList key;
    for (const std::string& f : abrir.Campos()) {
        // "CODIGOPATRIMONIOOBJCTB=CodigoItem": the register's field, from the grid's field of another name.
        const std::size_t igual = f.find('=');
        const std::string campo = igual == std::string::npos ? f : Trim(f.substr(0, igual));
        const std::string origem = igual == std::string::npos ? f : Trim(f.substr(igual + 1));
        key.emplace_back(campo, FDataSet->FieldByName(origem).Value());
    }
    return abrir.Abrir(context, key);
}

void ConfigurarGridFields(TnGerenteDBGrid& grid, bool somenteVisiveis) {
    TnClientDataSet& ds = grid.DataSet();
    std::vector<TnColunaGrid> colunas;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TnField& f = ds.Fields(i);
        if (somenteVisiveis && !f.Visible()) continue;
        TnColunaGrid c{.Campo = f.FieldName(), .Titulo = f.DisplayLabel()};
        if (const TnColunaGrid* old = grid.Coluna(f.FieldName())) {
            c.Largura = old->Largura;
            c.Editavel = old->Editavel;
            c.Visivel = old->Visivel;
        }
        colunas.push_back(std::move(c));
    }
    grid.Colunas() = std::move(colunas);
}

} // namespace kestro
