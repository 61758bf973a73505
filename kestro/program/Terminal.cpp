#include "kestro/program/Terminal.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Interrupcao.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace kestro::program {

namespace {

const char* const SenhaLonga = "Senha longa demais";

class Descritor {
public:
    explicit Descritor(int fd) : FFd(fd) {}
    ~Descritor() {
        if (FFd >= 0) ::close(FFd);
    }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    int Fd() const { return FFd; }

private:
    int FFd;
};

// Echo off while it lives; restored even when reading fails.
class SemEco {
public:
    explicit SemEco(int fd) : FFd(fd) {
        if (::tcgetattr(fd, &FAntes) != 0) return;
        termios semEco = FAntes;
        semEco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        FAtivo = ::tcsetattr(fd, TCSAFLUSH, &semEco) == 0;
    }
    ~SemEco() {
        if (FAtivo) ::tcsetattr(FFd, TCSAFLUSH, &FAntes);
    }
    SemEco(const SemEco&) = delete;
    SemEco& operator=(const SemEco&) = delete;
    bool Ativo() const { return FAtivo; }

private:
    int FFd;
    termios FAntes{};
    bool FAtivo = false;
};

void Escrever(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += std::size_t(n);
    }
}

// One byte at a time, so nothing of the line stays in a buffer of ours or of stdio.
// False at the end of the input with nothing read. Waits in short slices so that Ctrl-C (taken by
// the program's watcher, see Sinais.h) ends a prompt: EInterrompido.
bool LerByte(int fd, char& c) {
    for (;;) {
        VerificarInterrupcao();
        pollfd p{fd, POLLIN, 0};
        const int pronto = ::poll(&p, 1, 200);
        if (pronto == 0 || (pronto < 0 && errno == EINTR)) continue;
        ssize_t n = ::read(fd, &c, 1);
        if (n == 1) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

// Reads up to the end of the line into `out`. False as soon as the line passes what a secret
// holds: nothing more is read (a file with no line end, /dev/zero, would never end).
bool LerLinhaSecreta(int fd, TextoSecreto& out) {
    char c = 0;
    bool cabe = true;
    while (cabe && LerByte(fd, c) && c != '\n') cabe = out.Adicionar(c);
    c = 0;
    out.RemoverFimDeLinha();
    return cabe;
}

int AbrirTerminal() { return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); }

} // namespace

bool TemTerminal() { return Descritor(AbrirTerminal()).Fd() >= 0; }

std::optional<TextoSecreto> LerSenhaTerminal(const std::string& prompt) {
    Descritor tty(AbrirTerminal());
    if (tty.Fd() < 0) return std::nullopt;
    TextoSecreto senha;
    bool cabe = false;
    {
        SemEco semEco(tty.Fd());
        if (!semEco.Ativo()) return std::nullopt; // never ask for a password that would show
        Escrever(tty.Fd(), prompt);
        cabe = LerLinhaSecreta(tty.Fd(), senha);
    }
    Escrever(tty.Fd(), "\n");
    if (!cabe) throw Exception(SenhaLonga);
    return senha;
}

std::optional<std::string> LerLinhaTerminal(const std::string& prompt) {
    Descritor tty(AbrirTerminal());
    if (tty.Fd() < 0) return std::nullopt;
    Escrever(tty.Fd(), prompt);
    std::string line;
    char c = 0;
    while (LerByte(tty.Fd(), c) && c != '\n') line += c;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

TextoSecreto LerSenhaArquivo(const std::string& path) {
    Descritor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Fd() < 0)
        throw Exception(fmt::format("Não foi possível ler o arquivo de senha {}: {}", path, DescreverErroSistema(errno)));
    TextoSecreto senha;
    if (!LerLinhaSecreta(file.Fd(), senha)) throw Exception(fmt::format("{} no arquivo {}", SenhaLonga, path));
    return senha;
}

} // namespace kestro::program
