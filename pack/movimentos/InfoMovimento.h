#pragma once
// What a write-off or a transfer asks for, built from a process's panel by the factories or
// directly by code callers and tests.
#include "pack/Export.h"

#include "kestro/core/Date.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kestro {
class TnpqPowerParam;
}

namespace pack {

struct PACK_API IBaixaInfo {
    int TipoBaixa = 0; // 2 loss, 3 sale, 7 return
    kestro::Date DataBaixa;
    int FormaBaixa = 1; // 1 total, 2 partial by quantity
    double Quantidade = 0;
    double Valor = 0;
    std::string Sumaria;
};

struct PACK_API ITransferenciaInfo {
    kestro::Date DataTransferencia;
    int CodigoEstab = 0;
    std::int64_t ContaCtb = 0;          // 0: keep each allocation's
    std::int64_t CodigoCentroCusto = 0; // 0: not given
    std::int64_t CodigoLocalFisico = 0; // 0: not given
    bool RelacionarDoc = false;
};

class PACK_API TBaixaFactory {
public:
    // "pTipoBaixa", "pDataBaixa", "pBaixa" (1 when not a number), "pQuantidade", "pValor",
    // "pSumaria"; a missing or unreadable parameter reads as 0, an invalid date as the zero date.
    static std::shared_ptr<IBaixaInfo> npqPowerParamToBaixaInfo(const kestro::TnpqPowerParam& params);
};

class PACK_API TTransferenciaFactory {
public:
    // "pDataTransferencia", "pCodigoEstab", "pContaCTB", "pCodigoCentroCusto",
    // "pCodigoLocalFisico", "pRelacionarDoc", read the same way.
    static std::shared_ptr<ITransferenciaInfo>
    npqPowerParamToTransferenciaInfo(const kestro::TnpqPowerParam& params);
};

} // namespace pack
