#pragma once
// A QString from UTF-8 text of the test source.

#include <QString>

inline QString S(const char* s) {
    return QString::fromUtf8(s);
}
