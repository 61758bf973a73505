/*
 * Turns the text of a value rule into stack code, evaluates that code, and checks that a rule fits
 * one book and one event. The rule module holds the variable list: a fixed part first, then the
 * document values read from the database. Compilar runs the parser against that list and yields a
 * formula that refers to variables by index, so the values given to Avaliar must follow the same
 * list order. The validator compiles through its own module and then inspects the book and event
 * of each variable used.
 */
#include "pack/contabilizacao/RegraBaseCalculo.h"

#include "kestro/app/Context.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace pack {

namespace {

using E = TEventoRegra;
using L = TLivroRegra;

// The order here fixes the indexes that compiled formulas carry. These 43 variables take 0 to 42,
// and document values start at 43.
std::vector<TVariavelRegra> MontarFixas() {
    std::vector<TVariavelRegra> v = {
        {"VLRBEM", E::Aquisicao, L::Fiscal},
        {"VLRCONTBEM", E::Aquisicao, L::Neutro},
        {"VLRSOCBEM", E::Aquisicao, L::Societario},
        {"VLRJUSBEM", E::Aquisicao, L::Justo},
        {"VLRENC", E::Encargo, L::Fiscal},
        {"VLRENCSOC", E::Encargo, L::Societario},
        {"VLRENCJUS", E::Encargo, L::Justo},
    };
    // Each movement offers its value and the charge it takes away, in the three books.
    const auto tres = [&v](const std::string& valor, const std::string& encargo, E evento) {
        // For "VLRVENDA" and "VLRENCVENDA" this gives VLRVENDA, VLRVENDASOC, VLRVENDAJUS, then
        // VLRENCVENDA, VLRENCVENDASOC, VLRENCVENDAJUS.
        const std::pair<const char*, L> livros[] = {{"", L::Fiscal}, {"SOC", L::Societario}, {"JUS", L::Justo}};
        for (const auto& [s, livro] : livros) v.push_back({valor + s, evento, livro});
        for (const auto& [s, livro] : livros) v.push_back({encargo + s, evento, livro});
    };
    tres("VLRVENDA", "VLRENCVENDA", E::Venda);
    tres("VLRPERDA", "VLRENCPERDA", E::Perda);
    tres("VLRDEVOL", "VLRENCDEVOL", E::Devolucao);
    tres("VLRENTTRANSF", "VLRENTTRANSFENC", E::TransfEntrada);
    tres("VLRSAITRANSF", "VLRSAITRANSFENC", E::TransfSaida);
    for (const char* n : {"VLRBASECALCULO", "VLRQUOTA", "VLRCREDPIS", "VLRCREDCOFINS"})
        v.push_back({n, E::Credito, L::Neutro});
    v.push_back({"VLRAGLUTINACAOBAIXA", E::AglutinacaoBaixa, L::Neutro});
    v.push_back({"VLRAGLUTINACAO", E::AglutinacaoEntrada, L::Neutro});
    return v;
}

// Recursive descent over the rule text; positions are 1-based for the user.
class Parser {
public:
    // Keeps only a view of the text and a reference to the module, so both must outlive the
    // parser.
    Parser(std::string_view texto, const TnDMRegraBaseCalculo& regras) : FTexto(texto), FRegras(regras) {}

    // Good for one call, because the formula is moved out at the end.
    TFormulaRegra Executar() {
        Pular();
        if (FPos >= FTexto.size()) throw ERegraInvalida("Fórmula inválida: regra vazia.");
        Expr();
        Pular();
        // Expr stops at the first character it cannot continue with, so leftovers must be refused
        // here: "VLRBEM VLRENC" fails at position 8.
        if (FPos < FTexto.size())
            Erro(fmt::format("caractere inesperado \"{}\"", FTexto[FPos]), FPos);
        return std::move(FFormula);
    }

private:
    [[noreturn]] void Erro(const std::string& detalhe, std::size_t pos) {
        throw ERegraInvalida(fmt::format("Fórmula inválida: {} na posição {}.", detalhe, pos + 1));
    }
    void Pular() {
        while (FPos < FTexto.size() && std::isspace(static_cast<unsigned char>(FTexto[FPos]))) ++FPos;
    }
    // Skips blanks but does not consume the character; callers advance FPos themselves. After a
    // false result FPos stands on the next non-blank character or at the end, which the error
    // messages rely on.
    bool Ver(char c) {
        Pular();
        return FPos < FTexto.size() && FTexto[FPos] == c;
    }
    void Emitir(TFormulaRegra::Passo::Tipo op) { FFormula.Codigo.push_back({op}); }

