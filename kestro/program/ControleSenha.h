#pragma once
// Users of the program and their passwords. USUARIO holds the suite's users; USUARIOSENHA holds,
// per user, only a salted slow hash (Argon2id). The command line uses it now, the login window
// later. No password is built in: a database starts with no user who can log in.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kestro::db {
class Database;
}

namespace kestro::program {

struct UsuarioLogado {
    std::int64_t Codigo = 0;
    std::string Nome; // as stored
};

struct ResultadoUsuario {
    std::int64_t Codigo = 0;
    bool Criado = false; // false: the user existed and got a new password
};

class ControleSenha {
public:
    // The one answer to every failed login, whatever the cause.
    static constexpr std::string_view MensagemInvalido = "Usuário ou senha inválidos";
    static constexpr std::size_t TamanhoMinimoSenha = 8;
    static constexpr std::size_t TamanhoMaximoNome = 20; // USUARIO.NOMEUSUARIO

    explicit ControleSenha(db::Database& db);

    // Adds the user, or sets the password of the user of that name (case ignored). Throws
    // kestro::Exception for a blank or too long name or a password shorter than the minimum.
    ResultadoUsuario CriarOuAlterarUsuario(std::string_view nome, std::string_view senha);
    // The user when the name (case ignored) and the password match; nullopt for an unknown user, a
    // user without password, a wrong password and a stored hash that asks for more work than the
    // program ever stores alike, taking about the same time for each. After failures in a row for
    // the name it first waits, longer with each (EsperaAntesDoLogin), and an interruption ends the
    // wait; tries of one name, from any workstation, take turns, and each failure is counted
    // with its time (USUARIOFALHALOGIN), a success clears them.
    std::optional<UsuarioLogado> Autenticar(std::string_view nome, std::string_view senha);
    // What the next login with this name waits now: 0 without failures, then from half a second,
    // doubling with every failure, up to half a minute, less the time passed since the last one.
    std::chrono::milliseconds EsperaAntesDoLogin(std::string_view nome);
    // How the wait is done; the tests record it instead of sleeping.
    void SetEspera(std::function<void(std::chrono::milliseconds)> esperar) { FEsperar = std::move(esperar); }
    // Whether any user can log in.
    bool ExisteUsuario();

    // The work of one hash: Argon2id with libsodium's interactive limits. Tests that run in the
    // same process may lower them to the minimum; the program itself has no switch for it, so no
    // setting of its environment can make it store weak hashes.
    static bool HashRapido();
    static void SetHashRapidoParaTestes(bool rapido);

private:
    std::optional<UsuarioLogado> Conferir(std::string_view nome, std::string_view senha);
    void GarantirContagem(const std::string& limpo);
    void RegistrarResultado(std::string_view nome, bool certo);

    db::Database& FDb;
    std::function<void(std::chrono::milliseconds)> FEsperar;
};

} // namespace kestro::program
