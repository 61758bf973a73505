/*
 * Lays out records as lines of fixed-width or delimited fields and writes them to a file through
 * event handlers. The calls go in order: IniciarArquivo opens a temporary file, ProcessarArquivo
 * asks the handlers for one record after another and writes each, and FinalizarArquivo puts the
 * file in place. A record keeps its fields and their values in two parallel lists, matched by
 * index. When a handler or a value throws, the unconfirmed file stays held until the next start or
 * destruction, and the target is not replaced.
 */
#include "kestro/core/GeneratorFile.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"

#include <fmt/format.h>

#include <cmath>

namespace kestro {

namespace {

std::string FormatarData(const Value& v, const std::string& format) {
    Date d = v.AsDate();
    // YYYY must go before YY, which would otherwise match it twice and turn 2024 into "2424".
    // Replaced parts are digits, so later steps cannot match them. With "YYMMDD", 05/03/2024 gives
    // "240305".
    std::string out = ReplaceAll(format, "YYYY", fmt::format("{:04}", d.Year()));
    out = ReplaceAll(out, "YY", fmt::format("{:02}", d.Year() % 100));
    out = ReplaceAll(out, "MM", fmt::format("{:02}", d.Month()));
    return ReplaceAll(out, "DD", fmt::format("{:02}", d.Day()));
}

std::string FormatarNumero(const TnCampoArquivo& campo, double x) {
    if (!std::isfinite(x)) throw Exception(fmt::format("Valor inválido no campo {} do arquivo", campo.Nome));
    int decimals = campo.Decimais;
    // A Moeda field with no decimals set gets two, so its amounts are never written as whole
    // numbers; that needs a Numerico field.
    if (campo.Tipo == TnTipoCampoArquivo::Moeda && decimals == 0) decimals = 2;
    std::string text = FmtDecimalPonto(x, decimals);
    if (decimals > 0) text = ReplaceAll(text, ".", std::string(1, campo.SeparadorDecimal));
    return text;
}

[[noreturn]] void NaoCabe(const TnCampoArquivo& campo, const std::string& text) {
    throw Exception(fmt::format("O valor \"{}\" não cabe nas {} posições do campo {} do arquivo", text, campo.Tamanho,
                                campo.Nome));
}

// Brings a value to the field's width, measured by Utf8Length and not in bytes. A width of 0
// leaves the value at its own length. By default text is aligned left and the other types right.
// An amount of 1234.5 with two decimals takes seven positions, so a field of six throws.
std::string Preencher(const TnCampoArquivo& campo, std::string text, bool numeric) {
    const std::size_t width = std::size_t(campo.Tamanho);
    const std::size_t len = Utf8Length(text);
    if (width == 0 || len == width) return text;
    bool right = campo.Alinhamento == TnAlinhamentoCampo::Direita ||
                 (campo.Alinhamento == TnAlinhamentoCampo::Padrao && campo.Tipo != TnTipoCampoArquivo::Texto);
    if (len > width) {
        // A number or a date cut would be another value: refused. A text keeps its beginning.
        if (numeric || campo.Tipo == TnTipoCampoArquivo::Data) NaoCabe(campo, text);
        return PreencherDireita(text, width, campo.Preenchimento);
    }
    if (!right) return PreencherDireita(text, width, campo.Preenchimento);
    // Zeros go between the sign and the digits: -0012,50, never 00-12,50.
    if (numeric && campo.Preenchimento == '0' && !text.empty() && text[0] == '-')
        return "-" + std::string(width - len, '0') + text.substr(1);
    return PreencherEsquerda(text, width, campo.Preenchimento);
}

} // namespace

void TnRegistroArquivo::AddCampo(TnCampoArquivo campo) {
    if (Trim(campo.Nome).empty()) throw Exception("Campo do arquivo sem nome");
    // Names are compared as IndexOf compares them, so a lookup can match one field only.
    for (const auto& c : FCampos)
        if (SameText(c.Nome, campo.Nome)) throw Exception(fmt::format("Campo {} repetido no arquivo", campo.Nome));
    if (campo.Tamanho < 0 || campo.Decimais < 0)
        throw Exception(fmt::format("Tamanho ou decimais inválidos no campo {} do arquivo", campo.Nome));
    FCampos.push_back(std::move(campo));
    // Every field gets its value slot here, which keeps the two lists the same length.
    FValores.emplace_back();
}

std::size_t TnRegistroArquivo::IndexOf(std::string_view nome) const {
    for (std::size_t i = 0; i < FCampos.size(); ++i)
        if (SameText(FCampos[i].Nome, nome)) return i;
    throw Exception(fmt::format("Campo {} não existe no registro do arquivo", nome));
}

void TnRegistroArquivo::SetValue(std::string_view nome, Value value) { FValores[IndexOf(nome)] = std::move(value); }

const Value& TnRegistroArquivo::GetValue(std::string_view nome) const { return FValores[IndexOf(nome)]; }

void TnRegistroArquivo::Limpar() {
    for (auto& v : FValores) v = Value();
}

std::string TnRegistroArquivo::Montar(std::string_view delimitador) const {
    std::vector<std::string> parts;
    parts.reserve(FCampos.size());
    for (std::size_t i = 0; i < FCampos.size(); ++i) {
        const TnCampoArquivo& campo = FCampos[i];
        const Value& v = FValores[i];
        std::string text;
        // A null value stays an empty text and is not treated as numeric, yet it is still padded:
        // a number field of width 5 filled with "0" comes out as "00000".
        bool numeric = false;
        if (!v.IsNull()) {
            switch (campo.Tipo) {
            case TnTipoCampoArquivo::Texto: text = v.AsString(); break;
            case TnTipoCampoArquivo::Numerico:
            case TnTipoCampoArquivo::Moeda:
                // Text that does not read as a number is refused before AsFloat is asked for it,
                // so the message can name the field.
                if (!v.IsNumeric() && !ParseValorBr(v.AsString()))
                    throw Exception(fmt::format("O valor \"{}\" do campo {} do arquivo não é um número", v.AsString(),
                                                campo.Nome));
                text = FormatarNumero(campo, v.AsFloat());
                numeric = true;
                break;
            case TnTipoCampoArquivo::Data: text = FormatarData(v, campo.FormatoData); break;
            }
        }
        // A delimiter or a line end inside a value would shift every field after it.
        if ((!delimitador.empty() && text.find(delimitador) != std::string::npos) ||
            text.find_first_of("\r\n") != std::string::npos)
            throw Exception(fmt::format("O valor \"{}\" do campo {} contém o separador ou uma quebra de linha",
                                        text, campo.Nome));
        parts.push_back(Preencher(campo, std::move(text), numeric));
    }
    return Join(parts, delimitador);
}

TGeneratorFile::~TGeneratorFile() = default;

std::string TGeneratorFile::CaminhoArquivo() const {
    if (FDiretorio.empty()) return FNomeArquivo;
    std::string dir = FDiretorio;
    if (dir.back() != '/' && dir.back() != '\\') dir += '/';
    return dir + FNomeArquivo;
}

void TGeneratorFile::IniciarArquivo() {
    if (Trim(FNomeArquivo).empty()) throw Exception("Nome do arquivo não informado");
    if (FRecord.Campos().empty()) throw Exception("Registro do arquivo sem campos");
    // A file left unfinished by an earlier run is dropped here, and its temporary file goes with
    // it.
    FArquivo.reset();
    FLinhas = 0;
    FArquivo = std::make_unique<TnArquivoTemporario>(CaminhoArquivo());
}

void TGeneratorFile::DoNextRecord() {
    if (OnNextRecord) OnNextRecord(*this);
}

// Without a handler there is no data: the loop ends at once and the file has no lines.
bool TGeneratorFile::DoNeedData(TnRegistroArquivo& record) { return OnNeedData && OnNeedData(*this, record); }

void TGeneratorFile::ProcessarArquivo() {
    if (!FArquivo) throw Exception("Arquivo não iniciado (IniciarArquivo)");
    while (true) {
        DoNextRecord();
        // Cleared after OnNextRecord and before OnNeedData, so a value the handler leaves unset is
        // null and not the previous record's. Anything set during OnNextRecord is lost.
        // OnNextRecord also runs before the call that ends the loop: three lines mean four calls.
        FRecord.Limpar();
        if (!DoNeedData(FRecord)) break;
        FArquivo->EscreverLinha(FRecord.Montar(FDelimitador));
        if (OnProgress) OnProgress(FArquivo->Linhas());
    }
}

void TGeneratorFile::FinalizarArquivo() {
    if (!FArquivo) throw Exception("Arquivo não iniciado (IniciarArquivo)");
    // If this throws, FLinhas stays 0 and the file stays held. The count is read before the reset
    // destroys its owner.
    FArquivo->Confirmar();
    FLinhas = FArquivo->Linhas();
    FArquivo.reset();
}

} // namespace kestro