    // Each operator is emitted after its right operand, which makes equal operators group from the
    // left: 10-3-2 becomes 10 3 - 2 - and gives 5.
    void Expr() {
        Termo();
        for (;;) {
            if (Ver('+')) { ++FPos; Termo(); Emitir(TFormulaRegra::Passo::Soma); }
            else if (Ver('-')) { ++FPos; Termo(); Emitir(TFormulaRegra::Passo::Subtracao); }
            else return;
        }
    }
    // Being called from Expr for each operand, it binds tighter than sums: VLRVENDA-VLRENCVENDA*2
    // becomes VLRVENDA VLRENCVENDA 2 * -.
    void Termo() {
        Fator();
        for (;;) {
            if (Ver('*')) { ++FPos; Fator(); Emitir(TFormulaRegra::Passo::Multiplicacao); }
            else if (Ver('/')) { ++FPos; Fator(); Emitir(TFormulaRegra::Passo::Divisao); }
            else return;
        }
    }
    void Fator() {
        Pular();
        if (FPos >= FTexto.size()) Erro("fim inesperado da regra", FPos);
        const char c = FTexto[FPos];
        // A sign applies to the next factor only, so -VLRBEM*2 negates VLRBEM before multiplying,
        // and VLRBEM*-2 is accepted. A plus emits no step.
        if (c == '+') { ++FPos; Fator(); return; }
        if (c == '-') { ++FPos; Fator(); Emitir(TFormulaRegra::Passo::Negativo); return; }
        if (c == '(') {
            // The opening position is kept so that "(VLRBEM" is reported at position 1, where the
            // parenthesis stands, and not at the end of the text.
            const std::size_t abre = FPos++;
            Expr();
            if (!Ver(')')) {
                if (FPos >= FTexto.size()) Erro("parêntese não fechado", abre);
                Erro(fmt::format("caractere inesperado \"{}\"", FTexto[FPos]), FPos);
            }
            ++FPos;
            return;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) { Numero(); return; }
        if (std::isalpha(static_cast<unsigned char>(c))) { Variavel(); return; }
        Erro(fmt::format("caractere inesperado \"{}\"", c), FPos);
    }
    void Numero() {
        std::string digitos;
        while (FPos < FTexto.size() && std::isdigit(static_cast<unsigned char>(FTexto[FPos]))) digitos += FTexto[FPos++];
        // Both decimal marks are read, so "1,5" and "1.5" give the same number. A digit must
        // follow: "1." is refused at position 2, the mark itself.
        if (FPos < FTexto.size() && (FTexto[FPos] == '.' || FTexto[FPos] == ',')) {
            const std::size_t sep = FPos++;
            if (FPos >= FTexto.size() || !std::isdigit(static_cast<unsigned char>(FTexto[FPos])))
                Erro("número incompleto", sep);
            digitos += '.';
            while (FPos < FTexto.size() && std::isdigit(static_cast<unsigned char>(FTexto[FPos]))) digitos += FTexto[FPos++];
        }
        TFormulaRegra::Passo p{TFormulaRegra::Passo::Numero};
        p.Valor = std::stod(digitos);
        FFormula.Codigo.push_back(p);
    }
    void Variavel() {
        std::string nome;
        while (FPos < FTexto.size() &&
               (std::isalnum(static_cast<unsigned char>(FTexto[FPos])) || FTexto[FPos] == '_'))
            nome += FTexto[FPos++];
        // Resolved at parse time and without regard to case, so evaluation needs no name lookup.
        const int indice = FRegras.IndiceVariavel(nome);
        if (indice < 0) throw ERegraInvalida("Variável desconhecida: " + kestro::UpperCase(nome) + ".");
        TFormulaRegra::Passo p{TFormulaRegra::Passo::Variavel};
        p.Indice = indice;
        FFormula.Codigo.push_back(p);
        // The code gets a step for every use, while this list takes each variable once, in order
        // of first use; EventoDaRegra depends on the first one.
        if (std::find(FFormula.Variaveis.begin(), FFormula.Variaveis.end(), indice) == FFormula.Variaveis.end())
            FFormula.Variaveis.push_back(indice);
    }

