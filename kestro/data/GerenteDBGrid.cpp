/*
 * Keeps the columns, bands, captions and edit rules of a grid over a data set, and works out what
 * each cell shows. ConfigurarGridFields rebuilds the columns from the data set's fields, carrying
 * over settings of columns already there and ordering them by band. Bands form a tree through
 * their parent names, so a parent has to be added before its children. Names are matched through
 * SameText, and most lookups are linear searches. Cell text comes from a column's captions first
 * and from its format otherwise.
 */
#include "kestro/data/GerenteDBGrid.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace kestro {

// The loop is bounded by the shorter list, so a name without a value is not read past the end. An
// unknown column gives Null, the same as a column holding Null.
Value TnLinhaGrade::Valor(std::string_view campo) const {
    for (std::size_t i = 0; i < FCampos.size() && i < FValores.size(); ++i)
        if (SameText(FCampos[i], campo)) return FValores[i];
    return Value();
}

// The pointer refers into the column list and must not be kept across AddColuna or a replacement
// of the columns.
TnColunaGrid* TnGerenteDBGrid::Coluna(std::string_view campo) {
    for (TnColunaGrid& c : FColunas)
        if (SameText(c.Campo, campo)) return &c;
    return nullptr;
}

// The cast only lets both overloads share one search; the other overload changes nothing.
const TnColunaGrid* TnGerenteDBGrid::Coluna(std::string_view campo) const {
    return const_cast<TnGerenteDBGrid*>(this)->Coluna(campo);
}

// The reference returned is good until the column list changes again.
TnColunaGrid& TnGerenteDBGrid::AddColuna(TnColunaGrid coluna) {
    if (Coluna(coluna.Campo)) throw Exception(fmt::format("A coluna \"{}\" já está na grade", coluna.Campo));
    FColunas.push_back(std::move(coluna));
    return FColunas.back();
}

void TnGerenteDBGrid::OcultarColunas(std::string_view campos) {
    for (const std::string& f : Split(campos, ';'))
        if (TnColunaGrid* c = Coluna(Trim(f))) c->Visivel = false;
}

// Replaces the column's captions, keyed by stored value: "Sim=1;Não=0" maps "1" to "Sim" and "0"
// to "Não". An item without "=" is skipped, and a repeated value keeps its last caption.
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

// Each column is cleared first, so the list given is the whole set and not an addition. An empty
// list leaves no column marked, which PodeEditar takes as no restriction by column.
void TnGerenteDBGrid::SetColunasEditaveis(std::string_view campos) {
    const std::vector<std::string> names = Split(campos, ';');
    for (TnColunaGrid& c : FColunas) {
        c.Editavel = false;
        for (const std::string& n : names)
            if (SameText(Trim(n), c.Campo)) c.Editavel = true;
    }
}

// An empty list is stored but has the effect of removing the choices, because ListaEscolha passes
// over empty ones.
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

