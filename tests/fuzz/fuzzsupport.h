#pragma once

// What the fuzz targets share: quiet logging, a check that fails the run like a crash, and the
// readers' contract that they fail with AppError alone.

#include "core/apperror.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Readers log every element they drop; that would drown the engine's own output.
    qputenv("VIREO_QUIET_LOG", "1");
    return 0;
}

#define FUZZ_CHECK(condition)                                                                       \
    do {                                                                                            \
        if (!(condition)) {                                                                         \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                           \
        }                                                                                           \
    } while (false)

namespace vireo::fuzz {

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Runs a reader; an AppError is its answer to bad input, anything else escapes as a crash.
template <typename Fn>
void expectingAppError(Fn&& read) {
    try {
        read();
    } catch (const AppError&) {
    }
}

// The input parsed by Document::parse (the JSON document), or null when it is no JSON: there is
// then nothing for the readers to read. A template, so that targets of other formats need no
// JSON library.
template <typename Document>
std::shared_ptr<Document> parsedOrNull(const uint8_t* data, size_t size) {
    try {
        return Document::parse(bytesOf(data, size));
    } catch (const AppError&) {
        return nullptr;
    }
}

} // namespace vireo::fuzz
