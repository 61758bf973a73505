#pragma once
// A field of a data set: typed access to the current record's value. Setters convert to the field's
// type and refuse what does not fit with an EnField tied to the field.
#include "kestro/core/Value.h"
#include "kestro/data/FieldDef.h"

#include <functional>
#include <string>
#include <string_view>

namespace kestro {

class TnClientDataSet;

class TnField {
public:
    using Event = std::function<void(TnField&)>;

    TnField(TnClientDataSet& dataSet, int index, const TnFieldDef& def);
    TnField(const TnField&) = delete;
    TnField& operator=(const TnField&) = delete;

    const std::string& FieldName() const { return FDef.Name; }
    TnFieldType DataType() const { return FDef.Type; }
    int Size() const { return FDef.Size; }
    int Index() const { return FIndex; }
    bool Calculated() const { return FDef.Calculated; }
    const kestro::Value& DefaultValue() const { return FDef.Default; }
    bool Required() const { return FDef.Required; }
    void SetRequired(bool on) { FDef.Required = on; }
    bool ReadOnly() const { return FDef.ReadOnly; }
    void SetReadOnly(bool on) { FDef.ReadOnly = on; }
    // The caption people read in messages and grids; the name when none was given.
    const std::string& DisplayLabel() const {
        return FDef.DisplayLabel.empty() ? FDef.Name : FDef.DisplayLabel;
    }
    void SetDisplayLabel(std::string label) { FDef.DisplayLabel = std::move(label); }
    bool Visible() const { return FDef.Visible; }
    void SetVisible(bool visible) { FDef.Visible = visible; }
    const std::string& DisplayFormat() const { return FDef.DisplayFormat; }
    void SetDisplayFormat(std::string format) { FDef.DisplayFormat = std::move(format); }
    TnClientDataSet& DataSet() const { return *FDataSet; }

    // The value of the current record (of the record being edited or inserted, if any); Null when
    // the data set has no record.
    kestro::Value Value() const { return Ref(); }
    bool IsNull() const { return Ref().IsNull(); }
    std::string AsString() const { return Ref().AsString(); }
    // Null reads 0; a text that is not a number raises.
    std::int64_t AsInteger() const;
    double AsFloat() const;
    // Null raises: a missing date is never read as a day.
    kestro::Date AsDate() const;
    kestro::DateTime AsDateTime() const;
    bool AsBoolean() const { return Ref().AsBoolean(); }
    // The value before the current edit; Null while inserting; in browse the value as loaded when the
    // record has logged changes.
    kestro::Value OldValue() const;
    // The value differs from OldValue as the database would store it (SameFieldValue).
    bool Mudou() const;

    // Only while the data set is inserting or editing. An empty text stores Null.
    void SetValue(const kestro::Value& value);
    void SetAsString(std::string_view text) { SetValue(kestro::Value(text)); }
    void SetAsInteger(std::int64_t v) { SetValue(kestro::Value(static_cast<long long>(v))); }
    void SetAsFloat(double v) { SetValue(kestro::Value(v)); }
    void SetAsDate(kestro::Date v) { SetValue(kestro::Value(v)); }
    void SetAsDateTime(kestro::DateTime v) { SetValue(kestro::Value(v)); }
    void SetAsBoolean(bool v) { SetValue(kestro::Value(v)); }
    void Clear() { SetValue(kestro::Value()); }

    // `value` converted to this field's type; throws EnField when it does not fit (size included).
    kestro::Value Convert(const kestro::Value& value) const;

    Event OnValidate; // runs with the new value in place; throwing refuses it
    Event OnChange;

private:
    friend class TnClientDataSet;
    const kestro::Value& Ref() const;
    void Rebind(int index, const TnFieldDef& def) {
        FIndex = index;
        FDef = def;
    }
    [[noreturn]] void Refuse(const kestro::Value& value, const char* what) const;

    TnClientDataSet* FDataSet;
    int FIndex;
    TnFieldDef FDef;
};

} // namespace kestro
