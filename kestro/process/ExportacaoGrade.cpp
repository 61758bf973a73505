/*
 * Copies a grid's columns, bands, groups and rows into a plain TnGradeExportada, then writes that
 * copy as CSV or XLSX. MontarGradeExportada is the step that reads the data set; the two writers
 * work from its result and share Faixas for the band spans and TextoCSV for the text of a cell.
 * The copy keeps a pointer to the grid's manager for the captions of codes, so the manager must
 * outlive the writing. Both writers go through a temporary file and confirm it as their last step.
 */
#include "kestro/process/ExportacaoGrade.h"

#include "kestro/core/Arquivo.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/AgrupamentoGrade.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"

#include <fmt/format.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace kestro {

int TnGradeExportada::LinhasDados() const {
    int n = 0;
    for (const TnLinhaExportada& l : Linhas) n += l.EhGrupo() ? 0 : 1;
    return n;
}

// Columns are chosen first, then every field of every row is copied, then AgruparLinhas puts rows
// and group lines in their final order. An inactive data set returns before any column is added,
// so the result has neither columns nor lines.
TnGradeExportada MontarGradeExportada(const TnGerenteDBGrid& gerente, const std::vector<std::string>& colunas,
                                      const std::vector<int>* ordem, bool todas,
                                      const std::vector<std::string>* agrupamento) {
    const TnClientDataSet& ds = gerente.DataSet();
    TnGradeExportada g;
    g.Gerente = &gerente;
    g.NiveisBandas = gerente.NiveisBandas();
    std::vector<int> indices;
    // Colunas and indices grow together: indices[k] is the field position, within a copied row, of
    // the value shown in column k.
    const auto addColuna = [&](const TnField& f, const std::string& titulo) {
        TnColunaExportada c{.Campo = f.FieldName(), .Titulo = titulo};
        if (const TnColunaGrid* col = gerente.Coluna(f.FieldName())) c.Formato = col->Formato;
        for (const TnBandaGrid* b : gerente.CaminhoBandas(f.FieldName())) c.Bandas.push_back({b->Nome, b->Caption});
        g.Colunas.push_back(std::move(c));
        indices.push_back(f.Index());
    };
    const auto titulo = [&](const TnField& f) {
        const TnColunaGrid* c = gerente.Coluna(f.FieldName());
        return c && !c->Titulo.empty() ? c->Titulo : f.DisplayLabel();
    };
    if (!ds.Active()) return g;
    if (!colunas.empty()) {
        // Names the data set does not have are skipped. A column asked for by name is taken even
        // when the grid marks it as not visible, since Visivel is tested only when no names are
        // given.
        for (const std::string& campo : colunas)
            if (const TnField* f = ds.FindField(campo)) addColuna(*f, titulo(*f));
    } else if (!gerente.Colunas().empty()) {
        // The grid's own columns when it has them, else the fields a grid shows.
        for (const TnColunaGrid& c : gerente.Colunas())
            if (c.Visivel)
                if (const TnField* f = ds.FindField(c.Campo)) addColuna(*f, titulo(*f));
    } else {
        for (int i = 0; i < ds.FieldCount(); ++i)
            if (ds.Fields(i).Visible()) addColuna(ds.Fields(i), ds.Fields(i).DisplayLabel());
    }
    // All fields are copied, not just the shown ones, so rows can be grouped by a field that has
    // no column in the file.
    std::vector<std::string> campos;
    for (int i = 0; i < ds.FieldCount(); ++i) campos.push_back(ds.Fields(i).FieldName());
    std::vector<Values> linhas;
    // The walk and the dropped range act on a cloned cursor, which leaves the current row and
    // range of the caller's data set as they were.
    std::unique_ptr<TnClientDataSet> cursor = ds.CloneCursor(true);
    if (todas) cursor->CancelRange();
    for (cursor->First(); !cursor->Eof(); cursor->Next()) {
        Values row;
        row.reserve(campos.size());
        for (std::size_t c = 0; c < campos.size(); ++c) row.push_back(cursor->Fields(int(c)).Value());
        linhas.push_back(std::move(row));
    }
    // The numbers in ordem count rows as the cursor walked them, from 0. Those outside the copy
    // are dropped: with 3 rows, {2, 5, 0} becomes {2, 0}.
    std::vector<int> validas;
    if (ordem)
        for (int l : *ordem)
            if (l >= 0 && l < int(linhas.size())) validas.push_back(l);
    // An empty ordem is still passed as an empty list; only a null one is passed on as nullptr.
    for (const TnLinhaAgrupada& a :
         AgruparLinhas(gerente, campos, linhas, agrupamento ? *agrupamento : gerente.Agrupamento(),
                       ordem ? &validas : nullptr)) {
        TnLinhaExportada linha;
        if (a.EhGrupo()) {
            // Two spaces for each level: a group at level 2 starts with four, one at level 0 with
            // none.
            linha.Grupo = std::string(std::size_t(a.Nivel) * 2, ' ') + a.Texto;
            for (const TnColunaExportada& c : g.Colunas) {
                Value total;
                // Totals are matched to columns by field name, case ignored. A column without one
                // gets a Null, so the line still has one value per column, which the writers'
                // at(c) needs.
                for (const auto& [campo, valor] : a.Totais)
                    if (SameText(campo, c.Campo)) total = Value(valor);
                linha.Valores.push_back(total);
            }
        } else {
            for (int i : indices) linha.Valores.push_back(linhas[std::size_t(a.Linha)][std::size_t(i)]);
        }
        g.Linhas.push_back(std::move(linha));
    }
    return g;
}

