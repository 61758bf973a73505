#pragma once
// One item of a parameter panel: its definition, its value held in the item's own type, and its
// state (enabled, required, visible). Setting a value converts and checks it; what does not fit
// the item is an EnParam on it, and the value stays as it was.
#include "kestro/app/Export.h"
#include "kestro/core/Date.h"
#include "kestro/core/Value.h"
#include "kestro/expr/Expression.h"
#include "kestro/process/ParamDef.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {

class TnpqPowerParam;

class KESTRO_APP_API TnpqParamItem {
public:
    // Throws kestro::Exception for a definition that cannot work (blank alias, combo without
    // items, malformed enabling expression, a default the item refuses).
    TnpqParamItem(TnpqPowerParam& panel, TnParamDef def);
    TnpqParamItem(const TnpqParamItem&) = delete;
    TnpqParamItem& operator=(const TnpqParamItem&) = delete;

    const TnParamDef& Def() const { return FDef; }
    const TnpqPowerParam& Panel() const { return FPanel; }
    const std::string& Alias() const { return FDef.Alias; }
    const std::string& Caption() const { return FDef.Caption; }
    TnParamKind Kind() const { return FDef.Kind; }
    // What the panel and messages call the item: the caption, else the title its process gave it
    // from the data dictionary or its kind (SetTitulo), else the dictionary name, else the alias.
    const std::string& Titulo() const;
    void SetTitulo(std::string titulo) { FTitulo = std::move(titulo); }
    const std::vector<TnParamOpcao>& Opcoes() const { return FOpcoes; }
    // An integer or text item whose dictionary lists its codes takes only those, typed as the code
    // or as its caption, and is drawn as a list. A value already set is checked again (and dropped
    // if refused).
    void SetOpcoesDicionario(std::vector<TnParamOpcao> opcoes);
    // Drawn as a list of choices: a combo, or an item with its dictionary's codes.
    bool EhLista() const;
    const expr::Expression& EnabledExpression() const { return FEnabledExpr; }
    // The lookup's columns and the values of the panel's items they must equal (LookupParams),
    // only those items that are filled.
    std::vector<std::pair<std::string, Value>> RestricoesLookup() const;

    // --- value. Every change re-evaluates the panel's enabling expressions and fires OnParamChange.
    // Text as a person types it: dd/mm/yyyy, mm/yyyy, 1.234,56, Sim/Não, a combo's code or caption,
    // a check list's codes separated by ";" or ",", an interval text "1-5;8". Blank clears.
    void SetValue(std::string_view text);
    void SetAsString(std::string_view text) { SetValue(text); }
    void SetAsInteger(std::int64_t value); // a check list takes its bit set
    void SetAsFloat(double value);
    void SetAsDate(Date value);
    void SetAsBoolean(bool value);
    void Assign(const Value& value);
    void Clear() { Assign(Value()); }

    // Null when unfilled; otherwise of the item's type (integer, float, date, boolean or text).
    const Value& GetValue() const { return FValue; }
    bool IsEmpty() const { return FValue.IsNull(); }
    // What Param(alias) gives: one blank when unfilled.
    std::string Text() const;
    // "" when unfilled.
    std::string AsString() const;
    // 0 when unfilled; a check list gives its bit set (bit i: the i-th choice is checked).
    std::int64_t AsInteger() const;
    std::int64_t GetAsInteger() const { return AsInteger(); }
    double AsFloat() const;
    // The zero date (Date()) when unfilled, which the processes' own checks refuse.
    Date AsDate() const;
    bool AsBoolean() const;
    // A check list: the codes checked, in the order of the choices. Other items: their text, if any.
    std::vector<std::string> AsList() const;
    bool Checked(std::string_view code) const;

    // --- state
    bool Enabled() const { return FEnabled && FEnabledByExpr; }
    void SetEnabled(bool enabled);
    bool Required() const { return FRequired; }
    void SetRequired(bool required);
    // Required and enabled: what ValidarDado demands.
    bool Obrigatorio() const { return FRequired && Enabled(); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    // A parameter the panel asks for only in some cases: enabled and required together; turned
    // off it is also emptied, unless `manterValor`.
    void SetAtivo(bool on, bool manterValor = false);

    // The item's own check beyond "required" (ValidarDado): a file to open must exist.
    void Validar() const;

    // Dates and months: the years a parameter accepts.
    static constexpr int AnoMinimo = 1900;
    static constexpr int AnoMaximo = 2100;

    // Number items: what a money or quantity column holds with its cents exact in a double
    // (NUMERIC(18,2) holds more, a double's cents stop being exact past this).
    static constexpr double ValorMaximo = 9999999999999.99;

    // Company, branch and integer items: the values the column behind them holds (its type);
    // anything outside is refused. A value already set is checked again (and dropped if refused).
    void SetFaixa(std::int64_t minimo, std::int64_t maximo);
    std::int64_t Minimo() const { return FMinimo; }
    std::int64_t Maximo() const { return FMaximo; }

private:
    friend class TnpqPowerParam;
    Value Converter(const Value& value) const;
    Value ConverterTexto(const std::string& text) const;
    std::optional<std::string> CodigoDaLista(const std::string& text) const;
    [[noreturn]] void Recusar(const std::string& text) const;
    void VerificarFaixa(std::int64_t value) const;
    Value VerificarValor(double value) const;
    Value VerificarAno(Date d) const;
    void SetEnabledByExpr(bool enabled) { FEnabledByExpr = enabled; }

    TnpqPowerParam& FPanel;
    TnParamDef FDef;
    std::string FTitulo;
    std::vector<TnParamOpcao> FOpcoes;
    expr::Expression FEnabledExpr;
    Value FValue;
    bool FEnabled = true;
    bool FEnabledByExpr = true;
    bool FRequired;
    bool FVisible;
    std::int64_t FMinimo = std::numeric_limits<std::int64_t>::min();
    std::int64_t FMaximo = std::numeric_limits<std::int64_t>::max();
};

} // namespace kestro
