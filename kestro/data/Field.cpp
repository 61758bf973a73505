/*
 * Turns loose values into a field's own type on the way in and reads them back as typed values on
 * the way out. SetValue runs Convert first and hands the result to the data set, so a refused
 * value never reaches the record. The readers go through Ref, which asks the data set for the
 * value at the field's index on each call. A value that does not fit ends in Refuse, which throws
 * an EnField carrying the field's name.
 */
#include "kestro/data/Field.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"

#include <cmath>
#include <fmt/format.h>

namespace kestro {

const char* FieldTypeName(TnFieldType type) {
    switch (type) {
    case TnFieldType::Integer:
        return "inteiro";
    case TnFieldType::Float:
        return "número";
    case TnFieldType::Text:
        return "texto";
    case TnFieldType::Date:
        return "data";
    case TnFieldType::DateTime:
        return "data e hora";
    case TnFieldType::Boolean:
        return "lógico";
    }
    return "?";
}

// The definition is copied, so later changes through setters such as SetRequired touch this field
// alone. The data set is held by plain pointer and must outlive the field.
TnField::TnField(TnClientDataSet& dataSet, int index, const TnFieldDef& def)
    : FDataSet(&dataSet), FIndex(index), FDef(def) {}

// Nothing is cached here, which is why one field object follows the cursor from record to record.
const kestro::Value& TnField::Ref() const {
    return FDataSet->FieldValueRef(FIndex);
}

// Both branches throw, so callers need no return after it. A text is quoted with what was
// expected: "abc" in an integer field labelled Bem gives "abc" não é um número inteiro válido para
// o campo Bem. Other values are reported with the field's type and their own.
void TnField::Refuse(const kestro::Value& value, const char* what) const {
    if (value.Type() == ValueType::Text)
        throw EnField(FieldName(),
                      fmt::format("\"{}\" não é {} para o campo {}", value.AsString(), what, DisplayLabel()));
    throw EnField(FieldName(),
                  fmt::format("O campo {} ({}) não aceita o valor {} ({})", DisplayLabel(),
                              FieldTypeName(DataType()), value.AsString(), ValueTypeName(value.Type())));
}

namespace {
// The type test must come first, since std::get throws on a value that holds another type. Null is
// not blank text, so callers test for it separately.
bool IsBlankText(const Value& v) {
    return v.Type() == ValueType::Text && Trim(std::get<std::string>(v.Data())).empty();
}
} // namespace

// Null passes unchanged whatever the field type; Required is not looked at here. Each case returns
// a value of the field's type or falls through to its Refuse. Two spaces become Null in an integer
// field but stay as two spaces in a text field.
kestro::Value TnField::Convert(const kestro::Value& value) const {
    if (value.IsNull()) return value;
    const ValueType vt = value.Type();
    // An empty text clears any field; a blank one clears all but text fields.
    if (vt == ValueType::Text && (std::get<std::string>(value.Data()).empty() ||
                                  (DataType() != TnFieldType::Text && IsBlankText(value))))
        return kestro::Value();
    switch (DataType()) {
    case TnFieldType::Integer: {
        if (vt == ValueType::Integer) return value;
        if (vt == ValueType::Boolean) return kestro::Value(std::get<bool>(value.Data()) ? 1 : 0);
        if (vt == ValueType::Float) {
            double d = std::get<double>(value.Data());
            // Only whole numbers pass: 3.0 becomes 3, while 3.5 goes on to Refuse. The limit stays
            // just under 2^63 (about 9.223e18), because casting a double outside the int64 range
            // is undefined.
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18)
                return kestro::Value(std::int64_t(d));
        }
        std::int64_t i;
        if (vt == ValueType::Text && TryStrToInt(std::get<std::string>(value.Data()), i))
            return kestro::Value(i);
        Refuse(value, "um número inteiro válido");
    }
    case TnFieldType::Float: {
        // NaN and infinities match none of the branches below and are refused.
        if (vt == ValueType::Float && std::isfinite(std::get<double>(value.Data()))) return value;
        if (vt == ValueType::Integer) return kestro::Value(double(std::get<std::int64_t>(value.Data())));
        if (vt == ValueType::Boolean) return kestro::Value(std::get<bool>(value.Data()) ? 1.0 : 0.0);
        if (vt == ValueType::Text)
            if (auto d = ParseValorBr(std::get<std::string>(value.Data()))) return kestro::Value(*d);
        Refuse(value, "um número válido");
    }
    case TnFieldType::Text: {
        // Values of other types are accepted as their text, and the size limit then applies to
        // that text.
        std::string text = value.AsString();
        if (FDef.Size > 0) {
            // The limit counts characters, not bytes: "ação" has length 4 although it takes 6
            // bytes in UTF-8. Too long a text is refused, never cut.
            std::size_t length = Utf8Length(text);
            if (length > std::size_t(FDef.Size))
                throw EnField(FieldName(),
                              fmt::format("O campo {} aceita no máximo {} caracteres; foram informados {}",
                                          DisplayLabel(), FDef.Size, length));
        }
        return kestro::Value(std::move(text));
    }
    case TnFieldType::Date: {
        if (vt == ValueType::Date) return value;
        // The time of day is dropped, so a date field holds the day alone.
        if (vt == ValueType::DateTime) return kestro::Value(std::get<DateTime>(value.Data()).DateOf());
        Date d;
        if (vt == ValueType::Text && Date::TryParse(std::get<std::string>(value.Data()), d))
            return kestro::Value(d);
        Refuse(value, "uma data válida");
    }
    case TnFieldType::DateTime: {
        if (vt == ValueType::DateTime) return value;
        if (vt == ValueType::Date) return kestro::Value(DateTime(std::get<Date>(value.Data())));
        if (vt == ValueType::Text) {
            // Parse reports a bad text by throwing. The error is swallowed so the one that leaves
            // here is the EnField from Refuse, which names the field.
            try {
                return kestro::Value(DateTime::Parse(std::get<std::string>(value.Data())));
            } catch (const Exception&) {
            }
        }
        Refuse(value, "uma data e hora válida");
    }
    case TnFieldType::Boolean: {
        if (vt == ValueType::Boolean) return value;
        if (vt == ValueType::Integer) {
            auto i = std::get<std::int64_t>(value.Data());
            // Besides 0, both 1 and -1 are taken, -1 as true. Another integer such as 2 is refused
            // instead of being read as true.
            if (i == 0 || i == 1 || i == -1) return kestro::Value(i != 0);
        }
        if (vt == ValueType::Text) {
            std::string t = Trim(std::get<std::string>(value.Data()));
            for (const char* yes : {"1", "-1", "S", "SIM", "T", "TRUE", "V", "VERDADEIRO"})
                if (SameText(t, yes)) return kestro::Value(true);
            for (const char* no : {"0", "N", "NAO", "não", "NÃO", "F", "FALSE", "FALSO"})
                if (SameText(t, no)) return kestro::Value(false);
        }
        Refuse(value, "um valor lógico válido");
    }
    }
    // Reached only when the type is outside the enumeration, as each case above returns or throws.
    Refuse(value, "um valor válido");
}