// The grid's own read-only flag comes first, then the column marks, then the field. A column
// marked editable still cannot be edited when its field is read-only or absent from the data set.
bool TnGerenteDBGrid::PodeEditar(std::string_view campo) const {
    if (FReadOnly) return false;
    // Without columns of its own the grid shows the data set's fields, each as its field allows.
    const TnColunaGrid* c = Coluna(campo);
    if (!c && !FColunas.empty()) return false;
    bool anyMarked = false;
    for (const TnColunaGrid& x : FColunas) anyMarked = anyMarked || x.Editavel;
    // One marked column makes the marks exclusive. The pointer is null only when the grid has no
    // columns, and then nothing is marked, so it is not dereferenced.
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

// Sums the rows seen by a cloned cursor, which leaves the data set's current record where it is.
// Null cells are skipped, and a closed data set totals 0.
double TnGerenteDBGrid::Total(std::string_view campo) const {
    if (!FDataSet->Active()) return 0;
    const TnField& field = FDataSet->FieldByName(campo);
    // The name is resolved once and the clone's field is then fetched by position for each row.
    const int index = field.Index();
    double total = 0;
    std::unique_ptr<TnClientDataSet> cursor = FDataSet->CloneCursor(true);
    for (cursor->First(); !cursor->Eof(); cursor->Next()) {
        const TnField& f = cursor->Fields(index);
        if (!f.IsNull()) total += f.AsFloat();
    }
    return total;
}

// A row callback takes precedence over the fixed action, since the register to open may depend on
// the row's values. The row passed to it carries every field of the data set, not just the grid's
// columns.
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

// Returns false without opening anything when there is no action for the row. Otherwise the key is
// built in the order of the action's fields, with values from the current record.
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

// Columns are rebuilt in field order, so those whose field is gone, or hidden when only visible
// ones are wanted, disappear. Titles are taken afresh from the fields.
void ConfigurarGridFields(TnGerenteDBGrid& grid, bool somenteVisiveis, bool configuracao) {
    TnClientDataSet& ds = grid.DataSet();
    if (configuracao) {
        const TnGridSettings& cfg = ds.GridSettings();
        // Empty settings leave the grid's present bands alone. Old bands are removed first because
        // AddBanda refuses a repeated name, and the configured ones must list parents before
        // children.
        if (!cfg.Bandas.empty()) {
            grid.LimparBandas();
            for (const TnBandaGrid& b : cfg.Bandas) grid.AddBanda(b);
        }
        if (!cfg.Totais.empty()) grid.SetTotais(cfg.Totais);
    }
    std::vector<TnColunaGrid> colunas;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TnField& f = ds.Fields(i);
        if (somenteVisiveis && !f.Visible()) continue;
        TnColunaGrid c{.Campo = f.FieldName(), .Titulo = f.DisplayLabel(), .Formato = f.DisplayFormat()};
        // Looked up before the column list is replaced at the end; this is how widths, captions
        // and edit marks survive a rebuild. A format already set on the column wins over the
        // field's.
        if (const TnColunaGrid* old = grid.Coluna(f.FieldName())) {
            c.Largura = old->Largura;
            c.Editavel = old->Editavel;
            c.Visivel = old->Visivel;
            c.Legendas = old->Legendas;
            if (!old->Formato.empty()) c.Formato = old->Formato;
            c.Personalizavel = old->Personalizavel;
        }
        colunas.push_back(std::move(c));
    }
    if (!grid.Bandas().empty()) {
        // The columns in their bands' order, band by band as drawn; those in no band after them.
        std::vector<TnColunaGrid> ordenadas;
        // Marks columns already moved out. A field listed in two bands stays with the first, and
        // the test on the mark comes before the name is read from a moved column.
        std::vector<bool> usada(colunas.size(), false);
        for (const TnBandaGrid& b : grid.Bandas())
            for (const std::string& campo : b.Campos)
                for (std::size_t i = 0; i < colunas.size(); ++i)
                    if (!usada[i] && SameText(colunas[i].Campo, campo)) {
                        usada[i] = true;
                        ordenadas.push_back(std::move(colunas[i]));
                    }
        for (std::size_t i = 0; i < colunas.size(); ++i)
            if (!usada[i]) ordenadas.push_back(std::move(colunas[i]));
        colunas = std::move(ordenadas);
    }
    grid.Colunas() = std::move(colunas);
}

TnBandaGrid* TnGridSettings::Banda(const std::string& nome) {
    for (TnBandaGrid& b : Bandas)
        if (SameText(b.Nome, nome)) return &b;
    return nullptr;
}

// Captions are matched against the value as text, with floats written by FloatToStrBr. Null never
// takes a caption, and a value without one falls back to the column's format.
std::string TnGerenteDBGrid::TextoCelula(std::string_view campo, const Value& valor) const {
    const TnColunaGrid* c = Coluna(campo);
    if (c && !c->Legendas.empty() && !valor.IsNull()) {
        const std::string texto = valor.Type() == ValueType::Float ? FloatToStrBr(valor.AsFloat()) : valor.AsString();
        if (auto it = c->Legendas.find(texto); it != c->Legendas.end()) return it->second;
    }
    return FormatarCelula(valor, c ? c->Formato : std::string());
}

