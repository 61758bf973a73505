/*
 * Turns what a panel item is given, text or a typed value, into one checked value of the item's
 * kind, and reads it back in the forms callers ask for. The setters go through Assign, where
 * Converter settles values that already carry a fitting type and hands the rest as text to
 * ConverterTexto; a refusal throws before the held value is replaced. An accepted change is
 * reported to the panel with Changed, a change of enabled, required or visible with StateChanged.
 * The constructor, SetFaixa and SetOpcoesDicionario write the value directly, without calling
 * Changed.
 */
#include "kestro/process/ParamItem.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/SqlText.h"
#include "kestro/process/ParamPanel.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <fmt/format.h>

namespace kestro {

namespace {

// The kinds checked against FMinimo and FMaximo; they are also the ones that may be Multiple, in
// which case the value is held as interval text instead of an integer.
bool IsIntegerKind(TnParamKind kind) {
    return kind == TnParamKind::Empresa || kind == TnParamKind::Estab || kind == TnParamKind::Inteiro;
}

bool HasOptions(TnParamKind kind) { return kind == TnParamKind::Combo || kind == TnParamKind::CheckList; }

// Reads "Normal=LN;Fiscal=LF" as two choices. A token without "=" serves as both caption and code,
// and the cut is at the first "=", so "A=B=C" has caption A and code B=C. Blank tokens, such as
// one after a trailing ";", are skipped.
std::vector<TnParamOpcao> ParseOpcoes(const TnParamDef& def) {
    std::vector<TnParamOpcao> opcoes;
    for (const std::string& raw : Split(def.Items, ';')) {
        std::string token = Trim(raw);
        if (token.empty()) continue;
        std::size_t eq = token.find('=');
        TnParamOpcao opcao = eq == std::string::npos
                                 ? TnParamOpcao{token, token}
                                 : TnParamOpcao{Trim(token.substr(0, eq)), Trim(token.substr(eq + 1))};
        if (opcao.Code.empty())
            throw Exception(fmt::format("Opção sem código no parâmetro {}: \"{}\"", def.Alias, token));
        // Codes are matched ignoring case everywhere else, so two that differ only in case could
        // not be told apart.
        for (const auto& other : opcoes)
            if (SameText(other.Code, opcao.Code))
                throw Exception(fmt::format("Código repetido no parâmetro {}: \"{}\"", def.Alias, opcao.Code));
        opcoes.push_back(std::move(opcao));
    }
    return opcoes;
}

// Gives nullopt for anything it does not recognise, which lets the caller tell a wrong answer from
// a "no".
std::optional<bool> YesNo(const std::string& text) {
    std::string s = UpperCase(Trim(text)); // folds ASCII only: "Não" becomes "NãO"
    if (s == "1" || s == "S" || s == "SIM" || s == "T" || s == "TRUE" || s == "-1") return true;
    if (s == "0" || s == "N" || s == "NAO" || s == "NãO" || s == "NÃO" || s == "F" || s == "FALSE") return false;
    return std::nullopt;
}

} // namespace

// The order matters: the default is converted last because the conversion depends on the range and
// the choices set before it.
TnpqParamItem::TnpqParamItem(TnpqPowerParam& panel, TnParamDef def)
    : FPanel(panel), FDef(std::move(def)), FRequired(FDef.Required), FVisible(!FDef.Hidden) {
    // Companies and branches are SMALLINT columns wherever the module stores them; the process
    // narrows other codes to their dictionary's type (SetFaixa).
    if (FDef.Kind == TnParamKind::Empresa || FDef.Kind == TnParamKind::Estab) {
        FMinimo = std::numeric_limits<std::int16_t>::min();
        FMaximo = std::numeric_limits<std::int16_t>::max();
    }
    if (!db::IsIdentificador(FDef.Alias) || FDef.Alias.find('.') != std::string::npos)
        throw Exception(fmt::format("Nome de parâmetro inválido: \"{}\"", FDef.Alias));
    if (FDef.Multiple && !IsIntegerKind(FDef.Kind))
        throw Exception(fmt::format("O parâmetro {} não aceita seleção múltipla", FDef.Alias));
    if (HasOptions(FDef.Kind)) {
        FOpcoes = ParseOpcoes(FDef);
        if (FOpcoes.empty()) throw Exception(fmt::format("O parâmetro {} não tem opções", FDef.Alias));
        // The choices must fit a signed 64-bit set: with 62 the highest bit used is 61, so the
        // sign bit stays clear and the shifts by the number of choices stay below the width of the
        // type.
        if (FDef.Kind == TnParamKind::CheckList && FOpcoes.size() > 62)
            throw Exception(fmt::format("O parâmetro {} tem opções demais para uma lista de seleção", FDef.Alias));
    }
    FEnabledExpr = expr::Expression::Parse(FDef.EnabledExpr);
    if (!Trim(FDef.Default).empty()) {
        try {
            FValue = ConverterTexto(FDef.Default);
        } catch (const EnParam& e) {
            // A refused default is a mistake in the definition, not in an entry, so it leaves as a
            // plain Exception naming the alias.
            throw Exception(fmt::format("Valor padrão inválido no parâmetro {}: {}", FDef.Alias, e.Message()));
        }
    }
}

// Pairs without "=", with a blank column, or naming an item that is unknown or unfilled are left
// out. With "CODIGOEMPRESA=pCodigoEmpresa;CODIGOBEM=pCodigoBem" and only the company filled with
// 3, the result is the single pair CODIGOEMPRESA, 3.
std::vector<std::pair<std::string, Value>> TnpqParamItem::RestricoesLookup() const {
    std::vector<std::pair<std::string, Value>> out;
    for (const std::string& par : Split(FDef.LookupParams, ';')) {
        const std::size_t igual = par.find('=');
        if (igual == std::string::npos) continue;
        const std::string coluna = Trim(par.substr(0, igual));
        const TnpqParamItem* outro = FPanel.FindParam(Trim(par.substr(igual + 1)));
        if (coluna.empty() || !outro || outro->IsEmpty()) continue;
        out.emplace_back(coluna, outro->GetValue());
    }
    return out;
}

// A caption or dictionary name made only of blanks counts as missing. The reference points into
// the item's own strings, so it must not outlive the item or a later SetTitulo.
const std::string& TnpqParamItem::Titulo() const {
    if (!Trim(FDef.Caption).empty()) return FDef.Caption;
    if (!FTitulo.empty()) return FTitulo;
    if (!Trim(FDef.Dictionary).empty()) return FDef.Dictionary;
    return FDef.Alias;
}

// The refusal used where there is no more specific reason to give. It does not return, so callers
// may use the parsed value right after it.
void TnpqParamItem::Recusar(const std::string& text) const {
    throw EnParam(FDef.Alias, fmt::format("Valor inválido para o campo \"{}\": \"{}\"", Titulo(), text));
}

// Both ends of the range are accepted.
void TnpqParamItem::VerificarFaixa(std::int64_t value) const {
    if (value < FMinimo || value > FMaximo)
        throw EnParam(FDef.Alias, fmt::format("O valor {} não cabe no campo \"{}\" (aceita de {} a {})", value,
                                              Titulo(), FMinimo, FMaximo));
}

// A NaN would pass this comparison, so callers must have refused non-finite numbers first, as both
// conversions do.
Value TnpqParamItem::VerificarValor(double value) const {
    if (std::fabs(value) > ValorMaximo)
        throw EnParam(FDef.Alias, fmt::format("O valor {} não cabe no campo \"{}\" (aceita de {} a {})",
                                              FormatarValorBr(value, 2), Titulo(), FormatarValorBr(-ValorMaximo, 2),
                                              FormatarValorBr(ValorMaximo, 2)));
    return Value(value);
}

Value TnpqParamItem::VerificarAno(Date d) const {
    // The work adds years and months to what it is given: a year past these is no period of
    // anyone's books and would only fail later, far from here.
    if (d.Year() < AnoMinimo || d.Year() > AnoMaximo)
        throw EnParam(FDef.Alias, fmt::format("O ano de \"{}\" deve estar entre {} e {}: {}", Titulo(), AnoMinimo,
                                              AnoMaximo, FDef.Kind == TnParamKind::MesAno ? d.FormatMesAno()
                                                                                           : d.FormatBr()));
    return Value(d);
}

void TnpqParamItem::SetOpcoesDicionario(std::vector<TnParamOpcao> opcoes) {
    if (HasOptions(FDef.Kind) || FDef.Multiple ||
        (FDef.Kind != TnParamKind::Inteiro && FDef.Kind != TnParamKind::Texto))
        throw Exception(fmt::format("O parâmetro {} não toma a lista do dicionário", FDef.Alias));
    // The list is replaced before the held value is converted, so a value equal to a caption
    // becomes that choice's code. If the value is refused it is emptied and the exception goes on,
    // but the new list stays.
    FOpcoes = std::move(opcoes);
    if (!FValue.IsNull()) {
        try {
            FValue = ConverterTexto(FValue.AsString());
        } catch (const EnParam&) {
            FValue = Value();
            throw;
        }
    }
}

bool TnpqParamItem::EhLista() const {
    if (FDef.Kind == TnParamKind::Combo) return true;
    return !FOpcoes.empty() && (FDef.Kind == TnParamKind::Inteiro || FDef.Kind == TnParamKind::Texto);
}

// All codes are tried before any caption, so a text that is one choice's code and another's
// caption means the code. The result has the list's spelling, whatever case was typed.
std::optional<std::string> TnpqParamItem::CodigoDaLista(const std::string& text) const {
    for (const TnParamOpcao& o : FOpcoes)
        if (SameText(o.Code, text)) return o.Code;
    for (const TnParamOpcao& o : FOpcoes)
        if (SameText(o.Caption, text)) return o.Code;
    return std::nullopt;
}

void TnpqParamItem::SetFaixa(std::int64_t minimo, std::int64_t maximo) {
    FMinimo = minimo;
    FMaximo = maximo;
    // A value set before the range was known is checked against it now.
    if (!FValue.IsNull() && IsIntegerKind(FDef.Kind)) {
        // An integer is converted again through its text; a Multiple item already holds interval
        // text, whose ends are then checked one by one.
        try {
            FValue = ConverterTexto(FValue.AsString());
        } catch (const EnParam&) {
            FValue = Value();
            throw;
        }
    }
}

// Leaves the item untouched and returns the value in the item's type, or a null one for blank
// text. What does not fit throws EnParam.
Value TnpqParamItem::ConverterTexto(const std::string& raw) const {
    const std::string text = Trim(raw);
    if (text.empty()) return Value();
    switch (FDef.Kind) {
    case TnParamKind::Empresa:
    case TnParamKind::Estab:
    case TnParamKind::Inteiro: {
        if (FDef.Multiple) {
            std::vector<db::IntervaloItem> itens;
            try {
                itens = db::LerIntervalo(text);
            } catch (const Exception& e) {
                throw EnParam(FDef.Alias, fmt::format("Campo \"{}\": {}", Titulo(), e.Message()));
            }
            // Each end given is checked by itself: for a branch, an interval from 1 to 40000 is
            // refused because 40000 is above 32767. A blank end is skipped.
            for (const db::IntervaloItem& item : itens)
                for (const std::string* ponta : {&item.De, &item.Ate})
                    if (!ponta->empty()) VerificarFaixa(StrToIntDef(*ponta, FMaximo));
            // The interval is kept as text, not expanded into its codes.
            return Value(text);
        }
        std::string digitado = text;
        if (!FOpcoes.empty()) {
            // Only a code of the dictionary's list, typed as itself or as its caption.
            const std::optional<std::string> codigo = CodigoDaLista(text);
            if (!codigo)
                throw EnParam(FDef.Alias,
                              fmt::format("Campo \"{}\": o código {} não está na lista.", Titulo(), text));
            digitado = *codigo;
        }
        std::optional<std::int64_t> inteiro = ParseInteiroBr(digitado);
        if (!inteiro) {
            // "1,0" is an integer written as a number; "1,5" and "1e3" are not.
            auto number = ParseValorBr(digitado);
            // Up to 9.0e15 a double still holds every whole number exactly, so the cast below
            // loses nothing. The bound also refuses infinity, and a NaN fails the comparison with
            // its own truncation.
            if (!number || *number != std::trunc(*number) || std::fabs(*number) > 9.0e15) Recusar(raw);
            inteiro = static_cast<std::int64_t>(*number);
        }
        VerificarFaixa(*inteiro);
        return Value(static_cast<long long>(*inteiro));
    }
    case TnParamKind::Float: {
        auto number = ParseValorBr(text);
        if (!number || !std::isfinite(*number)) Recusar(raw);
        return VerificarValor(*number);
    }
    case TnParamKind::Data: {
        Date d;
        // A plain date is tried first; otherwise the text may carry a time, which DateOf drops.
        if (Date::TryParse(text, d)) return VerificarAno(d);
        try {
            d = DateTime::Parse(text).DateOf();
        } catch (const Exception&) {
            Recusar(raw);
        }
        return VerificarAno(d);
    }
    case TnParamKind::MesAno: {
        std::vector<std::string> parts = Split(text, '/');
        std::int64_t month = 0, year = 0;
        // "03/2024" gives 1 March 2024. The year needs four characters, so "03/24" is not taken
        // here and goes on to the full date reading, where a date such as 15/03/2024 is moved to
        // the first of its month.
        if (parts.size() == 2 && TryStrToInt(Trim(parts[0]), month) && TryStrToInt(Trim(parts[1]), year) &&
            Trim(parts[1]).size() == 4 && Date::IsValidYMD(int(year), int(month), 1))
            return VerificarAno(Date::FromYMD(int(year), int(month), 1));
        Date d;
        if (Date::TryParse(text, d)) return VerificarAno(StartOfTheMonth(d));
        Recusar(raw);
    }
    case TnParamKind::Combo:
        // An exact code wins over any caption. With "B=A;C=B", typing "B" gives code B; the looser
        // loop alone would stop at the first choice, whose caption is B, and give A.
        for (const auto& opcao : FOpcoes)
            if (opcao.Code == text) return Value(opcao.Code);
        for (const auto& opcao : FOpcoes)
            if (SameText(opcao.Code, text) || SameText(opcao.Caption, text)) return Value(opcao.Code);
        Recusar(raw);
    case TnParamKind::CheckList: {
        std::vector<bool> checked(FOpcoes.size(), false);
        std::string separated = ReplaceAll(text, ",", ";");
        bool codesAreNumbers = false;
        std::int64_t dummy;
        // When some code is itself a number, a typed number is read as a code. Otherwise it is a
        // bit set: "3" over "Normal=LN;Fiscal=LF" goes to Converter as the integer 3 and comes
        // back as "LN;LF".
        for (const auto& opcao : FOpcoes)
            codesAreNumbers = codesAreNumbers || TryStrToInt(opcao.Code, dummy);
        std::int64_t bits;
        if (!codesAreNumbers && TryStrToInt(text, bits)) return Converter(Value(static_cast<long long>(bits)));
        for (const std::string& raw : Split(separated, ';')) {
            std::string token = Trim(raw);
            if (token.empty()) continue;
            bool found = false;
            for (std::size_t i = 0; i < FOpcoes.size() && !found; ++i)
                if (SameText(FOpcoes[i].Code, token) || SameText(FOpcoes[i].Caption, token)) found = checked[i] = true;
            if (!found) Recusar(token);
        }
        std::vector<std::string> codes;
        // Codes are written in the order of the choices, not as typed, and once each: "LF,LN,LF"
        // becomes "LN;LF". The same selection therefore always has the same text, which the
        // comparison in Assign relies on.
        for (std::size_t i = 0; i < FOpcoes.size(); ++i)
            if (checked[i]) codes.push_back(FOpcoes[i].Code);
        return codes.empty() ? Value() : Value(Join(codes, ";"));
    }
    case TnParamKind::SimNao: {
        auto answer = YesNo(text);
        if (!answer) Recusar(raw);
        return Value(*answer);
    }
    case TnParamKind::ArquivoAbrir:
    case TnParamKind::ArquivoSalvar:
    case TnParamKind::Diretorio:
    case TnParamKind::Texto:
        // Of these four kinds only Texto can have choices, since SetOpcoesDicionario refuses the
        // others.
        if (!FOpcoes.empty()) {
            const std::optional<std::string> codigo = CodigoDaLista(text);
            if (!codigo)
                throw EnParam(FDef.Alias,
                              fmt::format("Campo \"{}\": o código {} não está na lista.", Titulo(), text));
            return Value(*codigo);
        }
        [[fallthrough]];
    case TnParamKind::Memo:
        // The limit and the stored value use the text as given, so blanks around it are kept and
        // counted, though text of blanks alone was already taken as unfilled.
        if (FDef.MaxLength > 0 && Utf8Length(raw) > std::size_t(FDef.MaxLength))
            throw EnParam(FDef.Alias, fmt::format("O campo \"{}\" aceita no máximo {} caracteres", Titulo(),
                                                  FDef.MaxLength));
        return Value(std::string(raw));
    }
    // Reached only by a kind outside the enumeration, as each case above returns or throws.
    Recusar(raw);
}

// Settles what already has a suitable type, without a detour through text that could change its
// meaning. Cases that break out of the switch continue as text in ConverterTexto.
Value TnpqParamItem::Converter(const Value& value) const {
    if (value.IsEmpty()) return Value();
    switch (FDef.Kind) {
    case TnParamKind::Empresa:
    case TnParamKind::Estab:
    case TnParamKind::Inteiro:
        if (value.Type() == ValueType::Integer) {
            if (!FOpcoes.empty()) return ConverterTexto(value.AsString()); // only a code of the list
            VerificarFaixa(value.AsInteger());
            // A Multiple item holds text even for one code, so 5 is stored as "5" and the value
            // has one type however it was set.
            return FDef.Multiple ? Value(value.AsString()) : value;
        }
        if (value.Type() == ValueType::Float) {
            // Through the text a fraction would read as a list ("1,5" is 1 and 5).
            double number = value.AsFloat();
            if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) > 9.0e15)
                Recusar(value.AsString());
            return Converter(Value(static_cast<long long>(number)));
        }
        break;
    case TnParamKind::Float:
        if (value.IsNumeric()) {
            if (!std::isfinite(value.AsFloat())) Recusar(value.AsString());
            return VerificarValor(value.AsFloat());
        }
        break;
    case TnParamKind::Data:
    case TnParamKind::MesAno:
        if (value.Type() == ValueType::Date || value.Type() == ValueType::DateTime) {
            Date d = value.AsDate();
            return VerificarAno(FDef.Kind == TnParamKind::MesAno ? StartOfTheMonth(d) : d);
        }
        // Numbers and booleans are refused here instead of being read as date text.
        if (value.Type() != ValueType::Text) Recusar(value.AsString());
        break;
    case TnParamKind::CheckList:
        if (value.Type() == ValueType::Integer) {
            std::int64_t bits = value.AsInteger();
            // With two choices the sets 0 to 3 are accepted; 4 shifted right by 2 leaves 1, a bit
            // with no choice behind it, and is refused. An empty set gives a null value, so the
            // item counts as unfilled.
            if (bits < 0 || (bits >> FOpcoes.size()) != 0) Recusar(value.AsString());
            std::vector<std::string> codes;
            for (std::size_t i = 0; i < FOpcoes.size(); ++i)
                if (bits & (std::int64_t(1) << i)) codes.push_back(FOpcoes[i].Code);
            return codes.empty() ? Value() : Value(Join(codes, ";"));
        }
        break;
    case TnParamKind::SimNao:
        if (value.Type() == ValueType::Boolean) return value;
        // Any number but zero is a yes here, while as text only the forms listed in YesNo are
        // taken: the number 2 is accepted, the text "2" is not.
        if (value.IsNumeric()) return Value(value.AsFloat() != 0);
        break;
    default:
        break;
    }
    return ConverterTexto(value.AsString());
}

