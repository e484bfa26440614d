#include "core/store/casefold.h"

#include <sqlite3.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <vector>

namespace vireo {
namespace {

// Folds src into out; answers the folded length.
int32_t fold(const UChar* src, int32_t length, std::vector<UChar>& out) {
    out.resize(size_t(length) * 3 + 16);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = u_strFoldCase(out.data(), int32_t(out.size()), src, length, U_FOLD_CASE_DEFAULT, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(size_t(n));
        status = U_ZERO_ERROR;
        n = u_strFoldCase(out.data(), n, src, length, U_FOLD_CASE_DEFAULT, &status);
    }
    if (U_FAILURE(status)) {
        out.assign(src, src + length);
        return length;
    }
    // "İ" folds to "i" + U+0307; drop the dot so "İstanbul" matches "istanbul". The dotless "ı"
    // has no capital of its own ("I"), so it folds to "i": "IŞIK", "Işık" and "ışık" are one name.
    int32_t w = 0;
    for (int32_t r = 0; r < n; ++r) {
        if (out[size_t(r)] == 0x0307 && w > 0 && (out[size_t(w - 1)] == u'i' || out[size_t(w - 1)] == u'j')) continue;
        out[size_t(w++)] = out[size_t(r)] == 0x0131 ? UChar(u'i') : out[size_t(r)];
    }
    return w;
}

void foldFunction(sqlite3_context* context, int, sqlite3_value** args) {
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = static_cast<const UChar*>(sqlite3_value_text16(args[0]));
    const int bytes = sqlite3_value_bytes16(args[0]);
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    thread_local std::vector<UChar> buffer;
    const int32_t n = fold(text, bytes / 2, buffer);
    sqlite3_result_text16(context, buffer.data(), n * 2, SQLITE_TRANSIENT);
}

} // namespace

QString foldCase(const QString& text) {
    std::vector<UChar> buffer;
    const int32_t n = fold(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), buffer);
    return QString(reinterpret_cast<const QChar*>(buffer.data()), n);
}

void registerCaseFold(sqlite3* db) {
    sqlite3_create_function_v2(db, "vireo_fold", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               &foldFunction, nullptr, nullptr, nullptr);
}

} // namespace vireo
