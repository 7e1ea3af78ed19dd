/*
 * Starts a Python HTTP server as a child process, learns its port from the first line the child
 * prints, and builds URLs for it. Construction blocks until that line or the end of the pipe
 * arrives, so ok() has its final answer as soon as the object exists.
 */
#pragma once
// tests/tools/http_server.py started on 127.0.0.1 for one test, stopped with it; https when given
// a certificate and its key (PEM files).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class LocalServer {
  public:
    LocalServer() : LocalServer("", "") {}
    LocalServer(const std::string& cert, const std::string& key)
        : scheme_(cert.empty() ? "http" : "https") {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            const std::string script =
                std::string(GORVATH_SOURCE_DIR) + "/tests/tools/http_server.py";
            if (cert.empty()) {
                execlp("python3", "python3", script.c_str(), static_cast<char*>(nullptr));
            } else {
                execlp("python3", "python3", script.c_str(), cert.c_str(), key.c_str(),
                       static_cast<char*>(nullptr));
            }
            // Reached when execlp fails; _exit skips the exit handlers and stdio buffers copied
            // from the test process.
            _exit(127);
        }
        // With the parent's write end closed, a child that dies without printing gives fgets end
        // of file instead of an endless wait, and port_ stays 0.
        close(out[1]);
        std::FILE* f = fdopen(out[0], "r");
        char line[32] = {};
        if (f && std::fgets(line, sizeof line, f)) port_ = std::atoi(line);
        if (f) std::fclose(f);
    }
    ~LocalServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    bool ok() const { return port_ > 0; }
    std::string Url(const std::string& path) const {
        return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    std::string scheme_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// The bytes /file/N serves.
inline std::string ServedBody(size_t n) {
    std::string s(n, '\0');
    // The pattern repeats after 251 bytes, not at a power of two, so a block shifted by 256 shows
    // up.
    for (size_t i = 0; i < n; ++i) s[i] = char((i * 31) % 251);
    return s;
}