// The conversion comes first, so an exception leaves the old value in place. Comparing the
// converted values means that typing "1,0" over a held 1 is no change, and the panel is not told.
void TnpqParamItem::Assign(const Value& value) {
    Value converted = Converter(value);
    if (converted.Data() == FValue.Data()) return;
    FValue = std::move(converted);
    FPanel.Changed(*this);
}

void TnpqParamItem::SetValue(std::string_view text) { Assign(Value(text)); }
void TnpqParamItem::SetAsInteger(std::int64_t value) { Assign(Value(static_cast<long long>(value))); }
void TnpqParamItem::SetAsFloat(double value) { Assign(Value(value)); }
void TnpqParamItem::SetAsDate(Date value) { Assign(Value(value)); }
void TnpqParamItem::SetAsBoolean(bool value) { Assign(Value(value)); }

// Gives text that ConverterTexto reads back to the same value: booleans as "1" or "0", months as
// month and year, other dates in the Brazilian form.
std::string TnpqParamItem::AsString() const {
    switch (FValue.Type()) {
    case ValueType::Null: return "";
    case ValueType::Boolean: return FValue.AsBoolean() ? "1" : "0";
    case ValueType::Date:
        return FDef.Kind == TnParamKind::MesAno ? FValue.AsDate().FormatMesAno() : FValue.AsDate().FormatBr();
    default: return FValue.AsString();
    }
}