// With bands A, A1 (child of A) and B, adding A2 under A gives A, A1, A2, B. A band without a
// parent goes at the end. The reference returned is valid until the band list changes.
TnBandaGrid& TnGerenteDBGrid::AddBanda(TnBandaGrid banda) {
    if (Banda(banda.Nome)) throw Exception(fmt::format("A banda \"{}\" já está na grade", banda.Nome));
    if (!banda.Pai.empty() && !Banda(banda.Pai))
        throw Exception(fmt::format("A banda \"{}\" não está na grade", banda.Pai));
    // A band sits right after the last band of its parent's, so each row reads left to right.
    auto pos = FBandas.end();
    if (!banda.Pai.empty()) {
        for (auto it = FBandas.begin(); it != FBandas.end(); ++it) {
            const TnBandaGrid* p = &*it;
            bool dentro = false;
            // Climbs from the band through its ancestors to see whether it lies under the new
            // band's parent. The cap of 64 steps ends the climb even if the parent names form a
            // loop.
            for (int guarda = 0; p && guarda < 64; ++guarda) {
                if (SameText(p->Nome, banda.Pai)) dentro = true;
                p = p->Pai.empty() ? nullptr : Banda(p->Pai);
            }
            // Later matches overwrite earlier ones, leaving the position after the last band of
            // the parent's subtree.
            if (dentro) pos = it + 1;
        }
    }
    return *FBandas.insert(pos, std::move(banda));
}

const TnBandaGrid* TnGerenteDBGrid::Banda(std::string_view nome) const {
    for (const TnBandaGrid& b : FBandas)
        if (SameText(b.Nome, nome)) return &b;
    return nullptr;
}

void TnGerenteDBGrid::SetCaptionBanda(std::string_view nome, std::string caption) {
    for (TnBandaGrid& b : FBandas)
        if (SameText(b.Nome, nome)) {
            b.Caption = std::move(caption);
            return;
        }
    throw Exception(fmt::format("A banda \"{}\" não está na grade", nome));
}

// When several bands list the same column, the first in band order owns it.
const TnBandaGrid* TnGerenteDBGrid::BandaDaColuna(std::string_view campo) const {
    for (const TnBandaGrid& b : FBandas)
        for (const std::string& c : b.Campos)
            if (SameText(c, campo)) return &b;
    return nullptr;
}

// Climbs from the column's own band and inserts each parent at the front, so the result runs from
// outermost to innermost. It is empty for a column in no band, and stops at a parent that does not
// exist.
std::vector<const TnBandaGrid*> TnGerenteDBGrid::CaminhoBandas(std::string_view campo) const {
    std::vector<const TnBandaGrid*> caminho;
    for (const TnBandaGrid* b = BandaDaColuna(campo); b && caminho.size() < 64; b = b->Pai.empty() ? nullptr : Banda(b->Pai))
        caminho.insert(caminho.begin(), b);
    return caminho;
}

// The deepest path among the columns sets the number of header rows. Bands that hold no column
// still count as one row.
int TnGerenteDBGrid::NiveisBandas() const {
    int niveis = 0;
    for (const TnColunaGrid& c : FColunas) niveis = std::max(niveis, int(CaminhoBandas(c.Campo).size()));
    if (niveis == 0 && !FBandas.empty()) niveis = 1;
    return niveis;
}

// Discards the existing bands and lists the columns visible at this moment; a column shown later
// is not added to the band by itself.
void TnGerenteDBGrid::BandaUnica() {
    FBandas.clear();
    TnBandaGrid banda{.Nome = "bandColunas"};
    for (const TnColunaGrid& c : FColunas)
        if (c.Visivel) banda.Campos.push_back(c.Campo);
    FBandas.push_back(std::move(banda));
}

