#pragma once
// What the charge engine reads of one asset, loaded with one statement per table: the asset,
// its allocations, configurations, write-offs, transfers, merge and the charge rows kept.
#include "pack/encargos/Configuracao.h"

#include "kestro/core/Date.h"
#include "kestro/core/Value.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <vector>

#include <memory>

namespace kestro::app {
class Context;
}
namespace kestro::db {
class Cursor;
}

namespace pack {

// The place of an allocation; an empty cost centre or location is 0.
struct Posicao {
    int Estab = 0;
    std::int64_t Conta = 0;
    std::int64_t Centro = 0;
    std::int64_t Local = 0;
    auto operator<=>(const Posicao&) const = default;
};

struct Alocacao {
    std::int64_t Codigo = 0;
    std::int64_t Origem = 0; // 0 = entered by a person
    Posicao Pos;
    kestro::Value Centro, Local; // as stored, so NULL is written back as NULL
    kestro::Date Inicio;
    kestro::Date Fim; // zero = open
    std::int64_t Valor = 0; // cents
    bool VigenteEm(kestro::Date dia) const { return Inicio <= dia && (Fim == kestro::Date() || Fim >= dia); }
};

struct Movimento {
    std::int64_t Codigo = 0;
    std::int64_t Alocacao = 0;
    kestro::Date Data;
    std::int64_t Valor = 0; // cents
    int Tipo = 0;           // write-offs: 2, 3 or 7
};

struct LinhaEncargo {
    Posicao Pos;
    kestro::Date DataInicial, DataFinal;
    std::int64_t Valor = 0; // cents, positive; the kind gives the sign
    int TipoEncargo = 1;
    int TipoDepreciacao = 1;
    int TipoConfiguracao = 1;
    Livro LivroDaLinha() const {
        if (TipoDepreciacao == 1) return Livro::Fiscal;
        return TipoConfiguracao == 2 ? Livro::Justo : Livro::Societario;
    }
    std::int64_t ValorComSinal() const {
        return (TipoEncargo == 1 || TipoEncargo == 5 || TipoEncargo == 6) ? Valor : -Valor;
    }
};

struct DadosBem {
    std::int64_t CodigoBem = 0;
    int Empresa = 0;
    kestro::Date Aquisicao;
    std::int64_t Valor = 0; // cents
    int Situacao = 0;
    std::vector<Alocacao> Alocacoes;                  // by key
    std::vector<ConfiguracaoPtr> Configuracoes;       // by DATAINICIAL, CODIGOCFGBEM
    std::vector<Movimento> Baixas;                    // by key
    std::vector<Movimento> Transferencias;            // by key
    std::optional<kestro::Date> Aglutinacao;          // merged into another asset on this day
    std::vector<LinhaEncargo> Mantidas;               // charge rows before the date, by DATAFINAL
};

// The asset's data with the charge rows whose DATAFINAL is before `mantidasAntesDe`; nullopt
// for an asset that does not exist. With `travar`, the asset row is locked first, so two
// workstations rewriting one asset take turns.
std::optional<DadosBem> CarregarDadosBem(kestro::app::Context& context, std::int64_t codigoBem,
                                         kestro::Date mantidasAntesDe, bool travar);

} // namespace pack

namespace pack {

// Every asset of a company with all its data and every charge row, one asset after another by
// code, each table read once in that order: only one asset's rows are in memory at a time. Reads
// inside the caller's transaction, which must stay open while the reader lives.
//
// `resumido` is for what asks only when a book stopped charging and how much it had charged by
// then (TMotorEncargos::DataConclusao of the fiscal and corporate books): the engine sums each
// place's and book's monthly charges into one row on their last day and every other kind of row
// per day, and leaves out the fair-value book. Too little for a rebuild; far fewer rows to read.
class TLeitorDadosBens {
public:
    TLeitorDadosBens(kestro::app::Context& context, int empresa, bool resumido = false);
    ~TLeitorDadosBens();
    TLeitorDadosBens(const TLeitorDadosBens&) = delete;
    TLeitorDadosBens& operator=(const TLeitorDadosBens&) = delete;

    // The next asset's data, as CarregarDadosBem gives it with every row kept; nullopt after the
    // last one.
    std::optional<DadosBem> Proximo();

private:
    class Fluxo;
    bool FResumido;
    std::unique_ptr<kestro::db::Cursor> FBens;
    std::unique_ptr<Fluxo> FAlocacoes, FUnidades, FConfiguracoes, FBaixas, FTransferencias, FAglutinacoes, FEncargos;
};

} // namespace pack
