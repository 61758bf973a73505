/*
 * Reads the parameters of a process panel into the plain structures that a write-off or a transfer
 * works from. Each is fetched by alias, a missing one becoming an empty Value, and numbers and
 * dates then go through readers that fall back to a default. Business rules are not checked here,
 * so zeros and empty dates reach the caller as they are.
 */
#include "pack/movimentos/InfoMovimento.h"

#include "kestro/core/Text.h"
#include "kestro/core/Value.h"
#include "kestro/process/ParamPanel.h"

#include <cmath>

namespace pack {

using kestro::Value;

namespace {

Value Valor(const kestro::TnpqPowerParam& params, std::string_view alias) {
    const kestro::TnpqParamItem* item = params.FindParam(alias);
    return item ? item->GetValue() : Value();
}

// NaN and infinity give `def`, as do blank text and text that is not a number; a real 0 stays 0.
double Numero(const Value& v, double def = 0) {
    if (v.IsNumeric()) return std::isfinite(v.AsFloat()) ? v.AsFloat() : def;
    const std::string texto = kestro::Trim(v.AsString());
    return texto.empty() ? def : Value(texto).AsFloat(def);
}

// A failed conversion returns a fresh zero date, whatever it may have left in `d`.
kestro::Date Data(const Value& v) {
    kestro::Date d;
    if (v.IsNull() || !v.TryAsDate(d)) return kestro::Date();
    return d;
}

} // namespace

std::shared_ptr<IBaixaInfo> TBaixaFactory::npqPowerParamToBaixaInfo(const kestro::TnpqPowerParam& params) {
    auto info = std::make_shared<IBaixaInfo>();
    info->TipoBaixa = int(Numero(Valor(params, "pTipoBaixa")));
    info->DataBaixa = Data(Valor(params, "pDataBaixa"));
    // Only this parameter falls back to 1, the total write-off.
    info->FormaBaixa = int(Numero(Valor(params, "pBaixa"), 1));
    info->Quantidade = Numero(Valor(params, "pQuantidade"));
    info->Valor = Numero(Valor(params, "pValor"));
    info->Sumaria = Valor(params, "pSumaria").AsString();
    return info;
}

std::shared_ptr<ITransferenciaInfo>
TTransferenciaFactory::npqPowerParamToTransferenciaInfo(const kestro::TnpqPowerParam& params) {
    auto info = std::make_shared<ITransferenciaInfo>();
    info->DataTransferencia = Data(Valor(params, "pDataTransferencia"));
    info->CodigoEstab = int(Numero(Valor(params, "pCodigoEstab")));
    info->ContaCtb = std::int64_t(Numero(Valor(params, "pContaCTB")));
    info->CodigoCentroCusto = std::int64_t(Numero(Valor(params, "pCodigoCentroCusto")));
    info->CodigoLocalFisico = std::int64_t(Numero(Valor(params, "pCodigoLocalFisico")));
    const std::string relacionar = kestro::Trim(Valor(params, "pRelacionarDoc").AsString());
    // "1", "S" and "s" mean yes; other text, or none, means no.
    info->RelacionarDoc = relacionar == "1" || kestro::SameText(relacionar, "S");
    return info;
}

} // namespace pack