std::string TnpqParamItem::Text() const { return IsEmpty() ? std::string(" ") : AsString(); }

std::int64_t TnpqParamItem::AsInteger() const {
    if (IsEmpty()) return 0;
    // The inverse of the bit set reading in Converter: with choices LN and LF, a value of "LF"
    // sets bit 1 and gives 2. Reordering the choices therefore changes the numbers.
    if (FDef.Kind == TnParamKind::CheckList) {
        std::int64_t bits = 0;
        for (std::size_t i = 0; i < FOpcoes.size(); ++i)
            if (Checked(FOpcoes[i].Code)) bits |= std::int64_t(1) << i;
        return bits;
    }
    return FValue.AsInteger(0);
}

double TnpqParamItem::AsFloat() const { return FValue.AsFloat(0.0); }

Date TnpqParamItem::AsDate() const {
    if (IsEmpty()) return Date();
    Date d;
    if (!FValue.TryAsDate(d))
        throw EnParam(FDef.Alias, fmt::format("O campo \"{}\" não contém uma data válida: \"{}\"", Titulo(),
                                              FValue.AsString()));
    return d;
}

bool TnpqParamItem::AsBoolean() const { return FValue.AsBoolean(); }

// Splitting at ";" is sound for a check list because its codes come from Items, itself split at
// ";", and cannot contain one. The interval text of a Multiple item is not split: "1-5;8" is a
// single element.
std::vector<std::string> TnpqParamItem::AsList() const {
    if (IsEmpty()) return {};
    if (FDef.Kind == TnParamKind::CheckList) return Split(FValue.AsString(), ';');
    return {AsString()};
}

