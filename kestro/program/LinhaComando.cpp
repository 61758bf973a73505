/*
 * Turns the argument list into one OpcoesPrograma, or throws at the first thing it cannot accept.
 * A single pass sends arguments that start with "-" to the option branch and the others to the
 * parameter branch; both fill the same result, and an option that needs a value may consume the
 * next argument by moving the shared position. Rules that tie options to a mode run after the
 * pass, so the order of arguments on the line is free. The usage text is built separately and has
 * to be kept in step with the options by hand.
 */
#include "kestro/program/LinhaComando.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

#include <fmt/format.h>

#include <set>

namespace kestro::program {

namespace {

// Good for one reading: it borrows the argument vector, which must outlive it, and Ler moves the
// result out.
class Leitor {
public:
    explicit Leitor(const std::vector<std::string>& args) : FArgs(args) {}

    OpcoesPrograma Ler() {
        // Valor may advance FPos inside the body. With {"--job", "X", "pA=1"}, it goes from 0 to 1
        // to take X, and the loop's own step then reaches pA=1.
        for (FPos = 0; FPos < FArgs.size(); ++FPos) {
            const std::string& arg = FArgs[FPos];
            if (arg.rfind("-", 0) == 0) Opcao(arg);
            else Parametro(arg);
        }
        if (FOpcoes.Modo != ModoPrograma::Job) {
            if (!FOpcoes.Parametros.empty())
                throw Exception(fmt::format("Parâmetro {} sem --job", FOpcoes.Parametros.front().first));
            // FVistas holds names without their "=value", so --company=3 is found here too.
            // Refusing --user also keeps it from replacing the name given to --create-user, since
            // both write Usuario.
            for (const char* jobOnly : {"--company", "--branch", "--user"})
                if (FVistas.count(jobOnly)) throw Exception(fmt::format("A opção {} só vale com --job", jobOnly));
        }
        return std::move(FOpcoes);
    }

private:
    void Opcao(const std::string& arg) {
        std::string nome = arg;
        std::optional<std::string> valor;
        // Only "--" options split at "=", and at the first one: --database=a=b gives the value
        // a=b. "-h=x" stays whole and ends as an unknown option.
        if (std::size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            nome = arg.substr(0, eq);
            valor = arg.substr(eq + 1);
        }
        // Renamed before the duplicate test, so -h followed by --help counts as a repeat.
        if (nome == "-h") nome = "--help";
        if (!FVistas.insert(nome).second) throw Exception(fmt::format("A opção {} aparece mais de uma vez", nome));

        if (nome == "--help") Modo(ModoPrograma::Ajuda, nome, valor);
        else if (nome == "--convert") Modo(ModoPrograma::Converter, nome, valor);
        else if (nome == "--list") Modo(ModoPrograma::Listar, nome, valor);
        else if (nome == "--job") {
            // The text after "=" is the class here, so Modo gets nullopt; passing valor would make
            // it reject --job=X.
            Modo(ModoPrograma::Job, nome, std::nullopt);
            FOpcoes.Classe = Valor(nome, valor);
        } else if (nome == "--create-user") {
            Modo(ModoPrograma::CriarUsuario, nome, std::nullopt);
            FOpcoes.Usuario = Valor(nome, valor);
        } else if (nome == "--database") FOpcoes.Banco = Valor(nome, valor);
        else if (nome == "--user") FOpcoes.Usuario = Valor(nome, valor);
        else if (nome == "--company") FOpcoes.Empresa = Codigo(nome, Valor(nome, valor));
        else if (nome == "--branch") FOpcoes.Estab = Codigo(nome, Valor(nome, valor));
        else throw Exception(fmt::format("Opção desconhecida: {}", nome));
    }

    void Modo(ModoPrograma modo, const std::string& nome, const std::optional<std::string>& valor) {
        if (valor) throw Exception(fmt::format("A opção {} não leva valor", nome));
        // Janela doubles as "no mode chosen yet", as no option selects it.
        if (FOpcoes.Modo != ModoPrograma::Janela)
            throw Exception("Use só uma das opções --convert, --list, --job, --create-user e --help");
        FOpcoes.Modo = modo;
    }

    // The value after "=" or the next argument; never another option.
    std::string Valor(const std::string& nome, const std::optional<std::string>& junto) {
        std::string valor;
        if (junto) {
            valor = *junto;
        } else {
            // A value that begins with "-" is accepted only in the joined form: "--company -5"
            // lacks a value, while --company=-5 gets as far as the range check in Codigo.
            if (FPos + 1 >= FArgs.size() || FArgs[FPos + 1].rfind("-", 0) == 0)
                throw Exception(fmt::format("A opção {} precisa de um valor", nome));
            valor = FArgs[++FPos];
        }
        // Covers both forms, so --database= fails as well. Trim serves only the test; the value is
        // returned with its spaces.
        if (Trim(valor).empty()) throw Exception(fmt::format("A opção {} precisa de um valor", nome));
        return valor;
    }

    static std::int64_t Codigo(const std::string& nome, const std::string& valor) {
        std::int64_t codigo = 0;
        // Companies and branches are SMALLINT codes from 1: nothing wider may reach a narrower variable.
        if (!TryStrToInt(Trim(valor), codigo) || codigo < 1 || codigo > 32767)
            throw Exception(
                fmt::format("A opção {} precisa de um código numérico de 1 a 32767, não \"{}\"", nome, valor));
        return codigo;
    }

    void Parametro(const std::string& arg) {
        std::size_t eq = arg.find('=');
        if (eq == std::string::npos) throw Exception(fmt::format("Argumento inesperado: {}", arg));
        std::string nome = Trim(std::string_view(arg).substr(0, eq));
        if (nome.empty()) throw Exception(fmt::format("Parâmetro sem nome: {}", arg));
        // A linear scan, because names are compared with SameText and the list keeps the order
        // typed.
        for (const auto& [outro, valor] : FOpcoes.Parametros)
            if (SameText(outro, nome)) throw Exception(fmt::format("O parâmetro {} aparece mais de uma vez", nome));
        // The value is everything after the first "=", untrimmed and possibly empty: pA=x=y stores
        // x=y.
        FOpcoes.Parametros.emplace_back(std::move(nome), arg.substr(eq + 1));
    }

    const std::vector<std::string>& FArgs;
    // Index of the argument being read, or of the last one consumed as a value.
    std::size_t FPos = 0;
    OpcoesPrograma FOpcoes;
    std::set<std::string> FVistas;
};

} // namespace

OpcoesPrograma LerLinhaComando(const std::vector<std::string>& args) { return Leitor(args).Ler(); }

std::string TextoUso(std::string_view programa) {
    // This is a fmt format string, so a literal brace added to the text must be doubled.
    return fmt::format(
        "Uso: {0} [--database BANCO] [OPÇÃO]\n"
        "  (sem opção)                 abre o programa\n"
        "  --convert                   converte o banco de dados e termina\n"
        "  --list                      mostra as classes registradas, as ações do menu e os botões\n"
        "  --job CLASSE [pNome=valor ...] [--company N] [--branch N] [--user NOME]\n"
        "                              executa um processo sem janela e mostra as suas mensagens\n"
        "  --create-user NOME          cria o usuário ou troca a sua senha\n"
        "  --help                      mostra este texto\n"
        "O banco padrão é o de OVEX_DATABASE, ou data/ovex.fdb no projeto. O usuário vem de --user ou\n"
        "OVEX_USER; a senha é pedida no terminal, ou lida da primeira linha do arquivo indicado em\n"
        "OVEX_PASSWORD_FILE, nunca da linha de comando.\n",
        programa);
}

} // namespace kestro::program
