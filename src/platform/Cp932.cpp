#include "platform/Cp932.h"

#include <memory>
#include <stdexcept>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

namespace platform::cp932 {
namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

void toUnicodeReplacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                          UConverterCallbackReason reason, UErrorCode* err) {
    if (reason > UCNV_IRREGULAR) {
        return;
    }
    *err = U_ZERO_ERROR;
    const UChar replacement = 0xFFFD;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, err);
}

UConverter* converter() {
    // One converter per thread: ICU converters keep state between calls.
    thread_local ConverterPtr conv = [] {
        UErrorCode err = U_ZERO_ERROR;
        ConverterPtr c(ucnv_open("windows-31j", &err));
        if (U_FAILURE(err) || !c) {
            throw std::runtime_error("code page 932 converter is not available");
        }
        err = U_ZERO_ERROR;
        ucnv_setSubstChars(c.get(), "?", 1, &err);
        err = U_ZERO_ERROR;
        ucnv_setToUCallBack(c.get(), toUnicodeReplacement, nullptr, nullptr, nullptr, &err);
        return c;
    }();
    return conv.get();
}

// JIS X 0208 code points whose Microsoft mapping differs; both forms should
// reach the same bytes.
char16_t msForm(char16_t c) {
    switch (c) {
    case 0x301C:
        return 0xFF5E; // wave dash -> fullwidth tilde
    case 0x2212:
        return 0xFF0D; // minus sign -> fullwidth hyphen-minus
    case 0x2016:
        return 0x2225; // double vertical line -> parallel to
    case 0x00AC:
        return 0xFFE2; // not sign
    case 0x00A2:
        return 0xFFE0; // cent sign
    case 0x00A3:
        return 0xFFE1; // pound sign
    case 0x2014:
        return 0x2015; // em dash -> horizontal bar
    case 0x00A5:
        return 0x005C; // yen sign sits on the backslash byte
    case 0x203E:
        return 0x007E; // overline sits on the tilde byte
    default:
        return c;
    }
}

// Codes that convert as themselves both ways: below 0x80, except the three
// control codes the converter's table swaps round (0x1A, 0x1C, 0x7F).
bool Plain(unsigned c) {
    return c < 0x80 && c != 0x1A && c != 0x1C && c != 0x7F;
}

bool AllPlain(const QByteArray& bytes) {
    for (char b : bytes) {
        if (!Plain(static_cast<unsigned char>(b))) {
            return false;
        }
    }
    return true;
}

} // namespace

QByteArray encode(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    // Most texts stored at start (paths, numbers) are plain ASCII and need
    // no converter, which costs a start-up its table.
    bool plain = true;
    for (QChar ch : text) {
        if (!Plain(ch.unicode())) {
            plain = false;
            break;
        }
    }
    if (plain) {
        return text.toLatin1();
    }
    std::u16string src;
    src.reserve(size_t(text.size()));
    for (QChar ch : text) {
        src.push_back(msForm(ch.unicode()));
    }
    UConverter* conv = converter();
    ucnv_resetFromUnicode(conv);
    QByteArray out(qsizetype(src.size()) * 2 + 8, Qt::Uninitialized);
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = ucnv_fromUChars(conv, out.data(), int32_t(out.size()), src.data(),
                                int32_t(src.size()), &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(n + 1);
        err = U_ZERO_ERROR;
        n = ucnv_fromUChars(conv, out.data(), int32_t(out.size()), src.data(), int32_t(src.size()),
                            &err);
    }
    if (U_FAILURE(err)) {
        return {};
    }
    out.resize(n);
    return out;
}

QString decode(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        return {};
    }
    if (AllPlain(bytes)) {
        return QString::fromLatin1(bytes);
    }
    UConverter* conv = converter();
    ucnv_resetToUnicode(conv);
    std::u16string out(size_t(bytes.size()) + 2, u'\0');
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(conv, out.data(), int32_t(out.size()), bytes.constData(),
                              int32_t(bytes.size()), &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(size_t(n) + 1, u'\0');
        err = U_ZERO_ERROR;
        n = ucnv_toUChars(conv, out.data(), int32_t(out.size()), bytes.constData(),
                          int32_t(bytes.size()), &err);
    }
    if (U_FAILURE(err)) {
        return {};
    }
    return QString::fromUtf16(out.data(), n);
}

int byteLength(const QString& text) {
    return int(encode(text).size());
}

QByteArray midBytesRaw(const QByteArray& bytes, int start, int count) {
    if (start < 1) {
        start = 1;
    }
    if (count <= 0 || start > bytes.size()) {
        return {};
    }
    return bytes.mid(start - 1, count);
}

QString midBytes(const QString& text, int start, int count) {
    return decode(midBytesRaw(encode(text), start, count));
}

} // namespace platform::cp932
