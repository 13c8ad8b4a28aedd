#pragma once
// A write that fails after some bytes, from the operating system itself and
// without privileges: while the object lives, no file of this process may grow
// past the given size (the soft RLIMIT_FSIZE). SIGXFSZ is ignored meanwhile, so
// that the write that would cross the limit writes what fits and the next one
// fails with EFBIG, as the writes of a disk that fills up fail with ENOSPC.
// The limit applies to every regular file the process writes: keep a captured
// standard output or a log out of its life.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

class TLimiteDeTamanioDeArchivo {
public:
    explicit TLimiteDeTamanioDeArchivo(rlim_t bytes) {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &previo_), 0);
        senialPrevia_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limitado = previo_;
        limitado.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limitado), 0);
    }
    ~TLimiteDeTamanioDeArchivo() {
        ::setrlimit(RLIMIT_FSIZE, &previo_);
        std::signal(SIGXFSZ, senialPrevia_);
    }
    TLimiteDeTamanioDeArchivo(const TLimiteDeTamanioDeArchivo&) = delete;
    TLimiteDeTamanioDeArchivo& operator=(const TLimiteDeTamanioDeArchivo&) = delete;

private:
    rlimit previo_{};
    void (*senialPrevia_)(int) = SIG_DFL;
};
