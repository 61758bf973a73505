/*
 * Starts a program as a child process, waits for it to end and returns its exit code with both
 * output streams. The streams go to temporary files instead of pipes, so the child can print any
 * amount without blocking on a reader. The shorter overload forwards to the longer one, which
 * builds the environment and arguments, spawns, runs the callback, waits, and then reads and
 * removes the files.
 */
#include "RunProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace ovex::test {

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

Resultado RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env) {
    // The empty braces become an empty std::function, which tests as false below, so no callback
    // runs.
    return RunProgram(program, args, env, {});
}

Resultado RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, const std::function<void(int pid)>& whileRunning) {
    // A map holds one value per name, so an override replaces the inherited entry instead of
    // adding a second one.
    std::map<std::string, std::string> all;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        std::size_t eq = entry.find('=');
        // Splits at the first equals sign, so "A=b=c" gives the name A and the value "b=c".
        if (eq != std::string::npos) all[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : env) {
        if (value.empty()) all.erase(name);
        else all[name] = value;
    }
    std::vector<std::string> envText;
    for (const auto& [name, value] : all) envText.push_back(name + "=" + value);
    // These pointers lead into envText, which must be complete by now: a later push_back could
    // move the strings and leave them dangling.
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> argText{program};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);

    // mkstemp writes the real name over the X's, so these must be writable arrays; they are the
    // paths read and removed below.
    char outTemplate[] = "/tmp/ovex-out-XXXXXX";
    char errTemplate[] = "/tmp/ovex-err-XXXXXX";
    int outFd = mkstemp(outTemplate);
    int errFd = mkstemp(errTemplate);
    if (outFd < 0 || errFd < 0) throw std::runtime_error("mkstemp");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    // A session of its own has no controlling terminal, so the program cannot reach /dev/tty.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);

    pid_t pid = 0;
    // Does not search PATH, so the program must be given as a path.
    int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(outFd);
    close(errFd);
    Resultado result;
    if (rc == 0) {
        // Runs before waitpid, so the process id still belongs to this child even if it has
        // already exited. The wait begins once the callback returns.
        if (whileRunning) whileRunning(int(pid));
        int status = 0;
        // A signal can interrupt the wait before the child ends; that case is retried.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        if (WIFEXITED(status)) result.Codigo = WEXITSTATUS(status);
    }
    result.Out = ReadAll(outTemplate);
    result.Err = ReadAll(errTemplate);
    std::filesystem::remove(outTemplate);
    std::filesystem::remove(errTemplate);
    // Thrown last so that a failed start also removes its temporary files.
    if (rc != 0) throw std::runtime_error("could not start " + program);
    return result;
}

} // namespace ovex::test
