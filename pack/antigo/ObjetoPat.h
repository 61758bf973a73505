#pragma once
// Services of the legacy item structure shared by its registers: the suggested accumulated
// charge and credit end of an item, the date check against an item's own date, and the data
// dictionary entries by which the legacy keys are numbered.
#include "pack/Export.h"

#include "kestro/core/Date.h"

#include <cstdint>
#include <string>

namespace kestro::app {
class Context;
}

namespace pack {

// The charge an item acquired before the fiscal year has accumulated up to the year's start: the
// acquisition month pro rata by days, then whole months, never above the item's value. Zero when
// the item was acquired on or after the start. `percentual` is the annual rate in percent.
PACK_API double SugerirEncargoAcumulado(double valor, double percentual, kestro::Date aquisicao,
                                        kestro::Date inicioExercicio);

// The end of an item's PIS/COFINS credit from its rule (DACONCREDITO) and start: 12, 24 or 48
// months to the end of a month for rules 2 to 4; for rule 6 the life the rate gives (a 10 % rate,
// 120 months) less one day. The zero date for rules without an end.
PACK_API kestro::Date SugerirDataFinalCredito(int daconCredito, kestro::Date inicio, double percentual);

// False when the date lies before the item's own date (PATRIMONIOOBJCTB.DATALCTOPAT); an item
// that does not exist has no date to compare with, and its callers refuse it themselves.
PACK_API bool VerificarDataObjeto(kestro::app::Context& context, int empresa, std::int64_t item,
                                  kestro::Date data);

// Brings an item's BAIXADO in step with its write-offs: "1" once its write-offs have taken its
// whole value, or once a partial write-off carried its rest into an item split off from it
// (TIPOENTRADA 2); "0" otherwise. In the caller's transaction.
PACK_API void AtualizaBaixaObjCtb(kestro::app::Context& context, int empresa, std::int64_t item);

// The next code of an object header (PATRIMONIOOBJ) of the company, from its generator. With
// `conferir`, headers written before the generator (conversions, imports) that already hold its
// next codes are looked for first, and the generator moves past them in one atomic step.
PACK_API std::int64_t ProximoCodigoObjeto(kestro::app::Context& context, int empresa, bool conferir = true);

// The description of an item's object (PATRIMONIOOBJ.DESCRPATRIMONIO); "" when there is none.
PACK_API std::string DescricaoItem(kestro::app::Context& context, int empresa, std::int64_t item);

inline constexpr const char* DonoDicionarioObjetos = "PackObjetosPat";
// CODIGOPATRIMONIOOBJ from its generator, CODIGOPATRIMONIOOBJCTB as the company's next code.
PACK_API void RegistrarDicionarioObjetos(kestro::app::Context& context);

} // namespace pack