bool TnpqParamItem::Checked(std::string_view code) const {
    for (const std::string& c : AsList())
        if (SameText(c, code)) return true;
    return false;
}

// Sets only the item's own switch. Enabled() also needs the enabling expression to hold, so the
// item can stay disabled after SetEnabled(true).
void TnpqParamItem::SetEnabled(bool enabled) {
    if (FEnabled == enabled) return;
    FEnabled = enabled;
    FPanel.StateChanged();
}

void TnpqParamItem::SetRequired(bool required) {
    if (FRequired == required) return;
    FRequired = required;
    FPanel.StateChanged();
}

// Turning an item on makes it required even if its definition did not. The state is set before the
// value is cleared, so when the panel's Changed runs the item is already off and no longer
// required.
void TnpqParamItem::SetAtivo(bool on, bool manterValor) {
    SetEnabled(on);
    SetRequired(on);
    if (!on && !manterValor && !IsEmpty()) Clear();
}

void TnpqParamItem::SetVisible(bool visible) {
    if (FVisible == visible) return;
    FVisible = visible;
    FPanel.StateChanged();
}

// The disk is looked at here and not when the value is set, so a path may be entered before its
// file exists. An unfilled or disabled item is not checked.
void TnpqParamItem::Validar() const {
    if (FDef.Kind != TnParamKind::ArquivoAbrir || IsEmpty() || !Enabled()) return;
    std::error_code ec;
    std::filesystem::path path(AsString());
    // With the error code overload a path that cannot be examined counts as not found instead of
    // throwing a filesystem error. A folder is refused too.
    if (!std::filesystem::is_regular_file(path, ec))
        throw EnParam(FDef.Alias, fmt::format("O arquivo \"{}\" não foi encontrado.", AsString()));
}

} // namespace kestro
