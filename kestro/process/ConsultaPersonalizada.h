#pragma once
// Custom consultations: what a person composes in the designer (the registers to read, the fields
// to show, filter and order by), saved as text and run later from the menu. The query builder only
// knows the registers it is given (each one's table and the fields of its form definition) and the
// links between them (a field that picks in another register's lookup, a register holding another's
// key, and the links a module adds): a table, field or operator outside them is refused, tables
// are joined only along those links, and every filter value reaches the query as a bound
// parameter. Nothing a person types ever becomes SQL text.
#include "kestro/app/Export.h"
#include "kestro/data/FieldDef.h"
#include "kestro/db/Params.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestro::app {
class Context;
}

namespace kestro {

struct TnCampoConsulta {
    std::string Nome{};    // the column ("DESCRISAO")
    std::string Caption{}; // what the person reads ("Descrição")
    TnFieldType Tipo = TnFieldType::Text;
};

struct TnTabelaConsulta {
    std::string Classe{};  // the data module ("TOvexDMPATBEM")
    std::string Grupo{};   // "Cadastros", "Movimento"
    std::string Tipo{};    // "Cadastro"
    std::string Tabela{};  // the table or view read
    std::string Caption{}; // the register's caption
    std::vector<std::string> Chave{};
    std::vector<TnCampoConsulta> Campos{};
    struct Lookup {
        std::string Campo, Classe;
        std::vector<std::string> Ligacao; // the fields of this table the lookup's key is matched by
    };
    std::vector<Lookup> Lookups{};
    const TnCampoConsulta* Campo(std::string_view nome) const;
};

// A link from one register to another on equal fields (De's field, Para's field).
struct TnJoinLigacao {
    std::string De{};
    std::string Para{};
    std::vector<std::pair<std::string, std::string>> Campos{};
};

struct TnListaJoin {
    std::vector<TnJoinLigacao> Tabelas{};
};

// What is saved: the registers (the first one is the main one), and per field of theirs whether it
// shows (with its title), orders the rows, and filters them (an operator of OperadoresConsulta and
// the value, as typed).
struct TnDefinicaoConsulta {
    struct Campo {
        std::string Tabela{};
        std::string Campo{};
        std::string Titulo{};
        bool Mostrar = false;
        bool Ordenar = false;
        std::string Operador{};
        std::string Valor{};
    };
    std::string Titulo{};
    std::vector<std::string> Tabelas{};
    std::vector<Campo> Campos{};

    std::string Texto() const;
    static TnDefinicaoConsulta DeTexto(const std::string& texto);
};

// The operators a filter may use, as a combo's items (caption=code).
inline constexpr const char* OperadoresConsulta =
    "igual a=IGUAL;diferente de=DIFERENTE;maior que=MAIOR;maior ou igual a=MAIORIGUAL;menor que=MENOR;"
    "menor ou igual a=MENORIGUAL;contém=CONTEM;começa com=COMECA;vazio=VAZIO;preenchido=PREENCHIDO";

struct TnSqlConsulta {
    std::string Sql{};
    db::NamedParams Params{};
    struct Coluna {
        std::string Alias{}; // "C1"
        std::string Titulo{};
        TnFieldType Tipo = TnFieldType::Text;
    };
    std::vector<Coluna> Colunas{};
    std::vector<std::string> Ligacoes{}; // "Bens -> Alocações (CODIGOBEM = CODIGOBEM)"
};

class KESTRO_APP_API TnConstrutorConsultaPersonalizada {
public:
    explicit TnConstrutorConsultaPersonalizada(app::Context& context);
    virtual ~TnConstrutorConsultaPersonalizada() = default;

    // A register a consultation may read: its table (or the view given) and the fields of its form
    // definition. A class not registered now (its library not loaded) is left out; false then.
    bool AddTabela(const std::string& classe, const std::string& grupo, const std::string& tipo = "Cadastro",
                   const std::string& tabela = {});
    const std::vector<TnTabelaConsulta>& Tabelas() const { return FTabelas; }
    // By class name (case and the leading "T" ignored) and kind; nullptr when not offered.
    const TnTabelaConsulta* FindDM(std::string_view classe, std::string_view tipo = "Cadastro") const;
    // The links between the registers offered (made on first use).
    const std::vector<TnJoinLigacao>& Ligacoes();
    // The query of a definition; `limite` > 0 reads at most that many rows. Throws
    // kestro::Exception (in Portuguese, naming what is wrong) for anything outside what is offered.
    TnSqlConsulta Construir(const TnDefinicaoConsulta& definicao, int limite = 0);

protected:
    // The links the registers' definitions give; a module adds its own after the inherited step.
    virtual void OnIncluirJoinLigacao(TnListaJoin& lista, const std::string& tipo);
    app::Context& FContext;

private:
    std::vector<TnTabelaConsulta> FTabelas;
    std::vector<TnJoinLigacao> FLigacoes;
    bool FLigacoesFeitas = false;
};

} // namespace kestro