// Blank text reads 0 just like Null. Other text is parsed here so that a failure is an EnField
// naming the field.
std::int64_t TnField::AsInteger() const {
    const kestro::Value& v = Ref();
    if (v.IsNull() || IsBlankText(v)) return 0;
    if (v.Type() == ValueType::Text) {
        std::int64_t i;
        if (!TryStrToInt(std::get<std::string>(v.Data()), i)) Refuse(v, "um número inteiro válido");
        return i;
    }
    return v.AsInteger();
}

// Follows AsInteger, but text goes through the same ParseValorBr that Convert uses, so reading and
// storing accept the same number texts.
double TnField::AsFloat() const {
    const kestro::Value& v = Ref();
    if (v.IsNull() || IsBlankText(v)) return 0.0;
    if (v.Type() == ValueType::Text) {
        auto d = ParseValorBr(std::get<std::string>(v.Data()));
        if (!d) Refuse(v, "um número válido");
        return *d;
    }
    return v.AsFloat();
}

kestro::Date TnField::AsDate() const {
    const kestro::Value& v = Ref();
    if (v.IsEmpty())
        throw EnField(FieldName(), fmt::format("O campo {} não tem data informada", DisplayLabel()));
    Date d;
    if (!v.TryAsDate(d)) Refuse(v, "uma data válida");
    return d;
}

// Text is tried here as a full date and time. Null, empty text and the remaining types go to
// AsDate, which raises for a missing date.
kestro::DateTime TnField::AsDateTime() const {
    const kestro::Value& v = Ref();
    if (v.Type() == ValueType::DateTime) return std::get<DateTime>(v.Data());
    if (v.Type() == ValueType::Text && !v.IsEmpty()) {
        try {
            return DateTime::Parse(std::get<std::string>(v.Data()));
        } catch (const Exception&) {
            Refuse(v, "uma data e hora válida");
        }
    }
    return DateTime(AsDate());
}

kestro::Value TnField::OldValue() const {
    return FDataSet->FieldOldValue(FIndex);
}

bool TnField::Mudou() const { return !SameFieldValue(OldValue(), Value()); }

void TnField::SetValue(const kestro::Value& value) {
    FDataSet->AssignField(*this, Convert(value), true);
}

} // namespace kestro
