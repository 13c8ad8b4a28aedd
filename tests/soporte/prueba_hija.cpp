/*
 * Runs chosen tests of this same binary in a child process and collects everything the child
 * writes to standard output and error through a pipe. The constructor starts the child with a test
 * filter and an environment variable that SoyHija checks. LeerAlgo appends one chunk of output to
 * salida_ and sets fin_ when the pipe ends. LeerHasta and LeerHastaElFin call it repeatedly until
 * a deadline. Esperar returns the child's exit status, and Matar, which the destructor also calls,
 * kills and reaps the child.
 */
#include "prueba_hija.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Reloj = std::chrono::steady_clock;

int MilisegundosHasta(Reloj::time_point limite) {
    // The remaining time is clamped at zero, so once the deadline has passed poll returns at once
    // instead of waiting.
    const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Reloj::now()).count();
    return resto > 0 ? static_cast<int>(resto) : 0;
}

// The binary of this process.
std::string EsteBinario() {
    std::vector<char> ruta(4096);
    // readlink does not add a terminating null, so the string is built from the returned length,
    // with one byte of the buffer kept spare.
    const ssize_t largo = readlink("/proc/self/exe", ruta.data(), ruta.size() - 1);
    if (largo <= 0) throw std::runtime_error("Cannot read /proc/self/exe");
    return std::string(ruta.data(), static_cast<std::size_t>(largo));
}

}  // namespace

bool TPruebaHija::SoyHija() {
    const char* valor = std::getenv(Variable);
    return valor != nullptr && std::strcmp(valor, "1") == 0;
}

TPruebaHija::TPruebaHija(const std::string& filtro) {
    int tubo[2];
    // Both ends are close-on-exec, so the child gets the write end only through the dup2 actions
    // below.
    if (pipe2(tubo, O_CLOEXEC) != 0) throw std::runtime_error("Cannot create the pipe to a child test run");
    const std::string binario = EsteBinario();
    const std::string argFiltro = "--gtest_filter=" + filtro;
    const char* argumentos[] = {binario.c_str(), argFiltro.c_str(), "--gtest_also_run_disabled_tests", nullptr};
    // The child runs the tests of its filter whole: a shard of the parent's
    // run (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX) would leave them out.
    std::vector<std::string> entorno;
    // The environment is copied without the child marker, which is added again below as "=1", and
    // without the sharding variables.
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view variable(*e);
        const bool quitar = variable.starts_with("QUENDAL_PRUEBA_HIJA=") || variable.starts_with("GTEST_TOTAL_SHARDS=") ||
                            variable.starts_with("GTEST_SHARD_INDEX=") || variable.starts_with("GTEST_SHARD_STATUS_FILE=");
        if (!quitar) entorno.emplace_back(*e);
    }
    entorno.push_back(std::string(Variable) + "=1");
    std::vector<char*> punteros;
    for (std::string& e : entorno) punteros.push_back(e.data());
    punteros.push_back(nullptr);

    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&acciones, tubo[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&acciones, tubo[1], STDERR_FILENO);
    // Every descriptor above standard error is closed in the child, so it keeps only its three
    // standard streams.
    posix_spawn_file_actions_addclosefrom_np(&acciones, STDERR_FILENO + 1);
    const int r = posix_spawn(&pid_, binario.c_str(), &acciones, nullptr, const_cast<char* const*>(argumentos),
                              punteros.data());
    posix_spawn_file_actions_destroy(&acciones);
    // The parent's write end is closed so that read returns 0, and fin_ is set, once the child's
    // copies are closed.
    close(tubo[1]);
    if (r != 0) {
        close(tubo[0]);
        pid_ = -1;
        throw std::runtime_error("Cannot start a child test run: " + std::string(std::strerror(r)));
    }
    lectura_ = tubo[0];
}

TPruebaHija::~TPruebaHija() {
    Matar();
    if (lectura_ >= 0) close(lectura_);
}

// Returns true only when bytes were appended. A timeout returns false with fin_ unchanged. End of
// file or a read error also returns false, but sets fin_, so every later call returns false at
// once.
bool TPruebaHija::LeerAlgo(int esperaMs) {
    if (fin_) return false;
    pollfd p{lectura_, POLLIN, 0};
    int listos;
    while ((listos = poll(&p, 1, esperaMs)) < 0 && errno == EINTR) {
    }
    if (listos <= 0) return false;
    char bloque[4096];
    ssize_t leidos;
    while ((leidos = read(lectura_, bloque, sizeof(bloque))) < 0 && errno == EINTR) {
    }
    if (leidos <= 0) {
        fin_ = true;
        return false;
    }
    salida_.append(bloque, static_cast<std::size_t>(leidos));
    return true;
}

bool TPruebaHija::LeerHasta(const std::string& buscado, int esperaMs) {
    const auto limite = Reloj::now() + std::chrono::milliseconds(esperaMs);
    while (salida_.find(buscado) == std::string::npos)
        if (!LeerAlgo(MilisegundosHasta(limite))) return salida_.find(buscado) != std::string::npos;
    return true;
}

bool TPruebaHija::LeerHastaElFin(int esperaMs) {
    const auto limite = Reloj::now() + std::chrono::milliseconds(esperaMs);
    while (!fin_)
        if (!LeerAlgo(MilisegundosHasta(limite)) && !fin_) return false;
    return true;
}

void TPruebaHija::Matar() {
    if (pid_ <= 0) return;
    // The blocking waitpid reaps the killed child. Setting pid_ to -1 turns later calls, such as
    // the destructor's call after Esperar, into no-ops.
    kill(pid_, SIGKILL);
    int estado = 0;
    while (waitpid(pid_, &estado, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

std::optional<int> TPruebaHija::Esperar(int esperaMs) {
    if (pid_ <= 0) return std::nullopt;
    const auto limite = Reloj::now() + std::chrono::milliseconds(esperaMs);
    while (true) {
        int estado = 0;
        // WNOHANG polls the child every 20 ms. The result is the raw waitpid status, or nullopt on
        // timeout, on an error or after the child was reaped; a child still running after the
        // timeout is left running.
        const pid_t r = waitpid(pid_, &estado, WNOHANG);
        if (r == pid_) {
            pid_ = -1;
            return estado;
        }
        if (r < 0 && errno != EINTR) return std::nullopt;
        if (Reloj::now() >= limite) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