    std::string_view FTexto;
    const TnDMRegraBaseCalculo& FRegras;
    std::size_t FPos = 0;
    TFormulaRegra FFormula;
};

} // namespace

const char* NomeEvento(TEventoRegra evento) {
    switch (evento) {
    case E::Aquisicao: return "aquisição";
    case E::Encargo: return "encargo";
    case E::Venda: return "venda";
    case E::Perda: return "perda";
    case E::Devolucao: return "devolução";
    case E::TransfSaida: return "transferência de saída";
    case E::TransfEntrada: return "transferência de entrada";
    case E::AglutinacaoBaixa: return "baixa por aglutinação";
    case E::AglutinacaoEntrada: return "entrada por aglutinação";
    case E::Credito: return "crédito de PIS/COFINS";
    case E::Documento: return "documento";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

// The array is indexed by the module's variable indexes, so it must reach at least the highest
// index the formula uses.
double TFormulaRegra::Avaliar(const double* valores) const {
    // At most one value per step waits on the stack.
    double local[64];
    std::vector<double> grande;
    double* pilha = local;
    // A step pushes one value at most, so the number of steps bounds the depth; only rules longer
    // than 64 steps pay for a heap buffer.
    if (Codigo.size() > 64) {
        grande.resize(Codigo.size());
        pilha = grande.data();
    }
    int topo = 0;
    for (const Passo& p : Codigo) {
        switch (p.Op) {
        case Passo::Numero: pilha[topo++] = p.Valor; break;
        case Passo::Variavel: pilha[topo++] = valores[p.Indice]; break;
        case Passo::Negativo: pilha[topo - 1] = -pilha[topo - 1]; break;
        default: {
            // The right operand is on top and the result overwrites the left one in place: 100 30
            // - takes b = 30, a = 100 and leaves 70.
            const double b = pilha[--topo];
            double& a = pilha[topo - 1];
            if (p.Op == Passo::Soma) a += b;
            else if (p.Op == Passo::Subtracao) a -= b;
            else if (p.Op == Passo::Multiplicacao) a *= b;
            else a = kestro::Dividir(a, b);
        }
        }
    }
    // Code from the parser leaves exactly one value; a formula without steps gives 0.
    return topo ? pilha[0] : 0;
}

const std::vector<TVariavelRegra>& TnDMRegraBaseCalculo::VariaveisFixas() {
    static const std::vector<TVariavelRegra> fixas = MontarFixas();
    return fixas;
}

TnDMRegraBaseCalculo::TnDMRegraBaseCalculo(kestro::app::Context& context) : FContext(&context) { RegistrarPAT(); }

void TnDMRegraBaseCalculo::RegistrarPAT() {
    // Dropping the old document values first keeps a second call from listing them twice.
    UnRegistrarFIS();
    // Without a connected database the module still works, with the fixed variables alone.
    if (!FContext || !FContext->Database() || !FContext->Db().Connected()) return;
    kestro::db::Database& db = FContext->Db();
    // The additional document values belong to the fiscal documents' package; a database without
    // their table simply offers none.
    if (!db.PegarTemRegistro("RDB$RELATIONS", "RDB$RELATION_NAME", "RDB$RELATION_NAME = 'VALORADICIONAL'"))
        return;
    // The ordering makes the indexes follow the codes: code 12 becomes DOCADIC12. Reading again
    // after the table changed can shift these indexes, so formulas compiled earlier belong to the
    // earlier list.
    auto ds = db.ExecutarSQL("select CODIGOVALORADICIONAL from VALORADICIONAL order by CODIGOVALORADICIONAL");
    for (ds->First(); !ds->Eof(); ds->Next())
        FVariaveis.push_back({"DOCADIC" + std::to_string(ds->FieldByName("CODIGOVALORADICIONAL").AsInteger()),
                              E::Documento, L::Neutro});
}

// Works by cutting the tail, which holds because document values are only ever appended after the
// fixed ones.
void TnDMRegraBaseCalculo::UnRegistrarFIS() { FVariaveis.resize(VariaveisFixas().size()); }

int TnDMRegraBaseCalculo::IndiceVariavel(std::string_view nome) const {
    for (std::size_t i = 0; i < FVariaveis.size(); ++i)
        if (kestro::SameText(FVariaveis[i].Nome, nome)) return int(i);
    return -1;
}

TFormulaRegra TnDMRegraBaseCalculo::Compilar(std::string_view regra) const {
    // A rule such as "2*3" parses well and is refused only by the test that follows.
    TFormulaRegra f = Parser(regra, *this).Executar();
    // A constant would post the same amount for every asset every month.
    if (f.Variaveis.empty()) throw ERegraInvalida("A regra deve usar ao menos uma variável de valor.");
    return f;
}

// Only a refused rule becomes false; other exceptions reach the caller.
bool TnDMRegraBaseCalculo::ValidarFormulaPAT(std::string_view regra) const {
    try {
        Compilar(regra);
        return true;
    } catch (const ERegraInvalida&) {
        return false;
    }
}

TValidadorRegraContabil::TValidadorRegraContabil(std::unique_ptr<TnDMRegraBaseCalculo> regras)
    : FRegras(std::move(regras)) {}

// Takes the first variable as spokesman, so the formula must have one, as those from Compilar do,
// and must come from this validator's own module. A rule that opens with a document value answers
// Documento, even when acquisition values follow.
TEventoRegra TValidadorRegraContabil::EventoDaRegra(const TFormulaRegra& formula) const {
    return FRegras->Variaveis()[formula.Variaveis.front()].Evento;
}

void TValidadorRegraContabil::ValidarFormula(std::string_view regra, std::string_view tipoLancamento) const {
    // The book is checked before the rule is parsed, so a bad book is reported even when the rule
    // is bad too. Case and outer blanks do not matter.
    const std::string livro = kestro::UpperCase(kestro::Trim(tipoLancamento));
    if (livro != "LF" && livro != "LS" && livro != "LN")
        throw ERegraInvalida("Tipo de lançamento inválido: " + std::string(kestro::Trim(tipoLancamento)) + ".");
    const TFormulaRegra f = FRegras->Compilar(regra);
    const TVariavelRegra* primeira = nullptr;
    for (int i : f.Variaveis) {
        const TVariavelRegra& v = FRegras->Variaveis()[i];
        // "LN" is held to the fiscal side along with "LF": both refuse societary and fair values,
        // while "LS" refuses fiscal ones and accepts the fair ones.
        const bool fiscal = livro != "LS";
        if (fiscal && (v.Livro == L::Societario || v.Livro == L::Justo))
            throw ERegraInvalida("A variável " + v.Nome +
                                 " é do livro societário e não pode ser usada em lançamento fiscal.");
        if (!fiscal && v.Livro == L::Fiscal)
            throw ERegraInvalida("A variável " + v.Nome +
                                 " é do livro fiscal e não pode ser usada em lançamento societário.");
        // The document values come with the acquisition.
        const auto evento = [](TEventoRegra e) { return e == E::Documento ? E::Aquisicao : e; };
        // Comparing each variable with the first is enough to prove they all share one event.
        // VLRBEM+DOCADIC1 passes, since the document value counts as an acquisition; VLRBEM+VLRENC
        // is refused.
        if (!primeira) primeira = &v;
        else if (evento(primeira->Evento) != evento(v.Evento))
            throw ERegraInvalida("A regra mistura valores de eventos diferentes (" + primeira->Nome + " e " +
                                 v.Nome + ").");
    }
}

// The module keeps a pointer to the context for later calls of RegistrarPAT, so the context must
// outlive the validator.
std::unique_ptr<TValidadorRegraContabil> TFactoryValidador::NovoValidadorRegraCTBPat(kestro::app::Context& context) {
    return std::make_unique<TValidadorRegraContabil>(std::make_unique<TnDMRegraBaseCalculo>(context));
}

} // namespace pack