namespace {

// A quote inside the text is doubled and the whole field quoted: Rua "A"; 2 becomes "Rua ""A"";
// 2". Text with no separator, quote or line end comes back unchanged.
std::string CampoCSV(std::string texto) {
    if (texto.find_first_of(";\"\r\n") == std::string::npos) return texto;
    std::string out = "\"";
    for (char c : texto) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Counts the 0 and # marks right after the first point: "#,##0.00" gives 2, "0.0##" gives 3,
// "0000" gives 0. An empty format means 2, while a format without a point means none.
int Decimais(std::string_view formato) {
    const std::size_t ponto = formato.find('.');
    if (ponto == std::string_view::npos) return formato.empty() ? 2 : 0;
    int n = 0;
    for (std::size_t i = ponto + 1; i < formato.size() && (formato[i] == '0' || formato[i] == '#'); ++i) ++n;
    return n;
}

// A cell as the CSV carries it: the code's caption, the format's zeros for a code, plain numbers.
std::string TextoCSV(const TnGradeExportada& g, const TnColunaExportada& c, const Value& v) {
    if (v.IsNull()) return "";
    if (g.Gerente) {
        // A column with captions is settled here, before the type is looked at, so a coded integer
        // comes out as its caption and not as its number.
        const std::string legenda = g.Gerente->TextoCelula(c.Campo, v);
        const TnColunaGrid* col = g.Gerente->Coluna(c.Campo);
        if (col && !col->Legendas.empty()) return legenda;
    }
    switch (v.Type()) {
    case ValueType::Float: return FormatarValorBr(v.AsFloat(), c.Formato.empty() ? 2 : Decimais(c.Formato), false);
    case ValueType::Boolean: return v.AsBoolean() ? "Sim" : "Não";
    case ValueType::Integer: return c.Formato.empty() ? v.AsString() : FormatarCelula(v, c.Formato);
    default: return v.AsString();
    }
}

// The rows of bands as spans of columns: each band over the run of columns under it.
struct Faixa {
    // De and Ate are 0-based columns, both inside the span; Linha is the band level, 0 at the top.
    int Linha, De, Ate;
    std::string Caption;
};

std::vector<Faixa> Faixas(const TnGradeExportada& g) {
    std::vector<Faixa> out;
    for (int nivel = 0; nivel < g.NiveisBandas; ++nivel) {
        int c = 0;
        const int n = int(g.Colunas.size());
        while (c < n) {
            const auto& bandas = g.Colunas[std::size_t(c)].Bandas;
            // A column with fewer bands than this level gets no span here, and it also ends the
            // run of the columns before it.
            if (int(bandas.size()) <= nivel) {
                ++c;
                continue;
            }
            const std::string& nome = bandas[std::size_t(nivel)].Nome;
            int fim = c;
            // Neighbours join by band name, not caption. Names A, A, B at level 0 give the spans 0
            // to 1 and 2 to 2.
            while (fim + 1 < n && int(g.Colunas[std::size_t(fim + 1)].Bandas.size()) > nivel &&
                   g.Colunas[std::size_t(fim + 1)].Bandas[std::size_t(nivel)].Nome == nome)
                ++fim;
            out.push_back({nivel, c, fim, bandas[std::size_t(nivel)].Caption});
            c = fim + 1;
        }
    }
    return out;
}

} // namespace

void GravarGradeCSV(const TnGradeExportada& g, const std::string& arquivo) {
    TnArquivoTemporario saida(arquivo);
    // One row per level and one cell per column, blank except where a band starts: Vendas over
    // columns 1 to 3 of five is written ";Vendas;;;".
    std::vector<std::vector<std::string>> bandas(std::size_t(g.NiveisBandas), std::vector<std::string>(g.Colunas.size()));
    for (const Faixa& f : Faixas(g)) bandas[std::size_t(f.Linha)][std::size_t(f.De)] = f.Caption;
    std::vector<std::string> linha;
    for (const auto& nivel : bandas) {
        linha.clear();
        for (const std::string& t : nivel) linha.push_back(CampoCSV(t));
        saida.EscreverLinha(Join(linha, ";"));
    }
    linha.clear();
    for (const TnColunaExportada& c : g.Colunas) linha.push_back(CampoCSV(c.Titulo));
    saida.EscreverLinha(Join(linha, ";"));
    for (const TnLinhaExportada& l : g.Linhas) {
        linha.clear();
        for (std::size_t c = 0; c < g.Colunas.size(); ++c) {
            std::string texto = TextoCSV(g, g.Colunas[c], l.Valores.at(c));
            // The first column holds the group's text and its own total, if any, in one field:
            // "Filial 1" with 1234.5 gives "Filial 1 1234,50".
            if (l.EhGrupo() && c == 0) texto = l.Grupo + (texto.empty() ? "" : " " + texto);
            linha.push_back(CampoCSV(std::move(texto)));
        }
        saida.EscreverLinha(Join(linha, ";"));
    }
    // Comes last so that an exception while the lines are written leaves the file unconfirmed.
    saida.Confirmar();
}

namespace {

// Excel's number format for a column's display format.
std::string FormatoExcel(const TnColunaExportada& c, const Value& v) {
    if (v.Type() == ValueType::Date) return "dd/mm/yyyy";
    if (v.Type() == ValueType::DateTime) return "dd/mm/yyyy hh:mm:ss";
    if (c.Formato.empty()) return v.Type() == ValueType::Float ? "#,##0.00" : "0";
    const bool milhares = c.Formato.find(',') != std::string::npos;
    const int decimais = Decimais(c.Formato);
    // A format of zeros alone is a code's width and goes to Excel as it stands, so "0000" still
    // pads. Others are rebuilt from their thousands mark and decimals: "#,##0.000" stays the same,
    // "0.##" becomes "0.00".
    if (decimais == 0 && c.Formato.find_first_not_of('0') == std::string::npos) return c.Formato;
    return std::string(milhares ? "#,##0" : "0") + (decimais > 0 ? "." + std::string(std::size_t(decimais), '0') : "");
}

// Sheet names: at most 31 characters, none of []:*?/\ .
std::string NomePlanilha(std::string titulo) {
    for (char& ch : titulo)
        if (std::string_view("[]:*?/\\").find(ch) != std::string_view::npos) ch = ' ';
    titulo = std::string(CortarUtf8(Trim(titulo), 31));
    return titulo.empty() ? "Consulta" : titulo;
}

// Owns the libxlsxwriter workbook and its ".parcial" file. The final name is touched only by the
// rename in Confirmar; leaving by an exception before that removes the partial file.
class Planilha {
public:
    Planilha(const std::string& arquivo, DateTime criado) : FArquivo(arquivo), FTemp(arquivo + ".parcial") {
        FLivro = workbook_new(FTemp.c_str());
        if (!FLivro) throw Exception(fmt::format("Não foi possível criar o arquivo {}", arquivo));
        lxw_doc_properties propriedades{};
        propriedades.created = static_cast<time_t>(criado.Milliseconds() / 1000);
        workbook_set_properties(FLivro, &propriedades);
    }
    ~Planilha() {
        // Closing also writes the file, so the removal has to come after it.
        if (FLivro) workbook_close(FLivro);
        if (!FConfirmado) {
            std::error_code ec;
            std::filesystem::remove(FTemp, ec);
        }
    }
    lxw_workbook* Livro() { return FLivro; }
    // One format per combination of number format, bold and centring, reused for each cell that
    // asks for it. The workbook owns the formats, so the pointers are good only until it is
    // closed.
    lxw_format* Formato(const std::string& numero, bool negrito, bool centro) {
        const std::string chave = numero + (negrito ? "|b" : "") + (centro ? "|c" : "");
        auto it = FFormatos.find(chave);
        if (it != FFormatos.end()) return it->second;
        lxw_format* f = workbook_add_format(FLivro);
        if (!numero.empty()) format_set_num_format(f, numero.c_str());
        if (negrito) format_set_bold(f);
        if (centro) format_set_align(f, LXW_ALIGN_CENTER);
        return FFormatos[chave] = f;
    }
    void Confirmar() {
        const lxw_error erro = workbook_close(FLivro);
        // workbook_close frees the workbook even when it reports an error, so the pointer is
        // cleared before the check; otherwise the destructor would close it a second time.
        FLivro = nullptr;
        if (erro != LXW_NO_ERROR)
            throw Exception(fmt::format("Não foi possível gravar o arquivo {}: {}", FArquivo, lxw_strerror(erro)));
        std::error_code ec;
        std::filesystem::rename(FTemp, FArquivo, ec);
        if (ec) throw Exception(fmt::format("Não foi possível gravar o arquivo {}: {}", FArquivo, ec.message()));
        FConfirmado = true;
    }

private:
    std::string FArquivo, FTemp;
    lxw_workbook* FLivro = nullptr;
    std::map<std::string, lxw_format*> FFormatos;
    bool FConfirmado = false;
};

} // namespace

void GravarGradeXLSX(const TnGradeExportada& g, const std::string& arquivo, DateTime criado) {
    Planilha p(arquivo, criado);
    lxw_worksheet* folha = workbook_add_worksheet(p.Livro(), NomePlanilha(g.Titulo).c_str());
    if (!folha) throw Exception(fmt::format("Não foi possível criar o arquivo {}", arquivo));
    lxw_format* titulo = p.Formato("", true, true);
    std::vector<std::size_t> larguras(g.Colunas.size(), 8);
    // Widths start at 8 and stop at 60, with 2 to spare: a text of 30 gives 32, one of 100 gives
    // 60. The size is in bytes, so an accented letter counts as two in UTF-8.
    const auto medir = [&](std::size_t c, const std::string& texto) {
        larguras[c] = std::min<std::size_t>(60, std::max(larguras[c], texto.size() + 2));
    };
    for (const Faixa& f : Faixas(g)) {
        // libxlsxwriter does not merge a single cell, so a band over one column is written as a
        // plain string.
        if (f.De == f.Ate)
            worksheet_write_string(folha, lxw_row_t(f.Linha), lxw_col_t(f.De), f.Caption.c_str(), titulo);
        else
            worksheet_merge_range(folha, lxw_row_t(f.Linha), lxw_col_t(f.De), lxw_row_t(f.Linha), lxw_col_t(f.Ate),
                                  f.Caption.c_str(), titulo);
    }
    // Sheet rows count from 0: with two band levels the titles are on row 2 and the lines start on
    // row 3.
    lxw_row_t linha = lxw_row_t(g.NiveisBandas);
    for (std::size_t c = 0; c < g.Colunas.size(); ++c) {
        worksheet_write_string(folha, linha, lxw_col_t(c), g.Colunas[c].Titulo.c_str(), titulo);
        medir(c, g.Colunas[c].Titulo);
    }
    for (const TnLinhaExportada& l : g.Linhas) {
        ++linha;
        const bool negrito = l.EhGrupo();
        for (std::size_t c = 0; c < g.Colunas.size(); ++c) {
            const TnColunaExportada& col = g.Colunas[c];
            const Value& v = l.Valores.at(c);
            const lxw_col_t coluna = lxw_col_t(c);
            // Tested before Null values are skipped, or the group's text would be skipped with
            // them. It is not measured, so a long one does not widen the column.
            if (l.EhGrupo() && c == 0 && v.IsNull()) {
                worksheet_write_string(folha, linha, coluna, l.Grupo.c_str(), p.Formato("", true, false));
                continue;
            }
            const TnColunaGrid* gc = g.Gerente ? g.Gerente->Coluna(col.Campo) : nullptr;
            if (v.IsNull()) continue;
            // Captions go ahead of the numeric test, since a coded integer would otherwise be
            // written as a number.
            if (gc && !gc->Legendas.empty()) {
                const std::string texto = TextoCSV(g, col, v);
                worksheet_write_string(folha, linha, coluna, texto.c_str(), p.Formato("", negrito, false));
                medir(c, texto);
            } else if (v.IsNumeric()) {
                worksheet_write_number(folha, linha, coluna, v.AsFloat(), p.Formato(FormatoExcel(col, v), negrito, false));
                medir(c, TextoCSV(g, col, v));
            } else if (v.Type() == ValueType::Date || v.Type() == ValueType::DateTime) {
                // A plain date becomes a DateTime so that both kinds fill the same lxw_datetime.
                const DateTime t = v.Type() == ValueType::Date ? DateTime(v.AsDate()) : v.AsDateTime();
                const Date d = t.DateOf();
                lxw_datetime dt{d.Year(), d.Month(), d.Day(), t.Hour(), t.Minute(), double(t.Second())};
                worksheet_write_datetime(folha, linha, coluna, &dt, p.Formato(FormatoExcel(col, v), negrito, false));
                medir(c, "00/00/0000");
            } else {
                const std::string texto = TextoCSV(g, col, v);
                worksheet_write_string(folha, linha, coluna, texto.c_str(), p.Formato("", negrito, false));
                medir(c, texto);
            }
        }
    }
    // Set once all lines are written, when each width has reached its largest value.
    for (std::size_t c = 0; c < larguras.size(); ++c)
        worksheet_set_column(folha, lxw_col_t(c), lxw_col_t(c), double(larguras[c]), nullptr);
    p.Confirmar();
}

void GravarGrade(const TnGradeExportada& grade, const std::string& arquivo, DateTime criado) {
    const std::string extensao = std::filesystem::path(arquivo).extension().string();
    if (SameText(extensao, ".xlsx")) GravarGradeXLSX(grade, arquivo, criado);
    else GravarGradeCSV(grade, arquivo);
}

// Relies on the defaults of MontarGradeExportada: the manager's columns and grouping, every row,
// and any detail range dropped.
int GravarGradeCSV(const TnGerenteDBGrid& grade, const std::string& arquivo) {
    const TnGradeExportada g = MontarGradeExportada(grade);
    GravarGradeCSV(g, arquivo);
    return g.LinhasDados();
}

} // namespace kestro