// Null is shown as nothing. A format applies to numbers only; without one, floats get two decimals
// and booleans become Sim or Não.
std::string FormatarCelula(const Value& valor, std::string_view formato) {
    if (valor.IsNull()) return "";
    const std::string f = Trim(formato);
    if (f.empty() || !valor.IsNumeric()) {
        if (valor.Type() == ValueType::Float) return FormatarValorBr(valor.AsFloat(), 2);
        if (valor.Type() == ValueType::Boolean) return valor.AsBoolean() ? "Sim" : "Não";
        return valor.AsString();
    }
    const std::size_t ponto = f.find('.');
    int decimais = 0;
    // Counts the digit marks right after the point: "###,###,##0.00" gives 2 decimals, and its
    // comma turns on thousands separators.
    if (ponto != std::string::npos)
        for (std::size_t i = ponto + 1; i < f.size() && (f[i] == '0' || f[i] == '#'); ++i) ++decimais;
    const bool milhares = f.find(',') != std::string::npos;
    if (decimais == 0 && valor.Type() != ValueType::Float) {
        // "00": the integer padded with zeros to the format's width.
        const std::string inteiro = std::to_string(valor.AsInteger());
        const std::size_t zeros = std::size_t(std::count(f.begin(), f.end(), '0'));
        const bool negativo = !inteiro.empty() && inteiro[0] == '-';
        std::string digitos = negativo ? inteiro.substr(1) : inteiro;
        // The sign is set aside so that it takes no part in the width: with "000", 7 becomes "007"
        // and -7 becomes "-007". Longer numbers are never cut.
        if (digitos.size() < zeros) digitos.insert(0, zeros - digitos.size(), '0');
        return (negativo ? "-" : "") + digitos;
    }
    return FormatarValorBr(valor.AsFloat(), decimais, milhares);
}

// Keeps ASCII letters and digits, replaces listed accented letters by their plain form and drops
// the rest: "Descrição do Item" becomes "DescricaodoItem". A caption with nothing to keep gives an
// empty name.
std::string NomeDeCaption(std::string_view caption) {
    static const std::pair<const char*, char> acentos[] = {
        {"á", 'a'}, {"à", 'a'}, {"â", 'a'}, {"ã", 'a'}, {"ä", 'a'}, {"é", 'e'}, {"ê", 'e'}, {"è", 'e'},
        {"í", 'i'}, {"ì", 'i'}, {"î", 'i'}, {"ó", 'o'}, {"ô", 'o'}, {"õ", 'o'}, {"ò", 'o'}, {"ö", 'o'},
        {"ú", 'u'}, {"ù", 'u'}, {"û", 'u'}, {"ü", 'u'}, {"ç", 'c'}, {"Á", 'A'}, {"À", 'A'}, {"Â", 'A'},
        {"Ã", 'A'}, {"É", 'E'}, {"Ê", 'E'}, {"Í", 'I'}, {"Ó", 'O'}, {"Ô", 'O'}, {"Õ", 'O'}, {"Ú", 'U'},
        {"Ç", 'C'}};
    std::string nome;
    for (std::size_t i = 0; i < caption.size();) {
        // The unsigned cast is needed because isalnum is undefined for negative values, which
        // bytes of UTF-8 letters can be where char is signed.
        const unsigned char c = static_cast<unsigned char>(caption[i]);
        if (std::isalnum(c) && c < 0x80) {
            nome += char(c);
            ++i;
            continue;
        }
        bool achou = false;
        for (const auto& [acento, letra] : acentos) {
            const std::string_view a(acento);
            // An accented letter spans several bytes, so the whole sequence is compared and
            // skipped at once. Bytes outside the table are passed over one at a time.
            if (caption.substr(i, a.size()) == a) {
                nome += letra;
                i += a.size();
                achou = true;
                break;
            }
        }
        if (!achou) ++i;
    }
    return nome;
}

} // namespace kestro
