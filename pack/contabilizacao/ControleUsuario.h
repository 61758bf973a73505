#pragma once
// ControleUsuario: the users' posting window of a company (DATAINICIALLCTOUSU to
// DATAFINALLCTOUSU of CFGEMPRESAPAT), for the asset entries the registers and movements write and
// for the accounting entries the posting writes. Every user is subject to it, but one granted the
// right to post outside it ("DireitoLctoPat" for asset entries, "DireitoLctoCtb" for accounting
// entries); a company without a window limits nobody, and a side without a date is open.
#include "pack/Export.h"

#include "kestro/core/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace kestro {
class TnClientDataSet;
}
namespace kestro::app {
class Context;
}

namespace pack {

// The rights, granted on the rights screen, to post outside the window.
inline constexpr const char* DireitoLctoPat = "DireitoLctoPat";
inline constexpr const char* DireitoLctoCtb = "DireitoLctoCtb";

class PACK_API TnDMControleUsuario {
public:
    explicit TnDMControleUsuario(kestro::app::Context& context) : FContext(context) {}

    // A period against the window. The answer is "" when allowed, else the refusal text:
    // " Período liberado para lançamentos: 01/01/2024 a 30/06/2024." (leading blank: callers
    // append it to their own sentence). `levantar`: raise it instead.
    std::string VerificarLimiteUsuarioLctoPat(int empresa, int estab, kestro::Date inicio, kestro::Date fim,
                                              bool levantar = false) const;
    // "Período liberado para lançamentos contábeis: 01/01/2024 a 30/06/2024."
    std::string VerificarLimiteUsuarioCtb(int empresa, int estab, kestro::Date inicio, kestro::Date fim,
                                          bool levantar = false) const;

    // One date of a company; raises kestro::Exception when outside the window.
    void ValidarData(int codigoEmpresa, kestro::Date data) const;
    // The date in `field` of the data set's current row, for the row's CODIGOEMPRESA (the current
    // company when the data set has none); raises EnField on the field when outside.
    void ValidarAcaoUsuarioPat(const kestro::TnClientDataSet& ds, std::string_view field) const;

private:
    struct Janela {
        std::optional<kestro::Date> Inicio, Fim;
        bool Permite(kestro::Date de, kestro::Date ate) const {
            return (!Inicio || !(de < *Inicio)) && (!Fim || !(*Fim < ate));
        }
    };
    Janela LerJanela(int empresa) const;
    std::string Verificar(int empresa, kestro::Date inicio, kestro::Date fim, const char* prefixo, const char* direito,
                          bool levantar) const;
    bool PodeLancarFora(const char* direito) const;
    kestro::app::Context& FContext;
};

PACK_API TnDMControleUsuario& ControleUsuario(kestro::app::Context& context);

// Why the branch's entries of the range may not be cleared, as the clearings write it ("" when
// they may): the branch does not use the accounting, or the user's accounting window.
PACK_API std::string MotivoFilialNaoLimpa(kestro::app::Context& context, int empresa, int estab, kestro::Date inicio,
                                          kestro::Date fim);

} // namespace pack
