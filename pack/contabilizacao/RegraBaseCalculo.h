#pragma once
// The value rules of the posting tables: the value variables an asset's event offers, the rule
// grammar (arithmetic over those variables), the rule module that lists and tests them, and the
// validator that ties a rule to one book and one event.
//
//   regra  := expr EOF
//   expr   := termo { ("+" | "-") termo }
//   termo  := fator { ("*" | "/") fator }
//   fator  := ("+" | "-") fator | numero | variavel | "(" expr ")"
//   numero := digito { digito } [ ("." | ",") digito { digito } ]
//   variavel := letra { letra | digito | "_" }
#include "pack/Export.h"

#include "kestro/core/Exception.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::app {
class Context;
}

namespace pack {

// A rule refused by the validator (or by the grammar); the message is for the user.
class PACK_API ERegraInvalida : public kestro::Exception {
public:
    using kestro::Exception::Exception;
};

// The event a value belongs to; the order is the one the posting sorts facts by.
enum class TEventoRegra { Aquisicao, Encargo, Venda, Perda, Devolucao, TransfSaida, TransfEntrada,
                          AglutinacaoBaixa, AglutinacaoEntrada, Credito, Documento };
// The book a value is priced in; neutral values pass in every book.
enum class TLivroRegra { Neutro, Fiscal, Societario, Justo };

struct TVariavelRegra {
    std::string Nome;
    TEventoRegra Evento;
    TLivroRegra Livro;
};

// Name of the event for messages ("aquisição", "encargo", ...).
PACK_API const char* NomeEvento(TEventoRegra evento);

// A parsed rule: reverse-Polish code over the indexes of its variables.
class PACK_API TFormulaRegra {
public:
    struct Passo {
        enum Tipo { Numero, Variavel, Soma, Subtracao, Multiplicacao, Divisao, Negativo } Op;
        double Valor = 0;
        int Indice = 0; // variable index in the rule module's list
    };
    std::vector<Passo> Codigo;
    std::vector<int> Variaveis; // distinct, in order of first use

    // Division by zero gives zero, as everywhere in the framework.
    double Avaliar(const double* valores) const;
};

class PACK_API TnDMRegraBaseCalculo {
public:
    // The fixed variables; the additional document values (DOCADIC<n>) come with RegistrarPAT.
    TnDMRegraBaseCalculo() = default;
    explicit TnDMRegraBaseCalculo(kestro::app::Context& context);

    // (Re)reads the DOCADIC<n> variables from VALORADICIONAL; idempotent.
    void RegistrarPAT();
    // Drops the DOCADIC<n> variables; the fixed list stays.
    void UnRegistrarFIS();

    // The text parses, every name is a variable and at least one variable is used.
    bool ValidarFormulaPAT(std::string_view regra) const;
    // Parses the rule; ERegraInvalida "Fórmula inválida: ... na posição N." or "Variável
    // desconhecida: X." or the no-variable message.
    TFormulaRegra Compilar(std::string_view regra) const;

    const std::vector<TVariavelRegra>& Variaveis() const { return FVariaveis; }
    // Index of a variable, case ignored; -1 when unknown.
    int IndiceVariavel(std::string_view nome) const;
    static const std::vector<TVariavelRegra>& VariaveisFixas();

private:
    kestro::app::Context* FContext = nullptr;
    std::vector<TVariavelRegra> FVariaveis = VariaveisFixas();
};

class PACK_API TValidadorRegraContabil {
public:
    explicit TValidadorRegraContabil(std::unique_ptr<TnDMRegraBaseCalculo> regras);
    // Raises ERegraInvalida with the first problem of the rule for the book ("LF", "LS", "LN").
    void ValidarFormula(std::string_view regra, std::string_view tipoLancamento) const;
    // The event of a valid rule (its variables all belong to one).
    TEventoRegra EventoDaRegra(const TFormulaRegra& formula) const;
    const TnDMRegraBaseCalculo& Regras() const { return *FRegras; }

private:
    std::unique_ptr<TnDMRegraBaseCalculo> FRegras;
};

struct PACK_API TFactoryValidador {
    // A validator owning a registered rule module.
    static std::unique_ptr<TValidadorRegraContabil> NovoValidadorRegraCTBPat(kestro::app::Context& context);
};

} // namespace pack
